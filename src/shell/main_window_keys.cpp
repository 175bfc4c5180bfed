// The main window's own keys (the dedicated player's live keys are player/player_keys.h),
// and how its help reaches the desktop's browser.
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QShortcut>

#include "player/player_panel.h"
#include "shell/main_window.h"
#include "ui/picture_button.h"

namespace ovax::shell {
namespace {

// A key that presses a picture button while the button can be pressed (shown, on).
void pressWith(QWidget& window, QAbstractButton& button, const QKeySequence& keys,
               const QString& tip) {
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &button, [&button] {
        if (button.isVisible() && button.isEnabled()) {
            button.click();
        }
    });
    button.setToolTip(QCoreApplication::translate("ovax::shell::MainWindow", "%1（%2）")
                          .arg(tip, keys.toString(QKeySequence::NativeText)));
}

// The desktop's line editing claims some Ctrl keys in every text box (on X11 Ctrl+E moves to
// the end, Ctrl+K deletes to it); in this window's number boxes the window's own keys come
// first, so that Ctrl+E enters the editor wherever the focus is.
class WindowKeysFirst final : public QObject {
public:
    explicit WindowKeysFirst(QWidget& window) : QObject(&window), window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != &window_) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || !isWindowKey(key->keyCombination())) {
            return false;
        }
        event->ignore();  // not the box's: the shortcut goes on to the window
        return true;
    }

private:
    bool isWindowKey(QKeyCombination combination) const {
        const QKeySequence pressed(combination);
        for (const QShortcut* shortcut : window_.findChildren<QShortcut*>()) {
            if (shortcut->isEnabled() && shortcut->key() == pressed) {
                return true;
            }
        }
        for (const QAction* action : window_.findChildren<QAction*>()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                return true;
            }
        }
        return false;
    }

    QWidget& window_;
};

}  // namespace

QKeySequence MainWindow::openShowKey() {
    return QKeySequence(Qt::CTRL | Qt::Key_O);
}

QKeySequence MainWindow::enterEditorKey() {
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}

void MainWindow::installKeys() {
    pressWith(*this, *panel_->openButton(), openShowKey(),
              QCoreApplication::translate("ovax::shell::MainWindow", "打开ovx文件"));
    pressWith(*this, *panel_->enterEditorButton(), enterEditorKey(),
              QCoreApplication::translate("ovax::shell::MainWindow", "进入编辑器"));
    new WindowKeysFirst(*this);
    linkBox_->setToolTip(
        QCoreApplication::translate("ovax::shell::MainWindow", "%1（%2）")
            .arg(helpPagePath(),
                 QKeySequence(QKeySequence::HelpContents).toString(QKeySequence::NativeText)));
    // The help link takes the focus from Tab, and Enter opens the manual.
    linkBox_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    openUrl_ = [this](const QUrl& url) { return openWithDesktop(url); };
}

bool MainWindow::openWithDesktop(const QUrl& url) {
    // The desktop's opener says whether anything could show the page only by how it ends
    // ("no method available"); Qt's own call reports merely that it started. It is not
    // waited for: some openers end only when the browser does.
    auto* opener = new QProcess(this);
    connect(opener, &QProcess::finished, this, [this, opener](int code, QProcess::ExitStatus how) {
        opener->deleteLater();
        if (how != QProcess::NormalExit || code != 0) {
            tellWhereHelpIs();
        }
    });
    connect(opener, &QProcess::errorOccurred, this, [this, opener](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            opener->deleteLater();
            tellWhereHelpIs();
        }
    });
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    return true;
}

}  // namespace ovax::shell
