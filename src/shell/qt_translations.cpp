#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "shell/language.h"

namespace ovax::shell {

QString defaultQtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

int installQtTranslations(const QString& folder) {
    // Qt speaks the program's language: here Chinese. qtbase
    // holds the dialogs and buttons, qtmultimedia the media player's messages.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    int loaded = 0;
    for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            translator.release()->setParent(QCoreApplication::instance());  // lives as long
            ++loaded;
        }
    }
    return loaded;
}

int installQtTranslations(Language language, const QString& folder) {
    return language == Language::Chinese ? installQtTranslations(folder) : 0;
}

}  // namespace ovax::shell
