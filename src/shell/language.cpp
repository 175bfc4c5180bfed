/*
 * Settles on Chinese or English and switches the program's texts to it. A choice falls through
 * from the command line to the settings and then the desktop, each step passing on what it cannot
 * read as a language. Installing swaps the translators owned by the application object, so that
 * object must exist first.
 */
#include "shell/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>

#include "shell/qt_translations.h"
#include "storage/ui_text.h"

namespace ovax::shell {
namespace {

const QString kLanguageKey = QStringLiteral("language");
Language installed = Language::Chinese;

// Looks the text up at each call; without a matching translation, translate() gives back the
// source text.
std::string translated(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

}  // namespace

std::optional<Language> languageNamed(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("zh")) {
        return Language::Chinese;
    }
    if (n == QLatin1String("en")) {
        return Language::English;
    }
    return std::nullopt;
}

Language desktopLanguage(const QStringList& uiLanguages) {
    // Only the first entry counts: "zh-CN" gives Chinese, but "de-DE" followed by "zh-CN" gives
    // English, as does an empty list.
    if (!uiLanguages.isEmpty() && uiLanguages.first().toLower().startsWith(QLatin1String("zh"))) {
        return Language::Chinese;
    }
    return Language::English;
}

Language chooseLanguage(const std::optional<QString>& commandLine, const QSettings& settings,
                        const QStringList& uiLanguages) {
    if (commandLine) {
        // An unknown name, such as "fr", is passed over without an error.
        if (const auto chosen = languageNamed(*commandLine)) {
            return *chosen;
        }
    }
    if (const auto kept = keptLanguage(settings)) {
        return *kept;
    }
    return desktopLanguage(uiLanguages);
}

void keepLanguage(QSettings& settings, Language language) {
    settings.setValue(kLanguageKey,
                      language == Language::Chinese ? QStringLiteral("zh") : QStringLiteral("en"));
    settings.sync();
}

std::optional<Language> keptLanguage(const QSettings& settings) {
    // A missing key reads as an empty text, which names no language.
    return languageNamed(settings.value(kLanguageKey).toString());
}

QString defaultTranslationsFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/ovax-player/translations"));
}

bool installLanguage(Language language, const QString& folder) {
    // Those of an earlier choice go: the texts made from now on are in this language.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(
        QString(), Qt::FindDirectChildrenOnly));
    installed = language;
    storage::SetTextTranslator(translated);
    installQtTranslations(language);
    if (language == Language::Chinese) {
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("ovax_en"), folder) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    // Having this parent also lets the next installLanguage() find and delete it; a QTranslator
    // uninstalls itself when destroyed.
    translator.release()->setParent(QCoreApplication::instance());  // lives as long
    return true;
}

Language currentLanguage() {
    return installed;
}

}  // namespace ovax::shell
