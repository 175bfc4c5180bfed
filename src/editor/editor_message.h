#pragma once
// Message boxes and questions of the editor's windows. An always-on-top window would hide
// its own box, so the setting is off while the box is shown and back as it was afterwards.

#include <QList>
#include <QString>
#include <optional>

#include "ui/prompts.h"

class QWidget;

namespace ovax::editor {

void EditorMessage(QWidget* window, const QString& text, ui::Icon icon, const QString& title);
ui::Answer EditorAsk(QWidget* window, const QString& text, const QString& title,
                     const QList<ui::Answer>& buttons);
// A question with buttons of its own texts: the index of the one chosen, -1 when closed.
int EditorChoose(QWidget* window, const QString& text, const QString& title,
                 const QStringList& buttons);

// The file dialogs and the number prompt, paused the same way.
QString EditorOpenFile(QWidget* window, const QString& caption, const QString& folder,
                       const QString& filter, ui::FileKind kind);
QString EditorSaveFile(QWidget* window, const QString& caption, const QString& folder,
                       const QString& filter, ui::FileKind kind);
std::optional<QString> EditorPromptText(QWidget* window, const QString& text, const QString& title,
                                        const QString& initial);

// The window's always-on-top setting (ui::setStaysOnTop).
void setAlwaysOnTop(QWidget* window, bool on);
bool isAlwaysOnTop(const QWidget* window);

}  // namespace ovax::editor
