#pragma once
// The language the program speaks: Chinese, its own, or English for every other desktop.
// The desktop's first language chooses it, a kept setting ("language=zh" or "en" in the
// settings file) overrides that, and --lang on the command line overrides both for a run.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

namespace ovax::shell {

enum class Language { Chinese, English };

// "zh" or "en" (as --lang and the setting write them); nothing for another text.
std::optional<Language> languageNamed(const QString& name);
// Chinese when the first of the desktop's languages (QLocale::uiLanguages) is zh*.
Language desktopLanguage(const QStringList& uiLanguages);
Language chooseLanguage(const std::optional<QString>& commandLine, const QSettings& settings,
                        const QStringList& uiLanguages);
// The kept setting: the language of the next starts (until --lang says otherwise for one).
void keepLanguage(QSettings& settings, Language language);
std::optional<Language> keptLanguage(const QSettings& settings);

// Where the program's own translations (ovax_en.qm) lie: <prefix>/share/ovax-player/translations.
QString defaultTranslationsFolder();
// Installs the program's translation of the language (none for Chinese, its source texts) and
// Qt's own, in place of those installed before. False when the program's translation was
// wanted and not found. Windows made before keep their texts.
bool installLanguage(Language language, const QString& folder = defaultTranslationsFolder());
// The language installed last (Chinese until installLanguage is called).
Language currentLanguage();

}  // namespace ovax::shell
