#pragma once
// Field types of a WEDB table and the values they hold.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ovax::storage {

// A value of any of the twelve field types; text fields take and give std::string
// (stored bytes), integers std::int64_t, float, double and date-time double, boolean bool.
using FieldValue = std::variant<std::string, std::int64_t, double, bool>;

// A field addressed by name (stored bytes, ASCII case ignored) or by number (from 1).
using FieldRef = std::variant<std::string_view, int>;

enum class FieldType : std::uint32_t {
    Byte = 1,
    Short = 2,
    Integer = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    Boolean = 7,
    DateTime = 8,
    Routine = 9,
    Text = 10,
    ByteString = 11,  // 32-bit reference into a companion file
    Memo = 12,        // 32-bit reference into a companion file
};

// Date-time values read back are clamped to this range (days since 1899-12-30).
constexpr double DATE_TIME_MIN = -657434.0;
constexpr double DATE_TIME_MAX = 2958465.0;

}  // namespace ovax::storage
