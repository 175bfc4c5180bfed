#pragma once
// Error codes of the table engine and the texts that go with them. Codes are negative;
// 0 means success. Every engine operation leaves one of them as the calling thread's
// last error (TableEngine::lastError).

#include <string>
#include <string_view>

namespace ovax::storage {

constexpr int ERR_OK = 0;
constexpr int ERR_UNKNOWN = -1;
constexpr int ERR_FILE_NOT_FOUND = -3;
constexpr int ERR_BAD_PATH = -4;
constexpr int ERR_TOO_MANY_FILES = -5;
constexpr int ERR_ACCESS_DENIED = -6;
constexpr int ERR_SEEK = -10;
constexpr int ERR_SHARING = -12;
constexpr int ERR_LOCK = -13;
constexpr int ERR_DISK_FULL = -14;
constexpr int ERR_OPEN_FAILED = -21;
constexpr int ERR_NOT_A_TABLE = -22;
constexpr int ERR_VERSION = -23;
constexpr int ERR_BAD_ALIAS = -24;
constexpr int ERR_ALREADY_OPEN = -38;
constexpr int ERR_READ_FIELD = -46;
constexpr int ERR_WRITE_FIELD = -47;
constexpr int ERR_FILE_SIZE = -48;
constexpr int ERR_NO_RECORD = -60;
constexpr int ERR_NO_SUCH_FIELD = -61;
constexpr int ERR_WRITE_RECORD = -63;
constexpr int ERR_RECORD_COUNT = -65;
constexpr int ERR_NOT_OPEN = -66;
constexpr int ERR_NO_CURRENT = -67;
constexpr int ERR_TYPE_MISMATCH = -72;
constexpr int ERR_PASSWORD = -78;

// The engine's text for a code (UTF-8), in the program's language (storage/ui_text.h);
// "未知错误" for codes it does not know.
std::string errorText(int code);

// Maps an errno value of a file operation to an engine code; fallback for the rest.
int codeFromErrno(int err, int fallback);

namespace detail {
void setLastError(int code);
int lastError();
}  // namespace detail

}  // namespace ovax::storage
