// The record part of the engine: counts, cursor, fields, appending and emptying. Nothing is
// cached but the header and the descriptors: every operation goes to the file.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "storage/byte_lock.h"
#include "storage/engine_impl.h"
#include "storage/field_codec.h"
#include "storage/record_io.h"
#include "storage/table_engine.h"

namespace ovax::storage {

namespace {
// Fields up to this width are read through a buffer on the stack.
constexpr std::int64_t kStackField = 4096;

ByteLock lockBytes(const TableFile& file, std::int64_t start, std::int64_t length,
                   int timeoutMs = 0) {
    return ByteLock::acquire(file.fd(), start, length, timeoutMs, file.readOnly());
}

// Reads the record count and the next record number (the 8 bytes at 16); the caller holds
// the count lock.
int readCounts(const TableFile& file, std::int32_t& count, std::int32_t& next) {
    // One read covers both numbers because the next number (offset 20) directly follows the 4-byte
    // count at 16. On a short read the outputs keep their old values, so callers set them
    // beforehand.
    std::array<std::uint8_t, 8> bytes;
    if (readAt(file.fd(), bytes, RECORD_COUNT_OFFSET) != 8) {
        return ERR_RECORD_COUNT;
    }
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&next, bytes.data() + 4, 4);
    return ERR_OK;
}

// The record count under the count lock, waiting for it as Record count and Go to do.
int countRecords(const TableFile& file, std::int32_t& count) {
    ByteLock lock = lockBytes(file, COUNT_LOCK_OFFSET, 1, COUNT_LOCK_TIMEOUT_MS);
    if (!lock) {
        return lock.errorCode();
    }
    // readCounts needs somewhere to put the next number; it is not used here.
    std::int32_t next = 0;
    const int error = readCounts(file, count, next);
    // A negative count in the header is treated as an empty table.
    count = std::max(count, 0);
    // The header of such a file still overstates its records, so the size is measured again on
    // each call. With data starting at 332, 100-byte records and a size of 1000, (1000 - 332) /
    // 100 gives 6 whole records, and a header count of 9 comes back as 6.
    if (error == ERR_OK && file.countsOnlyWholeRecords()) {
        const std::int64_t size = fileSizeOf(file.fd());
        const std::int64_t whole =
            size < file.dataStart() ? 0 : (size - file.dataStart()) / file.recordLength();
        count = static_cast<std::int32_t>(std::min<std::int64_t>(count, whole));
    }
    return error;
}

// A field's bytes, read into a buffer on the stack when they are few.
struct FieldBytes {
    std::array<std::uint8_t, kStackField> small;
    std::vector<std::uint8_t> large;
    // Views small or large of this same object, so a copy of a filled FieldBytes would still point
    // into the original's buffer.
    std::span<std::uint8_t> bytes;
};

// Reads a field's bytes at the cursor into out.
int readFieldBytes(const OpenTable& table, const FieldDescriptor& field, FieldBytes& out) {
    const TableFile& file = *table.file;
    const std::int64_t record = file.recordPosition(table.cursor);
    const std::int64_t position = record + field.offset;
    // The lock is on the record's first byte, not the field's. writeField and appendRecord lock
    // that same byte, so it stands for the whole record whichever field is touched.
    ByteLock lock = lockBytes(file, record, 1);
    if (!lock) {
        return lock.errorCode();
    }
    if (field.size <= kStackField) {
        out.bytes = std::span(out.small).first(static_cast<std::size_t>(field.size));
    } else {
        // Only a file that holds the bytes gets a buffer this large.
        const std::int64_t size = fileSizeOf(file.fd());
        // Gives large fields the same codes as the small ones get from the read below: ERR_SEEK
        // when nothing lies at the position, ERR_READ_FIELD when the file ends inside the field.
        if (position >= size) {
            return ERR_SEEK;
        }
        if (position + field.size > size) {
            return ERR_READ_FIELD;
        }
        out.large.resize(static_cast<std::size_t>(field.size));
        out.bytes = out.large;
    }
    const std::int64_t n = readAt(file.fd(), out.bytes, position);
    if (n == 0) {
        return ERR_SEEK;  // the cursor names no record
    }
    return n == field.size ? ERR_OK : ERR_READ_FIELD;
}

// Encodes one value for an appended record; false when its type does not fit the field.
bool encodeForRecord(const FieldDescriptor& field, const FieldValue& value,
                     std::array<std::uint8_t, 8>& scalar, Piece& piece) {
    // The piece borrows its bytes, from value for text and from scalar otherwise, so both must
    // outlive the write. Its offset counts from the start of the record.
    if (field.type == FieldType::Text) {
        const auto* text = std::get_if<std::string>(&value);
        if (text == nullptr) {
            return false;
        }
        // Text ends at its first zero byte or at the field's size, whichever comes first: "abcdef"
        // for a 4-byte field gives a piece of 4 bytes.
        const std::size_t length =
            std::min(std::strlen(text->c_str()), static_cast<std::size_t>(field.size));
        piece = {field.offset,
                 std::span(reinterpret_cast<const std::uint8_t*>(text->data()), length)};
        return true;
    }
    // Needs a field size of at most 8 for every type but text, since that is all scalar holds.
    auto bytes = std::span(scalar).first(static_cast<std::size_t>(field.size));
    if (encodeField(field.type, value, bytes) != ERR_OK) {
        return false;
    }
    piece = {field.offset, bytes};
    return true;
}
}  // namespace

int TableEngine::recordCount() {
    if (impl_->current == nullptr) {
        fail(ERR_NO_CURRENT);
        return 0;
    }
    std::int32_t count = 0;
    const int error = countRecords(*impl_->current->file, count);
    fail(error);
    // 0 means either an empty table or a failure; only the code given to fail tells them apart.
    return error == ERR_OK ? count : 0;
}

bool TableEngine::goTo(int recordNumber) {
    OpenTable* table = impl_->current;
    if (table == nullptr) {
        return fail(ERR_NO_CURRENT);
    }
    std::int32_t count = 0;
    const int error = countRecords(*table->file, count);
    if (error != ERR_OK) {
        return fail(error);
    }
    // Turns the 1-based number into a 0-based cursor, in 64 bits so that the smallest int can be
    // lowered by one. With 5 records, 9 becomes 4 and 0 becomes 0. The lower bound comes last
    // because an empty table makes the upper bound -1; its cursor is then 0 although no record is
    // there.
    std::int64_t index = std::int64_t{recordNumber} - 1;
    index = std::min<std::int64_t>(index, std::int64_t{count} - 1);
    table->cursor = std::max<std::int64_t>(index, 0);
    return fail(ERR_OK);
}

FieldValue TableEngine::readValue(FieldRef ref) {
    const OpenTable* table = impl_->current;
    if (table == nullptr) {
        fail(ERR_NO_CURRENT);
        return std::string();
    }
    const FieldDescriptor* field = Impl::resolve(*table, ref);
    if (field == nullptr) {
        fail(ERR_NO_SUCH_FIELD);
        return std::string();
    }
    FieldBytes read;
    const int error = readFieldBytes(*table, *field, read);
    fail(error);
    // A failed read still returns a value made for the field's type, whereas the two earlier exits
    // return an empty string because no field is known.
    return error == ERR_OK ? decodeField(field->type, read.bytes) : emptyValue(field->type);
}

std::string TableEngine::readField(FieldRef ref) {
    FieldValue value = readValue(ref);
    if (auto* text = std::get_if<std::string>(&value)) {
        return std::move(*text);
    }
    return valueText(value);
}

bool TableEngine::writeField(FieldRef ref, const FieldValue& value) {
    const OpenTable* table = impl_->current;
    if (table == nullptr) {
        return fail(ERR_NOT_OPEN);
    }
    const FieldDescriptor* field = Impl::resolve(*table, ref);
    if (field == nullptr) {
        return fail(ERR_NO_SUCH_FIELD);
    }
    std::array<std::uint8_t, 8> scalar;
    Piece piece;
    if (!encodeForRecord(*field, value, scalar, piece)) {
        return fail(ERR_TYPE_MISMATCH);
    }
    const TableFile& file = *table->file;
    if (file.readOnly()) {
        return fail(ERR_ACCESS_DENIED);
    }
    const std::int64_t record = file.recordPosition(table->cursor);
    const std::int64_t position = record + field->offset;
    ByteLock lock = lockBytes(file, record, 1);
    if (!lock) {
        return fail(lock.errorCode());
    }
    // The cursor may name no record, as in an emptied table, and writing there would lengthen the
    // file with bytes the header does not count.
    if (position >= fileSizeOf(file.fd())) {
        return fail(ERR_NO_RECORD);
    }
    // The region written here starts at the field, not at the record. For a record at 432 and a
    // field offset of 10, position is already 442; keeping the piece's offset would add the 10
    // twice.
    piece.offset = 0;
    const Piece pieces[] = {piece};
    if (!writeRegion(file.fd(), position, field->size, pieces)) {
        return fail(codeFromErrno(errno, ERR_WRITE_FIELD));
    }
    return fail(ERR_OK);
}

namespace {
// Appends one record made of pieces and moves the cursor to it.
int appendRecord(OpenTable& table, std::span<const Piece> fieldPieces) {
    const TableFile& file = *table.file;
    if (file.readOnly()) {
        return ERR_ACCESS_DENIED;
    }
    // Held until the function returns, so the count and next number read below stay valid until
    // their successors are written. Two appenders can't pick the same slot or number.
    ByteLock countLock = lockBytes(file, COUNT_LOCK_OFFSET, 1);
    if (!countLock) {
        return countLock.errorCode();
    }
    std::int32_t count = 0;
    std::int32_t next = 0;
    if (readCounts(file, count, next) != ERR_OK) {
        return ERR_RECORD_COUNT;
    }
    // Damaged values are raised to the smallest usable ones. The largest ones are refused because
    // adding 1 further down would overflow.
    count = std::max(count, 0);
    next = std::max(next, 1);
    if (count == INT32_MAX || next == INT32_MAX) {
        return ERR_WRITE_RECORD;
    }
    const std::int64_t position = file.recordPosition(count);
    ByteLock recordLock = lockBytes(file, position, 1);
    if (!recordLock) {
        return recordLock.errorCode();
    }
    // Writing beyond the end would leave a gap counted as records. A longer file is accepted: what
    // follows the counted records, such as the remains of a failed append, is overwritten.
    if (fileSizeOf(file.fd()) < position) {
        return ERR_SEEK;
    }
    // The record goes out before the count: a failure in between leaves an uncounted
    // record, which the next open cuts off.
    std::array<std::uint8_t, 4> number;
    std::memcpy(number.data(), &next, 4);
    std::vector<Piece> pieces;
    pieces.reserve(fieldPieces.size() + 1);
    pieces.push_back({0, number});
    pieces.insert(pieces.end(), fieldPieces.begin(), fieldPieces.end());
    if (!writeRegion(file.fd(), position, file.recordLength(), pieces)) {
        return codeFromErrno(errno, ERR_WRITE_RECORD);
    }
    // With count 6 and next number 10, the new record is the seventh and carries number 10, and
    // the header then holds 7 and 11.
    const std::int32_t newCount = count + 1;
    const std::int32_t newNext = next + 1;
    std::array<std::uint8_t, 8> counts;
    std::memcpy(counts.data(), &newCount, 4);
    std::memcpy(counts.data() + 4, &newNext, 4);
    if (!writeAt(file.fd(), counts, RECORD_COUNT_OFFSET)) {
        return codeFromErrno(errno, ERR_WRITE_RECORD);
    }
    // The old count is the new record's 0-based index. The cursor moves only after both writes
    // succeed, so a failed append leaves it where it was.
    table.cursor = count;
    return ERR_OK;
}
}  // namespace

bool TableEngine::addBlankRecord() {
    if (impl_->current == nullptr) {
        return fail(ERR_NO_CURRENT);
    }
    return fail(appendRecord(*impl_->current, {}));
}

bool TableEngine::addRecord(const std::vector<FieldValue>& values) {
    OpenTable* table = impl_->current;
    if (table == nullptr) {
        return fail(ERR_NO_CURRENT);
    }
    const auto& fields = table->file->fields();
    // Values go to fields by position. Surplus values are ignored, and fields without a value get
    // no piece.
    const std::size_t used = std::min(values.size(), fields.size());
    // Sized once and never grown, because the pieces point into its elements. Every value is
    // encoded before appendRecord runs, so a mismatch in a later one leaves the file untouched.
    std::vector<std::array<std::uint8_t, 8>> scalars(used);
    std::vector<Piece> pieces(used);
    for (std::size_t i = 0; i < used; ++i) {
        if (!encodeForRecord(fields[i], values[i], scalars[i], pieces[i])) {
            return fail(ERR_TYPE_MISMATCH);
        }
    }
    return fail(appendRecord(*table, pieces));
}

bool TableEngine::empty() {
    OpenTable* table = impl_->current;
    if (table == nullptr) {
        return fail(ERR_NO_CURRENT);
    }
    const TableFile& file = *table->file;
    if (file.readOnly()) {
        return fail(ERR_ACCESS_DENIED);
    }
    // The same range that open locks, so emptying can't run in the middle of another open's
    // validation and repair.
    ByteLock lock = lockBytes(file, 0, WHOLE_TABLE_LENGTH);
    if (!lock) {
        return fail(lock.errorCode());
    }
    const std::int32_t zero = 0;
    // The count is zeroed before the cut: if the cut fails, the leftover records are merely
    // uncounted and the next writable open removes them. The next number is left alone, so record
    // numbers carry on after emptying.
    if (!writeAt(file.fd(), std::span(reinterpret_cast<const std::uint8_t*>(&zero), 4),
                 RECORD_COUNT_OFFSET) ||
        ::ftruncate(file.fd(), file.dataStart()) != 0) {
        return fail(codeFromErrno(errno, ERR_UNKNOWN));
    }
    table->cursor = 0;
    return fail(ERR_OK);
}

}  // namespace ovax::storage
