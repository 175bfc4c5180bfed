/*
 * Converts between FieldValue variants and the little-endian bytes of one record field. Encoding
 * and decoding both switch on the FieldType, so a new type needs its case in fieldSize,
 * encodeField and decodeField, and in emptyValue unless it is an integer. The caller passes a span
 * of the size fieldSize gives, because the fixed-width cases do no length check of their own.
 * Numbers pass through the store and load templates, which settle the exact stored width. No state
 * is kept between calls.
 */
#include "storage/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "storage/errors.h"

namespace ovax::storage {

namespace {
// Copies instead of casting the pointer, since a field may start at an unaligned offset in its
// record; bytes must hold at least sizeof(T).
template <typename T>
T loadLittle(std::span<const std::uint8_t> bytes) {
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));  // the host is little-endian
    return value;
}

// T decides how many bytes are written, so it must be the field's stored type: an int64_t sent to
// a four-byte field would overrun it.
template <typename T>
void storeLittle(T value, std::span<std::uint8_t> out) {
    std::memcpy(out.data(), &value, sizeof(T));
}

// Truncates toward zero and saturates to T's range; NaN becomes 0.
template <typename T>
T integerFromReal(double v) {
    // NaN has to go first: it fails both range comparisons below and would reach a cast that is
    // undefined for it.
    if (std::isnan(v)) {
        return 0;
    }
    v = std::trunc(v);
    if (v <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    // For 64 bits max() is 2^63 - 1, which rounds up to 2^63 as a double; >= therefore catches
    // 2^63 itself, which the cast could not represent.
    if (v >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(v);
}

// Out-of-range integers stop at the nearest limit instead of wrapping: 300 into a Byte gives 255,
// -5 gives 0, and 70000 into a Short gives 32767.
template <typename T>
T integerFromInteger(std::int64_t v) {
    return static_cast<T>(
        std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Takes integers and reals. Text and booleans answer false before a byte is written, which is how
// encodeField leaves out unchanged on a mismatch.
template <typename T>
bool storeInteger(const FieldValue& value, std::span<std::uint8_t> out) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        storeLittle(integerFromInteger<T>(*i), out);
        return true;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        storeLittle(integerFromReal<T>(*d), out);
        return true;
    }
    return false;
}

// A double beyond float's range becomes an infinity, as IEEE rounding would give.
float floatFromReal(double v) {
    // NaN fails both comparisons and stays NaN through the cast.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (v < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(v);
}

template <typename T>
bool storeReal(const FieldValue& value, std::span<std::uint8_t> out) {
    double v = 0;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        // Integers beyond 2^53 may round here: 9007199254740993 becomes 9007199254740992.
        v = static_cast<double>(*i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        v = *d;
    } else {
        return false;
    }
    if constexpr (std::is_same_v<T, float>) {
        // Narrowed before storing so that four bytes are written; v itself would write eight.
        storeLittle(floatFromReal(v), out);
    } else {
        storeLittle(v, out);
    }
    return true;
}
}  // namespace

std::int64_t fieldSize(FieldType type, std::int32_t width) {
    switch (type) {
        case FieldType::Byte:
        case FieldType::Boolean:
            return 1;
        case FieldType::Short:
            return 2;
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Routine:
        case FieldType::ByteString:
        case FieldType::Memo:
            return 4;
        case FieldType::Long:
        case FieldType::Double:
        case FieldType::DateTime:
            return 8;
        case FieldType::Text:
            return width;
    }
    // Reached only by a value outside the enum, as the switch covers each enumerator.
    return 0;
}

int encodeField(FieldType type, const FieldValue& value, std::span<std::uint8_t> out) {
    bool ok = false;
    switch (type) {
        case FieldType::Text:
            if (const auto* text = std::get_if<std::string>(&value)) {
                // strlen stops at an embedded zero byte. With width 4, "ab" is stored as 61 62 00
                // 00, while "abcdef" becomes "abcd" with no ending zero, which decodeField
                // accepts.
                const std::size_t length = std::min(std::strlen(text->c_str()), out.size());
                std::memcpy(out.data(), text->data(), length);
                std::fill(out.begin() + static_cast<std::ptrdiff_t>(length), out.end(), 0);
                ok = true;
            }
            break;
        case FieldType::Boolean:
            if (const auto* b = std::get_if<bool>(&value)) {
                // Only a bool is taken; the integer 1 is a mismatch.
                out[0] = *b ? 1 : 0;
                ok = true;
            }
            break;
        case FieldType::Byte:
            ok = storeInteger<std::uint8_t>(value, out);
            break;
        case FieldType::Short:
            ok = storeInteger<std::int16_t>(value, out);
            break;
        case FieldType::Integer:
        case FieldType::Routine:
        case FieldType::ByteString:
        case FieldType::Memo:
            ok = storeInteger<std::int32_t>(value, out);
            break;
        case FieldType::Long:
            ok = storeInteger<std::int64_t>(value, out);
            break;
        case FieldType::Float:
            ok = storeReal<float>(value, out);
            break;
        case FieldType::Double:
        case FieldType::DateTime:
            // A DateTime is stored as given; the clamp to its range happens in decodeField.
            ok = storeReal<double>(value, out);
            break;
    }
    return ok ? ERR_OK : ERR_TYPE_MISMATCH;
}

FieldValue decodeField(FieldType type, std::span<const std::uint8_t> bytes) {
    switch (type) {
        case FieldType::Text: {
            // Text that fills the whole width has no zero byte, and then end is the end of the
            // span.
            const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
            return std::string(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::size_t>(end - bytes.begin()));
        }
        case FieldType::Boolean:
            return bytes[0] != 0;
        case FieldType::Byte:
            return std::int64_t{bytes[0]};
        case FieldType::Short:
            return std::int64_t{loadLittle<std::int16_t>(bytes)};
        case FieldType::Integer:
        case FieldType::Routine:
        case FieldType::ByteString:
        case FieldType::Memo:
            return std::int64_t{loadLittle<std::int32_t>(bytes)};
        case FieldType::Long:
            return loadLittle<std::int64_t>(bytes);
        case FieldType::Float:
            return static_cast<double>(loadLittle<float>(bytes));
        case FieldType::Double:
            return loadLittle<double>(bytes);
        case FieldType::DateTime: {
            const double days = loadLittle<double>(bytes);
            // NaN is handled apart because clamp's comparisons would let it through. A stored
            // 3000000.0 reads back as 2958465.0.
            return std::isnan(days) ? 0.0 : std::clamp(days, DATE_TIME_MIN, DATE_TIME_MAX);
        }
    }
    return std::string();
}

// Gives the same variant alternative as decodeField does for each enumerator, so callers can treat
// an empty value like one read back.
FieldValue emptyValue(FieldType type) {
    switch (type) {
        case FieldType::Text:
            return std::string();
        case FieldType::Boolean:
            return false;
        case FieldType::Float:
        case FieldType::Double:
        case FieldType::DateTime:
            return 0.0;
        default:
            return std::int64_t{0};
    }
}

std::string valueText(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "1" : "0";
    }
    // Room for any result: an int64_t takes at most 20 characters and a shortest-form double 24,
    // so only result.ptr is needed afterwards.
    char buffer[64];
    std::to_chars_result result;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        result = std::to_chars(buffer, buffer + sizeof buffer, *i);
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
    }
    return std::string(buffer, result.ptr);
}

}  // namespace ovax::storage
