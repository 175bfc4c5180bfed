/*
 * Keeps the last error code of each thread and turns codes into user texts and errno values into
 * codes. A caller with a failed system call passes its errno through codeFromErrno, the code is
 * stored with detail::setLastError, and errorText later looks it up in one constant table. The
 * stored code stays until the same thread stores another, ERR_OK included.
 */
#include "storage/errors.h"

#include <cerrno>

#include "storage/ui_text.h"

namespace ovax::storage {

namespace {
thread_local int tLastError = ERR_OK;

struct CodeText {
    int code;
    const char* text;
};

// The table holds the source texts, and errorText does the translating when it is asked. A new
// code needs a row here, or it reads as the unknown error.
constexpr CodeText kTexts[] = {
    {ERR_OK, ""},
    {ERR_UNKNOWN, OVAX_STORAGE_NOOP("Storage", "未知错误")},
    {ERR_FILE_NOT_FOUND, OVAX_STORAGE_NOOP("Storage", "指定文件未找到")},
    {ERR_BAD_PATH, OVAX_STORAGE_NOOP("Storage", "无效的路径")},
    {ERR_TOO_MANY_FILES, OVAX_STORAGE_NOOP("Storage", "打开文件过多")},
    {ERR_ACCESS_DENIED, OVAX_STORAGE_NOOP("Storage", "指定文件不能被访问")},
    {ERR_SEEK, OVAX_STORAGE_NOOP("Storage", "文件指针定位失败")},
    {ERR_SHARING, OVAX_STORAGE_NOOP("Storage", "访问文件时产生共享冲突")},
    {ERR_LOCK, OVAX_STORAGE_NOOP("Storage", "加锁文件失败")},
    {ERR_DISK_FULL, OVAX_STORAGE_NOOP("Storage", "磁盘空间不够")},
    {ERR_OPEN_FAILED, OVAX_STORAGE_NOOP("Storage", "打开指定数据库失败")},
    {ERR_NOT_A_TABLE, OVAX_STORAGE_NOOP("Storage", "指定文件不是数据库文件")},
    {ERR_VERSION, OVAX_STORAGE_NOOP("Storage", "指定数据库文件版本太高，无法读入，请升级系统软件")},
    {ERR_BAD_ALIAS,
     OVAX_STORAGE_NOOP("Storage", "无效的别名。别名首字符必须为全半角字母或汉字，其他字符必须为全半角字母、全半角数字或汉字")},
    {ERR_ALREADY_OPEN, OVAX_STORAGE_NOOP("Storage", "指定数据库已经被打开")},
    {ERR_READ_FIELD, OVAX_STORAGE_NOOP("Storage", "读指定字段失败")},
    {ERR_WRITE_FIELD, OVAX_STORAGE_NOOP("Storage", "写指定字段失败")},
    {ERR_FILE_SIZE, OVAX_STORAGE_NOOP("Storage", "数据库文件尺寸错误")},
    {ERR_NO_RECORD, OVAX_STORAGE_NOOP("Storage", "现行记录不存在")},
    {ERR_NO_SUCH_FIELD, OVAX_STORAGE_NOOP("Storage", "指定字段不存在")},
    {ERR_WRITE_RECORD, OVAX_STORAGE_NOOP("Storage", "写记录失败")},
    {ERR_RECORD_COUNT, OVAX_STORAGE_NOOP("Storage", "取数据库记录数失败")},
    {ERR_NOT_OPEN, OVAX_STORAGE_NOOP("Storage", "未打开指定数据库")},
    {ERR_NO_CURRENT, OVAX_STORAGE_NOOP("Storage", "未设置当前数据库")},
    {ERR_TYPE_MISMATCH, OVAX_STORAGE_NOOP("Storage", "所提供数据的类型与字段类型不匹配")},
    {ERR_PASSWORD, OVAX_STORAGE_NOOP("Storage", "未提供数据库访问密码或提供了错误的密码")},
};
}  // namespace

std::string errorText(int code) {
    for (const auto& entry : kTexts) {
        if (entry.code == code) {
            // An empty text is answered directly and does not go through the translation.
            return *entry.text ? OVAX_STORAGE_TEXT("Storage", entry.text) : std::string();
        }
    }
    return OVAX_STORAGE_TEXT("Storage", "未知错误");
}

// Several errno values share a code: EISDIR, EROFS and EACCES all give ERR_ACCESS_DENIED, and a
// used-up quota counts as a full disk. A value not listed, such as EIO, gives the caller's
// fallback, so that should name the operation that failed.
int codeFromErrno(int err, int fallback) {
    switch (err) {
        case ENOENT:
            return ERR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return ERR_BAD_PATH;
        case EMFILE:
        case ENFILE:
            return ERR_TOO_MANY_FILES;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return ERR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERR_DISK_FULL;
        default:
            return fallback;
    }
}

namespace detail {
void setLastError(int code) {
    tLastError = code;
}
int lastError() {
    return tLastError;
}
}  // namespace detail

}  // namespace ovax::storage
