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
    // end, such as the lead byte left by a cut) becomes replacement and is skipped.
    std::string convert(std::string_view input, std::string_view replacement) {
        std::string output;
        if (!valid()) {
            return output;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        output.resize(input.size() * 2 + 8);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t used = 0;
        while (inLeft > 0) {
            char* out = output.data() + used;
            std::size_t outLeft = output.size() - used;
            const std::size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
            used = output.size() - outLeft;
            if (result != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
            } else {  // EILSEQ or EINVAL: skip one byte
                output.replace(used, 0, replacement);
                used += replacement.size();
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

std::string toStored(std::string_view utf8) {
    thread_local Converter converter("GB18030", "UTF-8");
    return converter.convert(utf8, "?");
}

std::string fromStored(std::string_view bytes) {
    thread_local Converter converter("UTF-8", "GB18030");
    return converter.convert(bytes, "\xEF\xBF\xBD");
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
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const std::string piece = toStored(utf8.substr(at, next - at));
        if (stored.size() + piece.size() > width) {
            break;
        }
        stored += piece;
        at = next;
    }
    return stored;
}

}  // namespace ovax::storage
