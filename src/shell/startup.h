#pragma once
// The start-up sequence, run once the main window exists:
//  1 vertical placement, 2 drop target, 3 DataFolder, 4 backend library folder,
//  5 backend version, 6 plug-ins, 7 single instance, 8 FadeLock, 9 title,
//  10 file association, 11 command line; then the player's grid and Open at start-up.
// Steps 5 to 7 may end the program (exit code 0, nothing after them takes effect); since
// the instance lock is taken only at step 7, an early end leaves no lock behind.
//
// The program shows its window half way: steps 5 and 6 need the audio libraries, which
// take longer to load than the window takes to build, so what the first frame shows (steps
// 1 to 4, FadeLock, the title, the grid and the show) comes before the window is shown and
// steps 5 to 7 and 10 after it, once the libraries are in. Nothing that outlasts the
// process (the lock, the association) is made before the checks pass. A copy started
// while another runs sees the other's lock before it shows anything, and runs the whole
// sequence at once: the backend checks, then the warning, without a window.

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

class StartupSequence {
public:
    StartupSequence(MainWindow& window, StartupEnvironment env);

    // Everything up to showing the window; Ended when the program ends here (another copy
    // runs, or the checks failed).
    StartupOutcome beforeShowing(std::unique_ptr<InstanceLock>* lock);
    // The rest, once the backend's libraries are loaded (it waits for them otherwise). On
    // Running, *lock holds the instance lock (keep it for the life of the process); on
    // Ended the window has been hidden and the program ends with exit code 0.
    StartupOutcome afterShowing(std::unique_ptr<InstanceLock>* lock);

private:
    bool checksPass(std::unique_ptr<InstanceLock>* lock);  // steps 5 to 7
    void showFirstFrame();                                 // 8, 9, 11, the grid and the show

    MainWindow& window_;
    StartupEnvironment env_;
    bool finished_ = false;
};

// The whole sequence at once, without showing the window.
StartupOutcome runStartup(MainWindow& window, const StartupEnvironment& env,
                          std::unique_ptr<InstanceLock>* lock);

}  // namespace ovax::shell
