#pragma once
// Qt's own texts (file dialogs, standard buttons, its messages) in the program's language,
// from the translations Debian ships in qt6-translations-l10n.

#include <QString>

namespace ovax::shell {

enum class Language;

// Where Qt looks for its own translations.
QString defaultQtTranslationsFolder();
// Installs Qt's Chinese translations from folder into the running application; the number
// of catalogues loaded (0 when none is installed: Qt then speaks English, nothing fails).
int installQtTranslations(const QString& folder = defaultQtTranslationsFolder());
// Qt's translations of the program's language: Chinese as above; none for English, the
// language Qt's own texts are written in.
int installQtTranslations(Language language, const QString& folder = defaultQtTranslationsFolder());

}  // namespace ovax::shell
