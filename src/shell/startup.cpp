#include "shell/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>

#include "audio/audio_channel.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "shell/backend_checks.h"
#include "shell/command_line.h"
#include "shell/instance_handoff.h"
#include "shell/main_window.h"
#include "shell/window_texts.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "ui/file_path.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/prompts.h"
#include "ui/texts.h"

namespace ovax::shell {
namespace {

// The alias of the show while the first frame reads it, apart from the player's own.
constexpr const char* kFirstFrameAlias = "firstframe";

// An installed program finds the association in the system's files already.
void associateShowFiles(const StartupEnvironment& env) {
    if (!env.associatedBySystem) {
        writeFileAssociation(env.dataHome, env.executablePath, env.runTool);
    }
}

QString executableName(const StartupEnvironment& env) {
    return QFileInfo(env.executablePath).fileName();
}

// The show's rows as the first frame lists them, read without changing the file: a show
// that would need a repair lists nothing until it is opened for real.
void listWithoutOpening(player::ShowLoader& loader, const QString& path) {
    storage::TableEngine& engine = storage::TableEngine::instance();
    if (!engine.open(ui::fileSystemPath(path), kFirstFrameAlias, storage::OpenMode::ReadOnly)) {
        return;
    }
    if (storage::CurrentTableIsShow()) {
        loader.FillPlayerGrid();
    }
    engine.closeAlias(kFirstFrameAlias);
}

// Clicks and keys meant for the window are dropped while it shows what the checks have not
// passed yet: nothing may play, change or ask before them.
class InputHold final : public QObject {
public:
    explicit InputHold(QWidget& window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isInput(event->type())) {
            return false;
        }
        for (QObject* o = watched; o; o = o->parent()) {
            if (o->isWidgetType()) {
                return static_cast<QWidget*>(o)->window() == &window_;
            }
        }
        return false;
    }

private:
    static bool isInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }

    QWidget& window_;
};

}  // namespace

StartupEnvironment StartupEnvironment::ofProcess(BackendChecks& checks,
                                                 const QStringList& arguments) {
    StartupEnvironment env;
    env.arguments = arguments;
    env.currentFolder = QDir::currentPath();
    env.executablePath = QCoreApplication::applicationFilePath();
    env.dataFolder = ui::DataFolder();
    env.lockFolder = InstanceLock::defaultFolder();
    env.dataHome = defaultDataHome();
    env.associatedBySystem = shell::associatedBySystem(env.executablePath, systemDataFolders());
    env.checks = &checks;
    env.handShowOver = [folder = env.lockFolder, name = executableName(env)](const QString& show) {
        return handShowToRunningCopy(show,
                                     [&] { return InstanceLock::heldElsewhere(folder, name); });
    };
    return env;
}

StartupSequence::StartupSequence(MainWindow& window, StartupEnvironment env)
    : window_(window), env_(std::move(env)) {}

StartupSequence::~StartupSequence() = default;

StartupOutcome StartupSequence::beforeShowing(std::unique_ptr<InstanceLock>* lock) {
    window_.placeVertically();       // 1
    window_.setDropTarget(true);     // 2
    QDir().mkpath(env_.dataFolder);  // 3, failures ignored
    // 4: the backend's libraries are loaded by the program itself, by the major versions it
    // was built against; there is no folder to choose.

    // 7 is taken before anything shows (the program takes it at its very start when it
    // can); its check follows the others'.
    if (!*lock && InstanceLock::acquire(env_.lockFolder, executableName(env_), lock) ==
                      InstanceLock::Result::HeldElsewhere) {
        return anotherCopyRuns(lock);
    }
    showFirstFrame();
    return StartupOutcome::Running;
}

StartupOutcome StartupSequence::anotherCopyRuns(std::unique_ptr<InstanceLock>* lock) {
    if (const auto show = showArgument(env_.arguments, env_.currentFolder);
        show && env_.handShowOver && env_.handShowOver(*show)) {
        return StartupOutcome::Ended;
    }
    if (!checksPass(lock)) {
        return StartupOutcome::Ended;
    }
    // The other copy ended in the meantime: this one goes on as usual.
    showFirstFrame();
    finished_ = true;
    finish();
    return StartupOutcome::Running;
}

StartupOutcome StartupSequence::afterShowing(std::unique_ptr<InstanceLock>* lock) {
    if (finished_) {
        return StartupOutcome::Running;
    }
    finished_ = true;
    if (!checksPass(lock)) {
        return StartupOutcome::Ended;
    }
    finish();
    return StartupOutcome::Running;
}

bool StartupSequence::checksPass(std::unique_ptr<InstanceLock>* lock) {
    ui::Prompts& prompts = ui::prompts();
    // The boxes have no owner; the window the program is leaving goes first, and so does
    // the lock, so that a copy started meanwhile need not wait for this box.
    auto end = [this, lock, &prompts](const QString& text, const QString& title, ui::Icon icon,
                                      const QString& details = QString()) {
        window_.hide();
        inputHold_.reset();
        lock->reset();
        prompts.messageWithDetails(nullptr, text, title, icon, details);
        return false;
    };
    if (env_.checks->backendVersion() != audio::EXPECTED_BACKEND_VERSION) {  // 5
        const QString why = env_.checks->loadError();
        if (!why.isEmpty()) {
            std::fprintf(stderr, "ovax-player: the audio backend cannot be loaded: %s\n",
                         why.toLocal8Bit().constData());
        }
        return end(backendVersionMessage(), texts::kVersionTitle, ui::Icon::Error,
                   why.isEmpty() ? QString() : texts::kBackendNotLoaded.arg(why));
    }
    if (!env_.checks->loadPlugins()) {  // 6
        return end(pluginsMissingMessage(), texts::kPluginsTitle, ui::Icon::Warning);
    }
    if (!*lock && InstanceLock::acquire(env_.lockFolder, executableName(env_), lock) ==
                      InstanceLock::Result::HeldElsewhere) {  // 7
        return end(texts::kSecondCopy, texts::kSecondCopyTitle, ui::Icon::Warning);
    }
    return true;
}

void StartupSequence::showFirstFrame() {
    // 8 has nothing to make: the engine carries every fade out, one at a time per stream.
    window_.setWindowTitle(ui::ProgramTitle());  // 9
    player::ShowLoader& loader = window_.player().loader();
    loader.setUpGrid();
    // 11: the rows are listed; the title names the show once it has opened for real.
    if (const auto path = showArgument(env_.arguments, env_.currentFolder)) {
        listWithoutOpening(loader, *path);
    }
    inputHold_ = std::make_unique<InputHold>(window_);
}

void StartupSequence::finish() {
    associateShowFiles(env_);  // 10
    if (env_.running) {
        env_.running();
    }
    // Open at start-up, now that it may repair the show and ask about its songs.
    player::ShowLoader& loader = window_.player().loader();
    if (const auto path = showArgument(env_.arguments, env_.currentFolder)) {
        loader.openAtStartup(*path);
    }
    if (!loader.makeShowCurrent()) {
        // What the first frame listed did not open after all.
        loader.setUpGrid();
        window_.playerPanel().grid()->setEnabled(false);
        window_.playerPanel().playPauseButton()->setEnabled(false);
    }
    inputHold_.reset();
}

StartupOutcome runStartup(MainWindow& window, const StartupEnvironment& env,
                          std::unique_ptr<InstanceLock>* lock) {
    StartupSequence sequence(window, env);
    if (sequence.beforeShowing(lock) == StartupOutcome::Ended) {
        return StartupOutcome::Ended;
    }
    return sequence.afterShowing(lock);
}

}  // namespace ovax::shell
