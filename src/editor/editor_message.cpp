#include "editor/editor_message.h"

#include <QWidget>
#include <QWindow>

namespace ovax::editor {
namespace {

// Off for the lifetime of the object, then back to what it was.
class OnTopPause {
public:
    explicit OnTopPause(QWidget* window) : window_(window), was_(isAlwaysOnTop(window)) {
        if (was_) {
            setAlwaysOnTop(window_, false);
        }
    }
    ~OnTopPause() {
        if (was_) {
            setAlwaysOnTop(window_, true);
        }
    }
    OnTopPause(const OnTopPause&) = delete;
    OnTopPause& operator=(const OnTopPause&) = delete;

private:
    QWidget* window_;
    bool was_;
};

}  // namespace

void setAlwaysOnTop(QWidget* window, bool on) {
    if (!window) {
        return;
    }
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // setWindowFlags() would hide the window (and end a running exec()); the native
    // window takes the new hint directly.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) {
        handle->setFlags(flags);
    }
}

bool isAlwaysOnTop(const QWidget* window) {
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void EditorMessage(QWidget* window, const QString& text, ui::Icon icon, const QString& title) {
    OnTopPause pause(window);
    ui::prompts().message(window, text, title, icon);
}

ui::Answer EditorAsk(QWidget* window, const QString& text, const QString& title,
                     const QList<ui::Answer>& buttons) {
    OnTopPause pause(window);
    return ui::prompts().ask(window, text, title, ui::Icon::Question, buttons);
}

int EditorChoose(QWidget* window, const QString& text, const QString& title,
                 const QStringList& buttons) {
    OnTopPause pause(window);
    return ui::prompts().choose(window, text, title, ui::Icon::Question, buttons);
}

QString EditorOpenFile(QWidget* window, const QString& caption, const QString& folder,
                       const QString& filter) {
    OnTopPause pause(window);
    return ui::prompts().openFile(window, caption, folder, filter);
}

QString EditorSaveFile(QWidget* window, const QString& caption, const QString& folder,
                       const QString& filter) {
    OnTopPause pause(window);
    return ui::prompts().saveFile(window, caption, folder, filter);
}

std::optional<QString> EditorPromptText(QWidget* window, const QString& text, const QString& title,
                                        const QString& initial) {
    OnTopPause pause(window);
    return ui::prompts().promptText(window, text, title, initial);
}

}  // namespace ovax::editor
