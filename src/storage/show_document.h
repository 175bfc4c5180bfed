#pragma once
// The two documents kept as WEDB tables: shows (.ovx) and the segment catalogue
// (connection.set). Field names here are the stored GB18030 bytes the engine expects.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovax::storage {

constexpr int SHOW_FIELD_COUNT = 11;
constexpr int SHOW_RECORD_LENGTH = 275;
constexpr int CATALOGUE_RECORD_LENGTH = 24;
constexpr int CATALOGUE_NAME_WIDTH = 20;  // bytes of field 环节
constexpr std::size_t SHOW_TEMPLATE_SIZE = 908;
constexpr std::size_t CATALOGUE_TEMPLATE_SIZE = 860;

// Show fields in schema order (number = index + 1), as GB18030 bytes for the engine.
extern const std::array<std::string, SHOW_FIELD_COUNT> SHOW_FIELDS;
// e.g. SHOW_FIELDS[4] is 循环; the per-field constants below are the same bytes.
extern const std::string FIELD_SEGMENT;         // 环节名称
extern const std::string FIELD_CUE;             // 播放提示
extern const std::string FIELD_FILE;            // 文件位置
extern const std::string FIELD_DURATION;        // 时长
extern const std::string FIELD_LOOPS;           // 循环
extern const std::string FIELD_START;           // 起点
extern const std::string FIELD_END;             // 终点
extern const std::string FIELD_FADE_IN;         // 淡入时间
extern const std::string FIELD_FADE_OUT;        // 淡出时间
extern const std::string FIELD_HOST_VOLUME;     // 主持音量
extern const std::string FIELD_SONG_VOLUME;     // 歌曲音量
extern const std::string FIELD_CATALOGUE_NAME;  // 环节
extern const std::array<int, SHOW_FIELD_COUNT> SHOW_FIELD_WIDTHS;

// Fields 5 to 11 of a new row: "1", "00:00", "00:00", "500", "500", "30", "100".
extern const std::array<std::string, 7> ShowRowDefaults;

// The eleven texts of one show record, in field order (stored bytes).
using ShowRow = std::array<std::string, SHOW_FIELD_COUNT>;

// Aliases under which the program keeps its tables open.
constexpr std::string_view ALIAS_PLAYER = "opened";
constexpr std::string_view ALIAS_EDITOR = "tempfile";
constexpr std::string_view ALIAS_CATALOGUE = "connection";
constexpr std::string_view CATALOGUE_FILE_NAME = "connection.set";

// The template files, byte for byte (time stamps included).
std::vector<std::uint8_t> ShowTemplateBytes();
std::vector<std::uint8_t> CatalogueTemplateBytes();

// Writes the 908-byte show template to path (create or replace). Nothing is written, and
// the answer is false (with the engine's last error set), when the file cannot be had for
// itself: it is open in the engine or locked by another process, the folder is missing or
// access is denied.
bool WriteShowTemplate(const std::string& path);

// Writes the 860-byte catalogue template (its 28 default names) to path, like
// WriteShowTemplate.
bool WriteCatalogueTemplate(const std::string& path);

// The catalogue's path inside a data folder.
std::string CataloguePath(const std::string& dataFolder);
// What making the catalogue available found and did.
struct CatalogueCheck {
    bool open = false;          // open under "connection" afterwards
    bool fromTemplate = false;  // made anew from the template
    std::string setAside;       // where a catalogue that could not be read was kept
    std::string why;            // UTF-8, for the user: what could not be read or written
};

// Makes the catalogue available under "connection" (unless a table with its path is open
// already). A missing or empty connection.set is made from the 860-byte template, written
// whole or not at all. A file the engine refuses for its content (not a table, another
// version, cut short) is kept aside (KeepFileAside) and the catalogue made anew; a file
// that cannot be had for other reasons (locked, access denied) is left alone, and why says
// so.
CatalogueCheck CheckCatalogue(const std::string& dataFolder);
// CheckCatalogue for those with nothing to say: true when it is open afterwards.
bool EnsureCatalogue(const std::string& dataFolder);

// Opens fileName under alias as a show. With requireShowFields a table that lacks one of
// the eleven show fields is refused (and let go). On failure nothing stays open and *why
// says, in UTF-8, what the user should be told: a folder, an empty file, not a show, or
// the engine's own text. A file this user may read but not write (a write-protected show,
// read-only media) is opened read-only: the engine's current-table test tells. So is a show
// that lost its tail where it cannot be repaired (read-only media, a folder that takes no
// copy): it opens with its whole records, and lastTableRepair() tells it was not repaired.
bool OpenShow(const std::string& fileName, std::string_view alias, bool requireShowFields,
              std::string* why);

// True when the current table holds all eleven show fields.
bool CurrentTableIsShow();
// Reads the eleven show fields, by name, of the current table at its cursor. False (with
// the engine's last error) when one cannot be read, e.g. a show field the table lacks.
bool ReadShowRow(ShowRow& row);

}  // namespace ovax::storage
