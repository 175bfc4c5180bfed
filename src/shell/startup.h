#pragma once
// The start-up sequence, run once the main window exists and before it is shown:
//  1 vertical placement, 2 drop target, 3 DataFolder, 4 backend library folder,
//  5 backend version, 6 plug-ins, 7 single instance, 8 FadeLock, 9 title,
//  10 file association, 11 command line; then the player's grid and Open at start-up.
// Steps 5 to 7 may end the program (exit code 0, nothing after them runs); since the
// instance lock is taken only at step 7, an early end leaves no lock behind.

#include <QString>
#include <QStringList>
#include <memory>

#include "shell/file_association.h"
#include "shell/instance_lock.h"

namespace ovax::shell {

class BackendChecks;
class MainWindow;

struct StartupEnvironment {
    QStringList arguments;  // the command line after the program's own name
    QString currentFolder;  // relative command-line paths are taken against it
    QString executablePath;
    QString dataFolder;  // DataFolder
    QString lockFolder;  // where the instance lock lives
    QString dataHome;    // where the file association is written
    // Installed where the desktop reads system data: the association is there already and
    // step 10 writes nothing.
    bool associatedBySystem = false;
    BackendChecks* checks = nullptr;
    ToolRunner runTool = runDetached;

    // The environment of this process, with its arguments (the toolkit's options taken out).
    static StartupEnvironment ofProcess(BackendChecks& checks, const QStringList& arguments);
};

enum class StartupOutcome { Running, Ended };

// Runs the sequence on window. On Running, *lock holds the instance lock (keep it for the
// life of the process); on Ended, the program ends with exit code 0.
StartupOutcome runStartup(MainWindow& window, const StartupEnvironment& env,
                          std::unique_ptr<InstanceLock>* lock);

}  // namespace ovax::shell
