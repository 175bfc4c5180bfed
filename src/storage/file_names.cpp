#include "storage/file_names.h"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

#include "storage/text_codec.h"

namespace ovax::storage {

namespace {

bool isUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        int more = 0;
        unsigned codePoint = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        if (at + more >= bytes.size()) {
            return false;
        }
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        const unsigned least[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < least[more] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        at += more + 1;
    }
    return true;
}

std::string partText(std::string_view part) {
    if (isUtf8(part)) {
        return std::string(part);
    }
    const std::string decoded = fromStoredKeepingBytes(part);
    if (!holdsEscapes(decoded)) {
        return decoded;  // GBK (GB18030) bytes: the characters they name
    }
    std::string text;
    for (const char c : part) {
        const auto b = static_cast<unsigned char>(c);
        text += b < 0x80 ? std::string(1, c) : escapedByte(b);
    }
    return text;
}

// The bytes a part of a path may have on disk, the likelier first: its UTF-8 bytes, then
// its stored (GB18030) bytes; a part holding escapes has only the latter.
std::vector<std::string> formsOf(std::string_view part) {
    std::string stored = toStored(part);
    if (holdsEscapes(part)) {
        return {stored};
    }
    if (stored == part) {
        return {std::string(part)};
    }
    return {std::string(part), std::move(stored)};
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Calls each(part, last) for the '/'-separated parts of path; empty parts (a leading '/',
// a doubled one) are handed on as they are.
template <typename Each>
void forEachPart(std::string_view path, Each each) {
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            each(path.substr(start), true);
            return;
        }
        each(path.substr(start, slash - start), false);
        start = slash + 1;
    }
}

}  // namespace

bool holdsEscapes(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (escapeAt(text, at) >= 0) {
            return true;
        }
    }
    return false;
}

std::string fileNameText(std::string_view bytes) {
    std::string text;
    forEachPart(bytes, [&](std::string_view part, bool last) {
        text += partText(part);
        if (!last) {
            text += '/';
        }
    });
    return text;
}

std::string fileNameBytes(std::string_view text) {
    const std::string whole(text);
    if (!holdsEscapes(text) && exists(whole)) {
        return whole;
    }
    std::vector<std::string_view> parts;
    forEachPart(text, [&](std::string_view part, bool) { parts.push_back(part); });
    // The bytes of parts[i..] after prefix that name an existing file, trying each part's
    // UTF-8 form first; a UTF-8 folder and a GBK one of the same name may both be there.
    std::function<std::optional<std::string>(const std::string&, std::size_t)> found =
        [&](const std::string& prefix, std::size_t i) -> std::optional<std::string> {
        if (i == parts.size()) {
            return prefix;
        }
        const std::string_view part = parts[i];
        const std::string separator = i + 1 < parts.size() ? "/" : "";
        if (part.empty()) {
            return found(prefix + separator, i + 1);
        }
        for (const std::string& form : formsOf(part)) {
            if (exists(prefix + form)) {
                if (auto rest = found(prefix + form + separator, i + 1)) {
                    return rest;
                }
            }
        }
        return std::nullopt;
    };
    if (auto bytes = found(std::string(), 0)) {
        return *bytes;
    }
    // Not there (a file to be made, a song that is gone): UTF-8 where the text allows.
    std::string bytes;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bytes += formsOf(parts[i]).front();
        if (i + 1 < parts.size()) {
            bytes += '/';
        }
    }
    return bytes;
}

std::string toStoredPath(std::string_view bytes) {
    return toStored(fileNameText(bytes));
}

}  // namespace ovax::storage
