/*
 * Shows each prompt of the editor's windows through ui::prompts() with the window's stay-on-top
 * setting paused around it, and hands that setting's getter and setter on to ui. Each prompt
 * function holds its own pause, so callers need no set-up and get the prompt's answer unchanged.
 */
#include "editor/editor_message.h"

#include <QWidget>

#include "ui/window_flags.h"

namespace ovax::editor {

void setAlwaysOnTop(QWidget* window, bool on) {
    ui::setStaysOnTop(window, on);
}

bool isAlwaysOnTop(const QWidget* window) {
    return ui::staysOnTop(window);
}

void EditorMessage(QWidget* window, const QString& text, ui::Icon icon, const QString& title) {
    // The pause must be a named local: it then lasts to the closing brace. An unnamed temporary
    // would end at its semicolon, before the box opens.
    ui::OnTopPause pause(window);
    ui::prompts().message(window, text, title, icon);
}

ui::Answer EditorAsk(QWidget* window, const QString& text, const QString& title,
                     const QList<ui::Answer>& buttons) {
    ui::OnTopPause pause(window);
    // The answer is computed before pause is destroyed, so the setting stays paused until the user
    // has replied.
    return ui::prompts().ask(window, text, title, ui::Icon::Question, buttons);
}

int EditorChoose(QWidget* window, const QString& text, const QString& title,
                 const QStringList& buttons) {
    ui::OnTopPause pause(window);
    return ui::prompts().choose(window, text, title, ui::Icon::Question, buttons);
}

QString EditorOpenFile(QWidget* window, const QString& caption, const QString& folder,
                       const QString& filter, ui::FileKind kind) {
    ui::OnTopPause pause(window);
    return ui::prompts().openFile(window, caption, folder, filter, kind);
}

QString EditorSaveFile(QWidget* window, const QString& caption, const QString& folder,
                       const QString& filter, ui::FileKind kind) {
    ui::OnTopPause pause(window);
    return ui::prompts().saveFile(window, caption, folder, filter, kind);
}

std::optional<QString> EditorPromptText(QWidget* window, const QString& text, const QString& title,
                                        const QString& initial) {
    ui::OnTopPause pause(window);
    return ui::prompts().promptText(window, text, title, initial);
}

}  // namespace ovax::editor
