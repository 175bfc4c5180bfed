#pragma once
// The texts this layer writes for people (reasons and messages, never stored data), in the
// program's language. The layer knows no Qt: the program hands in a translator at its start
// (OVAX_STORAGE_TEXT is a translate() call to lupdate: see translations/CMakeLists.txt);
// without one the texts stay as written, in Chinese.

#include <initializer_list>
#include <string>
#include <string_view>

namespace ovax::storage {

// context and source are UTF-8; the result too. Called on any thread.
using TextTranslator = std::string (*)(const char* context, const char* source);
void SetTextTranslator(TextTranslator translator);
std::string TranslatedText(const char* context, const char* source);

// text with %1 ... %9 replaced by the arguments in turn, as QString::arg does for a text
// that names each once.
std::string FormatText(std::string text, std::initializer_list<std::string_view> arguments);

}  // namespace ovax::storage

#define OVAX_STORAGE_TEXT(context, text) ::ovax::storage::TranslatedText(context, text)
// A text kept in a table and translated where it is used (QT_TRANSLATE_NOOP to lupdate).
#define OVAX_STORAGE_NOOP(context, text) text
