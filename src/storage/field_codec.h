#pragma once
// Converting field values to and from the bytes a record holds.

#include <cstdint>
#include <span>
#include <string>

#include "storage/field_value.h"

namespace ovax::storage {

// Bytes a field of this type occupies; for text the declared width.
std::int64_t fieldSize(FieldType type, std::int32_t width);

// Writes value into out (exactly the field's bytes). Text: the bytes up to the first zero
// byte, cut to the width, zero-filled. Numbers convert between widths (saturating).
// Answers ERR_OK or ERR_TYPE_MISMATCH; on mismatch out is unchanged.
int encodeField(FieldType type, const FieldValue& value, std::span<std::uint8_t> out);

// The value the bytes hold. Text: the bytes before the first zero byte, or all of them.
FieldValue decodeField(FieldType type, std::span<const std::uint8_t> bytes);

// The empty value of a type: empty text, 0, false.
FieldValue emptyValue(FieldType type);

// A value as text: text as it is, numbers in decimal (shortest round-trip form for reals),
// booleans "1" or "0".
std::string valueText(const FieldValue& value);

}  // namespace ovax::storage
