/*
 * Converts text between UTF-8 and GB18030 through iconv, putting a substitute for what cannot be
 * converted. Bytes that form no character can instead travel through UTF-8 as three-byte escapes:
 * fromStoredKeepingBytes writes them and toStored turns them back. The converters are thread-local
 * because an iconv descriptor carries state and must not be used by two threads at once. If a
 * descriptor cannot be opened, its conversions give empty text.
 */
#include "storage/text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace ovax::storage {

namespace {
// One conversion descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (valid()) {
            iconv_close(cd_);
        }
    }

    // Converts input; each byte that cannot be converted (or an incomplete sequence at the
    // end, such as the lead byte left by a cut) becomes replacement and is skipped; with
    // keepBytes it becomes its escape instead.
    std::string convert(std::string_view input, std::string_view replacement,
                        bool keepBytes = false) {
        std::string output;
        if (!valid()) {
            return output;
        }
        // The descriptor is reused between calls, so it is first put back into its initial state.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        output.resize(input.size() * 2 + 8);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t used = 0;
        while (inLeft > 0) {
            // Worked out anew each round, since growing the string may move its buffer.
            char* out = output.data() + used;
            std::size_t outLeft = output.size() - used;
            const std::size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
            // iconv moves its pointers past what it has converted even when it stops with an
            // error, so finished output is kept and the next round resumes at the right input.
            used = output.size() - outLeft;
            if (result != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
            } else {  // EILSEQ or EINVAL: skip one byte
                const std::string escape =
                    keepBytes ? escapedByte(static_cast<unsigned char>(*in)) : std::string();
                const std::string_view put = keepBytes ? std::string_view(escape) : replacement;
                // Inserts rather than overwrites, which makes the string longer by the same
                // amount; the spare room behind it stays.
                output.replace(used, 0, put);
                used += put.size();
                if (output.size() < used + 8) {
                    output.resize(used + 8);
                }
                ++in;
                --inLeft;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        output.resize(used);
        return output;
    }

private:
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};
}  // namespace

std::string escapedByte(unsigned char b) {
    // Byte 0x81 becomes U+DC81, written ED B2 81. Valid UTF-8 never encodes surrogates, so an
    // escape cannot be mistaken for real text.
    const unsigned codePoint = 0xDC00u + b;
    return {static_cast<char>(0xED), static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F))};
}

int escapeAt(std::string_view text, std::size_t at) {
    if (at + 3 > text.size()) {
        return -1;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // The mask lets B2 and B3 through as second byte, which together cover U+DC80 to U+DCFF, that
    // is bytes 0x80 to 0xFF.
    if (byte(0) != 0xED || (byte(1) & 0xFE) != 0xB2 || (byte(2) & 0xC0) != 0x80) {
        return -1;
    }
    // For ED B2 81 the payload bits give 0xC81, and taking off 0xC00 leaves 0x81.
    return static_cast<int>((((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu)) - 0xC00u);
}

std::string toStored(std::string_view utf8) {
    thread_local Converter converter("GB18030", "UTF-8");
    std::string stored;
    std::size_t runStart = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const int escaped = escapeAt(utf8, at);
        if (escaped < 0) {
            ++at;
            continue;
        }
        // iconv would reject an escape as invalid, so the text is converted in runs between
        // escapes and each escaped byte is added directly.
        stored += converter.convert(utf8.substr(runStart, at - runStart), "?");
        stored += static_cast<char>(escaped);
        at += 3;
        runStart = at;
    }
    return stored + converter.convert(utf8.substr(runStart), "?");
}

std::string fromStored(std::string_view bytes) {
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.convert(bytes, "\xEF\xBF\xBD");
}

std::string fromStoredKeepingBytes(std::string_view bytes) {
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.convert(bytes, {}, true);
}

std::string toStoredWithin(std::string_view utf8, std::size_t width, bool* cut) {
    std::string stored = toStored(utf8);
    if (cut) {
        *cut = stored.size() > width;
    }
    if (stored.size() <= width) {
        return stored;
    }
    // GB18030 is stateless, so the characters convert one at a time to the same bytes.
    stored.clear();
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t next = at + 1;
        // Continuation bytes stay with their lead byte. An escape has the same shape, so it too is
        // kept whole.
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const std::string piece = toStored(utf8.substr(at, next - at));
        // Stops at the first character that does not fit, so the result is a true prefix: three
        // two-byte characters in width 5 give 4 bytes.
        if (stored.size() + piece.size() > width) {
            break;
        }
        stored += piece;
        at = next;
    }
    return stored;
}

}  // namespace ovax::storage
