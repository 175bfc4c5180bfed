#include "storage/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "storage/byte_lock.h"
#include "storage/errors.h"
#include "storage/field_codec.h"
#include "storage/repair_copy.h"

namespace ovax::storage {

namespace {
template <typename T>
T loadAt(const std::uint8_t* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

bool readExactly(int fd, void* buffer, std::int64_t size, std::int64_t position) {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, static_cast<std::size_t>(size), position);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        out += n;
        size -= n;
        position += n;
    }
    return true;
}

unsigned char asciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Length of the character starting at text[i]: 1 for ASCII, else 2, or 4 for GB18030's
// four-byte sequences (second byte a digit).
std::size_t charLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x81 || lead == 0xFF) {
        return 1;
    }
    if (i + 1 < text.size()) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second >= 0x30 && second <= 0x39) {
            return 4;
        }
    }
    return 2;
}

// Checks one descriptor and returns it parsed; false when it is not valid.
bool parseDescriptor(const std::uint8_t* raw, std::int32_t recordLength, FieldDescriptor& out) {
    const auto* nameEnd = static_cast<const std::uint8_t*>(std::memchr(raw, 0, FIELD_NAME_MAX + 1));
    if (nameEnd == nullptr) {
        return false;
    }
    const auto typeCode = loadAt<std::uint32_t>(raw + 20);
    const auto offset = loadAt<std::int32_t>(raw + 24);
    const auto width = loadAt<std::int32_t>(raw + 28);
    if (offset < 0 || typeCode < 1 || typeCode > 12) {
        return false;
    }
    const auto type = static_cast<FieldType>(typeCode);
    if (type == FieldType::Text && width < 1) {
        return false;
    }
    const std::int64_t size = fieldSize(type, width);
    // A field reaching past its record would read and overwrite the next record.
    if (std::int64_t{offset} + size > recordLength) {
        return false;
    }
    out.name.assign(reinterpret_cast<const char*>(raw), nameEnd - raw);
    out.type = type;
    out.offset = offset;
    out.width = width;
    out.size = size;
    return true;
}

std::function<void()> beforeTableLock;

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};
}  // namespace

bool storedNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size()) {
        const std::size_t length = charLength(a, i);
        if (length == 1) {
            if (asciiLower(static_cast<unsigned char>(a[i])) !=
                asciiLower(static_cast<unsigned char>(b[i]))) {
                return false;
            }
        } else if (a.substr(i, length) != b.substr(i, length)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::unique_ptr<TableFile> TableFile::open(const std::string& path, OpenMode mode, int& error) {
    const bool readOnly = mode != OpenMode::ReadWrite;
    setLastTableRepair(std::nullopt);
    // O_NONBLOCK keeps a FIFO from blocking the open; it changes nothing for regular files.
    FdCloser file{::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        error = codeFromErrno(errno, ERR_OPEN_FAILED);
        return nullptr;
    }
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0) {
        error = codeFromErrno(errno, ERR_OPEN_FAILED);
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        error = ERR_ACCESS_DENIED;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = ERR_NOT_A_TABLE;
        return nullptr;
    }

    if (beforeTableLock) {
        beforeTableLock();
    }
    ByteLock tableLock = ByteLock::acquire(file.fd, 0, WHOLE_TABLE_LENGTH, 0, readOnly);
    if (!tableLock) {
        error = tableLock.errorCode();
        return nullptr;
    }
    // The size is taken under the lock: a record another writer appended after the file
    // was opened is part of the file, not a stray tail for the repair to cut off.
    if (::fstat(file.fd, &info) != 0) {
        error = codeFromErrno(errno, ERR_OPEN_FAILED);
        return nullptr;
    }
    const std::int64_t fileSize = info.st_size;

    std::unique_ptr<TableFile> table(new TableFile());
    auto& header = table->header_;
    if (!readExactly(file.fd, header.data(), HEADER_SIZE, 0)) {
        error = ERR_NOT_A_TABLE;
        return nullptr;
    }
    if (std::memcmp(header.data(), "WCDB", 4) == 0) {
        error = ERR_PASSWORD;
        return nullptr;
    }
    if (std::memcmp(header.data(), "WEDB", 4) != 0) {
        error = ERR_NOT_A_TABLE;
        return nullptr;
    }
    std::int32_t recordCount = loadAt<std::int32_t>(&header[RECORD_COUNT_OFFSET]);
    const auto nextNumber = loadAt<std::int32_t>(&header[NEXT_NUMBER_OFFSET]);
    const auto recordLength = loadAt<std::int32_t>(&header[RECORD_LENGTH_OFFSET]);
    if (recordLength <= 0 || recordCount < 0 || nextNumber <= 0) {
        error = ERR_NOT_A_TABLE;
        return nullptr;
    }
    if (loadAt<std::int32_t>(&header[4]) > static_cast<std::int32_t>(TABLE_VERSION)) {
        error = ERR_VERSION;
        return nullptr;
    }

    std::uint32_t fieldCount = 0;
    if (!readExactly(file.fd, &fieldCount, 4, HEADER_SIZE) || fieldCount < 1) {
        error = ERR_NOT_A_TABLE;
        return nullptr;
    }
    const std::int64_t dataStart = DESCRIPTORS_OFFSET + DESCRIPTOR_SIZE * fieldCount;
    // Compared with the file's size first, so a huge count never becomes a huge buffer.
    std::vector<std::uint8_t> descriptors;
    if (dataStart > fileSize) {
        error = ERR_NOT_A_TABLE;
        return nullptr;
    }
    descriptors.resize(static_cast<std::size_t>(dataStart - DESCRIPTORS_OFFSET));
    if (!readExactly(file.fd, descriptors.data(), dataStart - DESCRIPTORS_OFFSET,
                     DESCRIPTORS_OFFSET)) {
        error = ERR_NOT_A_TABLE;
        return nullptr;
    }

    const std::int64_t available = (fileSize - dataStart) / recordLength;
    if (available < recordCount && mode == OpenMode::ReadOnly) {
        error = ERR_FILE_SIZE;
        return nullptr;
    }

    table->fields_.resize(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        if (!parseDescriptor(&descriptors[i * DESCRIPTOR_SIZE], recordLength, table->fields_[i])) {
            error = ERR_NOT_A_TABLE;
            return nullptr;
        }
    }

    // The repair runs only once the whole file is known to be a table, so a file that is
    // refused is never changed.
    if (!readOnly) {
        // Records are dropped when the header counts more than the file holds (a lost tail,
        // or a damaged length) or when whole records follow the counted ones: the file as
        // it was is kept beside it first, and without that copy nothing is cut.
        const std::int64_t keptCount = std::min<std::int64_t>(available, recordCount);
        if (available != recordCount) {
            TableRepair repair{path,
                               recordCount,
                               static_cast<std::int32_t>(keptCount),
                               fileSize,
                               dataStart + keptCount * recordLength,
                               {}};
            repair.copyPath = keepCopyBeforeRepair(file.fd, path, fileSize);
            if (repair.copyPath.empty()) {
                // Why the copy failed, for a read-only open that follows (OpenShow).
                repair.repaired = false;
                repair.copyError = errno;
                setLastTableRepair(std::move(repair));
                error = ERR_FILE_SIZE;
                return nullptr;
            }
            setLastTableRepair(std::move(repair));
        }
        if (available < recordCount) {
            recordCount = static_cast<std::int32_t>(available);
            std::memcpy(&header[RECORD_COUNT_OFFSET], &recordCount, 4);
            if (::pwrite(file.fd, &recordCount, 4, RECORD_COUNT_OFFSET) != 4) {
                error = codeFromErrno(errno, ERR_OPEN_FAILED);
                return nullptr;
            }
        }
        const std::int64_t wantedSize = dataStart + std::int64_t{recordCount} * recordLength;
        if (fileSize != wantedSize && ::ftruncate(file.fd, wantedSize) != 0) {
            error = codeFromErrno(errno, ERR_OPEN_FAILED);
            return nullptr;
        }
    }

    if (mode == OpenMode::ReadOnlyWholeRecords && available < recordCount) {
        table->countsOnlyWholeRecords_ = true;
        setLastTableRepair(TableRepair{path, recordCount, static_cast<std::int32_t>(available),
                                       fileSize, fileSize, {}, false, 0});
    }

    table->dataStart_ = dataStart;
    table->recordLength_ = recordLength;
    table->readOnly_ = readOnly;
    tableLock.release();
    table->fd_ = file.fd;
    file.fd = -1;
    error = ERR_OK;
    return table;
}

void setBeforeTableLockHook(std::function<void()> hook) {
    beforeTableLock = std::move(hook);
}

TableFile::~TableFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int TableFile::findField(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (storedNamesEqual(fields_[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace ovax::storage
