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

StartupOutcome runStartup(MainWindow& window, const StartupEnvironment& env,
                          std::unique_ptr<InstanceLock>* lock) {
    ui::Prompts& prompts = ui::prompts();

    window.placeVertically();       // 1
    window.setDropTarget(true);     // 2
    QDir().mkpath(env.dataFolder);  // 3, failures ignored
    // 4: the backend's libraries are linked into the program; there is no folder to choose.

    if (env.checks->backendVersion() != audio::EXPECTED_BACKEND_VERSION) {  // 5
        prompts.message(nullptr, backendVersionMessage(), texts::kVersionTitle, ui::Icon::Error);
        return StartupOutcome::Ended;
    }
    if (!env.checks->loadPlugins()) {  // 6
        prompts.message(nullptr, pluginsMissingMessage(), texts::kPluginsTitle, ui::Icon::Warning);
        return StartupOutcome::Ended;
    }
    const QString executableName = QFileInfo(env.executablePath).fileName();  // 7
    if (InstanceLock::acquire(env.lockFolder, executableName, lock) ==
        InstanceLock::Result::HeldElsewhere) {
        prompts.message(nullptr, texts::kSecondCopy, texts::kSecondCopyTitle, ui::Icon::Warning);
        return StartupOutcome::Ended;
    }
    window.player().setFadeLock(std::make_shared<player::FadeLock>());       // 8
    window.setWindowTitle(ui::ProgramTitle());                               // 9
    associateShowFiles(env);                                                 // 10
    if (const auto path = showArgument(env.arguments, env.currentFolder)) {  // 11
        window.setWindowTitle(ui::ProgramTitle() + *path);
    }

    window.player().startUp();
    return StartupOutcome::Running;
}

}  // namespace ovax::shell
