/*
 * Looks up message texts through a replaceable translator function, falling back to the source
 * text, and fills numbered placeholders in a text.
 */
#include "storage/ui_text.h"

#include <atomic>

namespace ovax::storage {
namespace {

std::atomic<TextTranslator> gTranslator{nullptr};

}  // namespace

void SetTextTranslator(TextTranslator translator) {
    gTranslator.store(translator);
}

std::string TranslatedText(const char* context, const char* source) {
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it.
    const TextTranslator translator = gTranslator.load();
    return translator ? translator(context, source) : std::string(source);
}

std::string FormatText(std::string text, std::initializer_list<std::string_view> arguments) {
    // One pass, so that an argument holding "%2" stays as it is.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%2" gives index 1. Characters below '1' wrap to a huge value, so "%0" and "%%" stay as
        // written.
        const std::size_t n = i + 1 < text.size() ? std::size_t(text[i + 1] - '1') : arguments.size();
        if (text[i] == '%' && n < arguments.size()) {
            out += arguments.begin()[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace ovax::storage
