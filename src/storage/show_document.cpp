/*
 * Defines the layout of a show and of the segment catalogue, builds empty files of both kinds as
 * bytes, and opens and checks them through the table engine. Templates are put together in memory
 * by emptyTable and written under a lock by writeWholeFile; the catalogue is written beside its
 * place first and then moved in. CheckCatalogue creates a missing catalogue or sets an unreadable
 * one aside, while OpenShow falls back to reading only when a show cannot be opened for writing.
 * The engine is one shared instance, so its last error and current table must be used before
 * another call changes them.
 */
#include "storage/show_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "storage/byte_lock.h"
#include "storage/errors.h"
#include "storage/file_aside.h"
#include "storage/record_io.h"
#include "storage/repair_copy.h"
#include "storage/show_rewrite.h"
#include "storage/table_engine.h"
#include "storage/table_file.h"
#include "storage/text_codec.h"
#include "storage/ui_text.h"

namespace ovax::storage {

// Stored (GB18030, here the same as GBK) bytes of the field names.
const std::string FIELD_SEGMENT = "\xbb\xb7\xbd\xda\xc3\xfb\xb3\xc6";      // 环节名称
const std::string FIELD_CUE = "\xb2\xa5\xb7\xc5\xcc\xe1\xca\xbe";          // 播放提示
const std::string FIELD_FILE = "\xce\xc4\xbc\xfe\xce\xbb\xd6\xc3";         // 文件位置
const std::string FIELD_DURATION = "\xca\xb1\xb3\xa4";                     // 时长
const std::string FIELD_LOOPS = "\xd1\xad\xbb\xb7";                        // 循环
const std::string FIELD_START = "\xc6\xf0\xb5\xe3";                        // 起点
const std::string FIELD_END = "\xd6\xd5\xb5\xe3";                          // 终点
const std::string FIELD_FADE_IN = "\xb5\xad\xc8\xeb\xca\xb1\xbc\xe4";      // 淡入时间
const std::string FIELD_FADE_OUT = "\xb5\xad\xb3\xf6\xca\xb1\xbc\xe4";     // 淡出时间
const std::string FIELD_HOST_VOLUME = "\xd6\xf7\xb3\xd6\xd2\xf4\xc1\xbf";  // 主持音量
const std::string FIELD_SONG_VOLUME = "\xb8\xe8\xc7\xfa\xd2\xf4\xc1\xbf";  // 歌曲音量
const std::string FIELD_CATALOGUE_NAME = "\xbb\xb7\xbd\xda";               // 环节

// Copies the strings above while the program starts, so it must stay below them in this file. The
// order is that of the columns, shared with SHOW_FIELD_WIDTHS and the indexes of ShowRow.
const std::array<std::string, SHOW_FIELD_COUNT> SHOW_FIELDS = {
    FIELD_SEGMENT, FIELD_CUE,     FIELD_FILE,     FIELD_DURATION,    FIELD_LOOPS,      FIELD_START,
    FIELD_END,     FIELD_FADE_IN, FIELD_FADE_OUT, FIELD_HOST_VOLUME, FIELD_SONG_VOLUME};
// Widths in stored bytes. They add up to 271, which with the 4 bytes before the first field makes
// a record of 275; index 2 is the 200 bytes that FitsFileField checks.
const std::array<int, SHOW_FIELD_COUNT> SHOW_FIELD_WIDTHS = {20, 20, 200, 5, 2, 5, 5, 4, 4, 3, 3};
const std::array<std::string, 7> ShowRowDefaults = {"1",   "00:00", "00:00", "500",
                                                    "500", "30",    "100"};

namespace {
// Time stamps of the two templates: 2011-05-27 11:27:49 and 2011-05-05 20:42:07.
constexpr std::uint8_t kShowStamp[8] = {0xAB, 0x9F, 0xE9, 0x48, 0x4F, 0xDE, 0xE3, 0x40};
constexpr std::uint8_t kCatalogueStamp[8] = {0x16, 0x82, 0x43, 0x9A, 0x9B, 0xDB, 0xE3, 0x40};
// The 28 default names get the numbers 757 to 784, and the header then gives 785 as the next one.
constexpr std::int32_t kFirstCatalogueNumber = 757;

// The default catalogue, in order (UTF-8; every name is a GBK text).
constexpr const char* kDefaultSegments[] = {"主持人出场",     "新郎出场",
                                            "俯卧撑音乐",     "新娘出场及新郎求婚",
                                            "新娘愿意求婚",   "牵手走上舞台",
                                            "缘定终身",       "拥抱",
                                            "点烛台",         "许愿",
                                            "接吻",           "证婚人出场",
                                            "证婚音乐",       "倒香槟",
                                            "喝交杯酒",       "夫妻对拜",
                                            "父母出场",       "牵手父母后音乐",
                                            "三鞠躬父母",     "爸爸致答谢辞",
                                            "新人退场",       "公公牵手媳妇上台",
                                            "公公跳舞",       "心跳",
                                            "石头剪刀布游戏", "公公背媳妇",
                                            "公公抱媳妇",     "感谢来宾"};

void putInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    // Copied in the machine's own byte order and without a range check: at + 4 must lie within
    // bytes. memcpy also allows positions that are not aligned.
    std::memcpy(bytes.data() + at, &value, 4);
}

void putText(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& text,
             std::size_t width) {
    // Text longer than the field is cut at a byte, and shorter text needs no padding because the
    // buffer starts as zeros.
    std::memcpy(bytes.data() + at, text.data(), std::min(text.size(), width));
}

// Header and descriptors of a table whose text fields follow one another from offset 4.
std::vector<std::uint8_t> emptyTable(const std::uint8_t (&stamp)[8], std::int32_t count,
                                     std::int32_t nextNumber, const std::string* names,
                                     const int* widths, std::size_t fieldCount,
                                     std::size_t totalSize) {
    // totalSize must cover the header, the descriptors and any records the caller adds, since
    // nothing here makes the buffer grow.
    std::vector<std::uint8_t> bytes(totalSize, 0);
    std::memcpy(bytes.data(), "WEDB", 4);
    putInt(bytes, 4, static_cast<std::int32_t>(TABLE_VERSION));
    std::memcpy(bytes.data() + 8, stamp, 8);
    putInt(bytes, RECORD_COUNT_OFFSET, count);
    putInt(bytes, NEXT_NUMBER_OFFSET, nextNumber);
    // The widths are summed once for the record length in the header and again below for the
    // offset of each field. A show's fields begin at 4, 24, 44, 244 and so on.
    std::int32_t offset = 4;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        offset += widths[i];
    }
    putInt(bytes, RECORD_LENGTH_OFFSET, offset);
    putInt(bytes, HEADER_SIZE, static_cast<std::int32_t>(fieldCount));
    offset = 4;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const std::size_t at = DESCRIPTORS_OFFSET + i * DESCRIPTOR_SIZE;
        putText(bytes, at, names[i], FIELD_NAME_MAX);
        // A descriptor holds the name at 0, the type at 20, the offset within the record at 24 and
        // the width at 28.
        putInt(bytes, at + 20, static_cast<std::int32_t>(FieldType::Text));
        putInt(bytes, at + 24, offset);
        putInt(bytes, at + 28, widths[i]);
        offset += widths[i];
    }
    return bytes;
}

// Creates or replaces path with bytes, but only when no one else holds the file: not open
// in this engine and not locked by another process. The bytes go out before the old tail
// is cut, so the file is never seen empty.
bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Reported as a sharing error, the same code a lock held by another process gives below, so
    // callers handle both alike.
    if (TableEngine::instance().isOpen(path)) {
        detail::setLastError(ERR_SHARING);
        return false;
    }
    // Opened without O_TRUNC: the lock is not held yet, and truncating here would wipe a file that
    // someone else is using.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        detail::setLastError(codeFromErrno(errno, ERR_UNKNOWN));
        return false;
    }
    int error = ERR_OK;
    {
        // The inner block ends the life of the lock while fd is still open.
        ByteLock lock = ByteLock::acquire(fd, 0, WHOLE_TABLE_LENGTH, 0);
        if (!lock) {
            error = lock.errorCode() == ERR_LOCK ? ERR_SHARING : lock.errorCode();
        } else if (!writeAt(fd, bytes, 0) ||
                   ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
            error = codeFromErrno(errno, ERR_UNKNOWN);
        }
    }
    ::close(fd);
    // Set on success too, so that an older error does not linger as the result of this call.
    detail::setLastError(error);
    return error == ERR_OK;
}
}  // namespace

std::vector<std::uint8_t> ShowTemplateBytes() {
    // No records, and 1 as the number the first record will get.
    return emptyTable(kShowStamp, 0, 1, SHOW_FIELDS.data(), SHOW_FIELD_WIDTHS.data(),
                      SHOW_FIELD_COUNT, SHOW_TEMPLATE_SIZE);
}

std::vector<std::uint8_t> CatalogueTemplateBytes() {
    // The first 4 bytes of a record hold its number; the rest is the single name field.
    constexpr int kWidth = CATALOGUE_RECORD_LENGTH - 4;
    constexpr auto kCount = static_cast<std::int32_t>(std::size(kDefaultSegments));
    auto bytes = emptyTable(kCatalogueStamp, kCount, kFirstCatalogueNumber + kCount,
                            &FIELD_CATALOGUE_NAME, &kWidth, 1, CATALOGUE_TEMPLATE_SIZE);
    const std::size_t dataStart = DESCRIPTORS_OFFSET + DESCRIPTOR_SIZE;
    for (std::int32_t i = 0; i < kCount; ++i) {
        // Records follow the one descriptor without gaps, so record i starts i record lengths
        // after dataStart.
        const std::size_t at = dataStart + static_cast<std::size_t>(i) * CATALOGUE_RECORD_LENGTH;
        putInt(bytes, at, kFirstCatalogueNumber + i);
        putText(bytes, at + 4, toStored(kDefaultSegments[i]), kWidth);
    }
    return bytes;
}

bool WriteShowTemplate(const std::string& path) {
    return writeWholeFile(path, ShowTemplateBytes());
}

bool WriteCatalogueTemplate(const std::string& path) {
    return writeWholeFile(path, CatalogueTemplateBytes());
}

std::string CataloguePath(const std::string& dataFolder) {
    return dataFolder + "/" + std::string(CATALOGUE_FILE_NAME);
}

namespace {

// Errors that say what the file holds, not who holds it: such a file will never open.
bool unreadableContent(int code) {
    // Codes that fall to the default, such as a sharing or access error, may pass; CheckCatalogue
    // then leaves the file where it is.
    switch (code) {
        case ERR_OPEN_FAILED:
        case ERR_NOT_A_TABLE:
        case ERR_VERSION:
        case ERR_FILE_SIZE:
        case ERR_RECORD_COUNT:
        case ERR_READ_FIELD:
        case ERR_PASSWORD:
            return true;
        default:
            return false;
    }
}

std::string codeText(int code) {
    return FormatText(OVAX_STORAGE_TEXT("Storage", "%1（%2）"), {errorText(code), std::to_string(code)});
}

bool writeCatalogueTemplateWhole(const std::string& path, std::string& why) {
    // writeWholeFile reports through the engine's last error, so the code is turned into text
    // here, before another call can replace it.
    const auto start = [](const std::string& at, std::string& error) {
        if (!writeWholeFile(at, CatalogueTemplateBytes())) {
            error = codeText(TableEngine::lastError());
            return false;
        }
        return true;
    };
    const auto nothingMore = [](std::string_view, std::string&) { return true; };
    // An empty name means the new file could not be made; ReplaceShowFile is then not reached and
    // path keeps what it had.
    const std::string written = WriteTableBeside(path, start, nothingMore, why);
    return !written.empty() && ReplaceShowFile(written, path, why);
}

}  // namespace

CatalogueCheck CheckCatalogue(const std::string& dataFolder) {
    const std::string path = CataloguePath(dataFolder);
    TableEngine& engine = TableEngine::instance();
    CatalogueCheck check;
    // An open catalogue is in use and readable, so neither its size nor its content is looked at
    // again.
    if (engine.isOpen(path)) {
        check.open = true;
        return check;
    }
    struct stat info = {};
    // Only ENOENT counts as missing. After another stat failure info is still zero, so the file is
    // not taken for an empty one and the open below reports the trouble.
    const bool missing = ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
    const bool empty = !missing && S_ISREG(info.st_mode) && info.st_size == 0;
    if (missing || empty) {
        std::string error;
        if (!writeCatalogueTemplateWhole(path, error)) {
            check.why = OVAX_STORAGE_TEXT("Storage", "无法建立环节文件：") + error;
            return check;
        }
        check.fromTemplate = true;
    }
    if (engine.open(path, std::string(ALIAS_CATALOGUE))) {
        check.open = true;
        return check;
    }
    // Kept in a variable because the calls that follow may set a new last error.
    const int refused = TableEngine::lastError();
    check.why = OVAX_STORAGE_TEXT("Storage", "无法读取环节文件：") + codeText(refused);
    if (!unreadableContent(refused)) {
        return check;
    }
    std::string error;
    check.setAside = KeepFileAside(path, error);
    // Without a kept copy no template is written, since that would replace a file that may still
    // matter to the user.
    if (check.setAside.empty()) {
        check.why += FormatText(OVAX_STORAGE_TEXT("Storage", "\n它也无法改名保留（%1），所以没有建立新的环节文件。"), {error});
        return check;
    }
    if (!writeCatalogueTemplateWhole(path, error)) {
        check.why += OVAX_STORAGE_TEXT("Storage", "\n无法建立新的环节文件：") + error;
        return check;
    }
    check.fromTemplate = true;
    // why still holds the first refusal even when this open succeeds, so callers must test open,
    // not whether why is empty.
    check.open = engine.open(path, std::string(ALIAS_CATALOGUE));
    return check;
}

bool EnsureCatalogue(const std::string& dataFolder) {
    return CheckCatalogue(dataFolder).open;
}

namespace {

std::string openFailureReason(const std::string& fileName, int code) {
    struct stat info = {};
    // What lies on disk is looked at before the code, because "a folder" or "an empty file" tells
    // the user more than an engine error. If stat fails, the code decides.
    if (::stat(fileName.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return OVAX_STORAGE_TEXT("Storage", "这是一个文件夹，不是节目文件。");
        }
        if (S_ISREG(info.st_mode) && info.st_size == 0) {
            return OVAX_STORAGE_TEXT("Storage", "文件是空的，不是节目文件。");
        }
    }
    if (code == ERR_FILE_NOT_FOUND) {
        return FormatText(OVAX_STORAGE_TEXT("Storage", "%1：这个文件不存在。"), {errorText(code)});
    }
    return codeText(code);
}

}  // namespace

bool OpenShow(const std::string& fileName, std::string_view alias, bool requireShowFields,
              std::string* why) {
    TableEngine& engine = TableEngine::instance();
    bool opened = engine.open(fileName, std::string(alias));
    // A write-protected show, or one on read-only media, is still read and played; only
    // changes to it are refused. So is a damaged show that cannot be repaired where it lies
    // (no copy of it can be kept beside it): its whole records are read, nothing is changed,
    // and lastTableRepair() says why it was not repaired.
    const int refused = TableEngine::lastError();
    if (!opened && (refused == ERR_ACCESS_DENIED || refused == ERR_FILE_SIZE)) {
        // A copy, not a reference: the second open may replace the thread's record, and the reason
        // from the first attempt is needed afterwards.
        const std::optional<TableRepair> tried = lastTableRepair();
        struct stat info = {};
        // Retried for regular files only; a folder or a missing file goes on to the failure text.
        if (::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            opened =
                engine.open(fileName, std::string(alias), OpenMode::ReadOnlyWholeRecords);
        }
        const auto& unrepaired = lastTableRepair();
        // The read-only open leaves its own record, so the errno of the copy that failed in the
        // first attempt is carried over. Otherwise the user would not learn why the show was not
        // repaired.
        if (opened && unrepaired && tried && !tried->repaired) {
            TableRepair why = *unrepaired;
            why.copyError = tried->copyError;
            setLastTableRepair(std::move(why));
        }
    }
    if (!opened) {
        // why may be null. The last error belongs to the latest attempt, which is the read-only
        // one when it was made.
        if (why) {
            *why = openFailureReason(fileName, TableEngine::lastError());
        }
        return false;
    }
    // With requireShowFields false any table the engine can open is accepted, and the caller must
    // check the fields.
    if (requireShowFields && !CurrentTableIsShow()) {
        engine.close();  // the table just opened is the current one
        if (why) {
            *why = OVAX_STORAGE_TEXT("Storage", "这个文件不是节目文件：它缺少节目的字段。");
        }
        return false;
    }
    return true;
}

bool CurrentTableIsShow() {
    TableEngine& engine = TableEngine::instance();
    // Only the names are compared: extra fields, another order or other widths still pass as a
    // show.
    for (const std::string& name : SHOW_FIELDS) {
        if (!engine.hasField(name)) {
            return false;
        }
    }
    return true;
}

// Reads the record the engine stands on, so the caller moves there first. Values are kept as
// readField returns them, without conversion to UTF-8. After a failure the entries before the
// failed one are new and those after it are unchanged.
bool ReadShowRow(ShowRow& row) {
    TableEngine& engine = TableEngine::instance();
    for (int i = 0; i < SHOW_FIELD_COUNT; ++i) {
        row[static_cast<std::size_t>(i)] = engine.readField(std::string_view(SHOW_FIELDS[i]));
        if (TableEngine::lastError() != ERR_OK) {
            return false;
        }
    }
    return true;
}

}  // namespace ovax::storage
