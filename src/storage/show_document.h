#pragma once
// The two documents kept as WEDB tables: shows (.ovx) and the segment catalogue.
// Field names are UTF-8 here; the engine sees them as GB18030 (see text_codec.h).

#include <array>
#include <string>
#include <string_view>

namespace ovax::storage {

constexpr int SHOW_FIELD_COUNT = 11;
// Show fields in schema order (number = index + 1), as GB18030 bytes for the engine.
extern const std::array<std::string, SHOW_FIELD_COUNT> SHOW_FIELDS;
// e.g. SHOW_FIELDS[4] is 循环; the per-field constants below are the same bytes.
extern const std::string FIELD_SEGMENT;     // 环节名称
extern const std::string FIELD_CUE;         // 播放提示
extern const std::string FIELD_FILE;        // 文件位置
extern const std::string FIELD_DURATION;    // 时长
extern const std::string FIELD_LOOPS;       // 循环
extern const std::string FIELD_START;       // 起点
extern const std::string FIELD_END;         // 终点
extern const std::string FIELD_FADE_IN;     // 淡入时间
extern const std::string FIELD_FADE_OUT;    // 淡出时间
extern const std::string FIELD_HOST_VOLUME; // 主持音量
extern const std::string FIELD_SONG_VOLUME; // 歌曲音量
extern const std::string FIELD_CATALOGUE_NAME;  // 环节
extern const std::array<int, SHOW_FIELD_COUNT> SHOW_FIELD_WIDTHS;

// Fields 5 to 11 of a new row: "1", "00:00", "00:00", "500", "500", "30", "100".
extern const std::array<std::string, 7> ShowRowDefaults;

// Writes the 908-byte show template to path (create or replace). False when it cannot.
bool WriteShowTemplate(const std::string& path);

// The catalogue's path inside a data folder.
std::string CataloguePath(const std::string& dataFolder);
// Writes the 860-byte catalogue template when connection.set is missing, then opens it
// under "connection" unless it is open already. False when it could not be opened.
bool EnsureCatalogue(const std::string& dataFolder);

// True when the current table holds all eleven show fields.
bool CurrentTableIsShow();

}  // namespace ovax::storage
