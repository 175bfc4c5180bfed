#include "shell/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "audio/audio_channel.h"
#include "player/player_controller.h"
#include "shell/backend_checks.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/window_texts.h"
#include "ui/prompts.h"
#include "ui/texts.h"

namespace ovax::shell {
namespace {

// An installed program finds the association in the system's files already.
void associateShowFiles(const StartupEnvironment& env) {
    if (!env.associatedBySystem) {
        writeFileAssociation(env.dataHome, env.executablePath, env.runTool);
    }
}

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
    return env;
}

StartupSequence::StartupSequence(MainWindow& window, StartupEnvironment env)
    : window_(window), env_(std::move(env)) {}

StartupOutcome StartupSequence::beforeShowing(std::unique_ptr<InstanceLock>* lock) {
    window_.placeVertically();       // 1
    window_.setDropTarget(true);     // 2
    QDir().mkpath(env_.dataFolder);  // 3, failures ignored
    // 4: the backend's libraries are loaded by the program itself, by the major versions it
    // was built against; there is no folder to choose.

    if (InstanceLock::heldElsewhere(env_.lockFolder, QFileInfo(env_.executablePath).fileName())) {
        if (!checksPass(lock)) {
            return StartupOutcome::Ended;
        }
        // The other copy ended in the meantime: this one goes on as usual.
        showFirstFrame();
        associateShowFiles(env_);  // 10
        finished_ = true;
        return StartupOutcome::Running;
    }
    showFirstFrame();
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
    associateShowFiles(env_);  // 10
    return StartupOutcome::Running;
}

bool StartupSequence::checksPass(std::unique_ptr<InstanceLock>* lock) {
    ui::Prompts& prompts = ui::prompts();
    // The boxes have no owner; the window the program is leaving goes first.
    auto end = [this, &prompts](const QString& text, const QString& title, ui::Icon icon) {
        window_.hide();
        prompts.message(nullptr, text, title, icon);
        return false;
    };
    if (env_.checks->backendVersion() != audio::EXPECTED_BACKEND_VERSION) {  // 5
        return end(backendVersionMessage(), texts::kVersionTitle, ui::Icon::Error);
    }
    if (!env_.checks->loadPlugins()) {  // 6
        return end(pluginsMissingMessage(), texts::kPluginsTitle, ui::Icon::Warning);
    }
    const QString executableName = QFileInfo(env_.executablePath).fileName();  // 7
    if (InstanceLock::acquire(env_.lockFolder, executableName, lock) ==
        InstanceLock::Result::HeldElsewhere) {
        return end(texts::kSecondCopy, texts::kSecondCopyTitle, ui::Icon::Warning);
    }
    return true;
}

void StartupSequence::showFirstFrame() {
    window_.player().setFadeLock(std::make_shared<player::FadeLock>());        // 8
    window_.setWindowTitle(ui::ProgramTitle());                                // 9
    if (const auto path = showArgument(env_.arguments, env_.currentFolder)) {  // 11
        window_.setWindowTitle(ui::ProgramTitle() + *path);
    }
    window_.player().startUp();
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
