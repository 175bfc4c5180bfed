#pragma once
// Every message box, question, file dialog and number prompt of the program goes through
// this interface: the Qt implementation shows real dialogs, tests install a scripted one.

#include <QString>
#include <QStringList>
#include <optional>

#include "ui/last_folders.h"

class QWidget;

namespace ovax::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Save, Discard };

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box with one OK button.
    virtual void message(QWidget* parent, const QString& text, const QString& title, Icon icon) = 0;
    // The same box with details for a bug report behind its "show details" button; the
    // box's own text stays as it is.
    virtual void messageWithDetails(QWidget* parent, const QString& text, const QString& title,
                                    Icon icon, const QString& details) {
        (void)details;
        message(parent, text, title, icon);
    }
    // A box with one OK button that does not wait for it: the window and its keys go on
    // answering while it shows (a warning that must be seen while the show goes on). A
    // newer one replaces the one still showing.
    virtual void notice(QWidget* parent, const QString& text, const QString& title, Icon icon) {
        message(parent, text, title, icon);
    }
    // A question with the given buttons; the answer is one of them (Cancel when closed).
    // defaultAnswer, when given, is the button that Enter presses.
    virtual Answer ask(QWidget* parent, const QString& text, const QString& title, Icon icon,
                       const QList<Answer>& buttons,
                       std::optional<Answer> defaultAnswer = std::nullopt) = 0;
    // A question whose buttons carry the given texts, first one the default; the answer is
    // the index of the button chosen, or -1 when the box was closed.
    virtual int choose(QWidget* parent, const QString& text, const QString& title, Icon icon,
                       const QStringList& buttons) = 0;
    // File dialogs: the chosen path, or an empty string when cancelled. A dialog starts in
    // the folder last used for files of its kind (see last_folders.h), else in folder.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter, FileKind kind) = 0;
    // Several files at once: the chosen paths, or an empty list when cancelled.
    virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter, FileKind kind) = 0;
    // Several files and folders at once, in the order chosen; a folder stands for the files
    // in it, as a dropped one does. Where no dialog takes folders, files only.
    virtual QStringList openFilesAndFolders(QWidget* parent, const QString& caption,
                                            const QString& folder, const QString& filter,
                                            FileKind kind) {
        return openFiles(parent, caption, folder, filter, kind);
    }
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter, FileKind kind) = 0;
    // A text prompt (the number prompt): the entered text, or nothing when cancelled.
    virtual std::optional<QString> promptText(QWidget* parent, const QString& text,
                                              const QString& title, const QString& initial) = 0;
};

// The message for a show file that did not open, in the player and in the editor alike:
// title "错误", the file's path and why (a window on top steps back while it shows).
void reportShowNotOpened(QWidget* parent, const QString& path, const QString& why);
// After an open: when it repaired the file and dropped records, says what was repaired and
// where the copy of the file as it was lies (title "警告").
void reportRepairOfLastOpen(QWidget* parent);

// The program's prompts; the Qt implementation unless a test installed another one.
Prompts& prompts();
// Installs p (not owned; nullptr restores the Qt implementation).
void setPrompts(Prompts* p);

}  // namespace ovax::ui
