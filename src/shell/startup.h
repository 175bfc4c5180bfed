#pragma once
// The start-up sequence, run once the main window exists:
//  1 vertical placement, 2 drop target, 3 DataFolder, 4 backend library folder,
//  5 backend version, 6 plug-ins, 7 single instance, 8 (the fades' lock: none is needed,
//  the engine carries the fades out), 9 title,
//  10 file association, 11 command line; then the player's grid and Open at start-up.
// Steps 5 to 7 may end the program (exit code 0, nothing after them takes effect).
//
// The program shows its window half way: steps 5 and 6 need the audio libraries, which
// take longer to load than the window takes to build, so what the first frame shows (steps
// 1 to 4, the title, the grid and the show) comes before the window is shown and
// steps 5, 6 and 10 after it, once the libraries are in. Two promises of the order hold
// all the same:
//  - The instance lock is taken before anything is shown, so of two copies the later one
//    is always refused and never shows its window; a copy that then fails its checks loses
//    the lock with its process. A later copy that names a show hands it to the running
//    copy instead and ends.
//  - Nothing changes on disk and nothing is asked before the checks have passed: the
//    first frame reads the show without repairing it, and its real opening (which may ask
//    about moved songs and repair or rewrite the file) follows the checks. Until then the
//    window takes no clicks or keys.
// The title names the show only once that real opening has taken it: while a box says
// that the show does not open, the title names none.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "shell/file_association.h"
#include "shell/instance_lock.h"

class QObject;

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
    // Another copy runs: hands it the show named on the command line; true when it took
    // the show (this copy then ends quietly). Empty: the show is not handed on.
    std::function<bool(const QString& show)> handShowOver;
    // This copy is the one that runs: called once the checks have passed, before the show
    // named on the command line is opened (and perhaps asks about its songs).
    std::function<void()> running;

    // The environment of this process, with its arguments (the toolkit's options taken out).
    static StartupEnvironment ofProcess(BackendChecks& checks, const QStringList& arguments);
};

enum class StartupOutcome { Running, Ended };

class StartupSequence {
public:
    StartupSequence(MainWindow& window, StartupEnvironment env);
    ~StartupSequence();

    // Everything up to showing the window; Ended when the program ends here (another copy
    // runs, or the checks failed). *lock may hold the instance lock already; otherwise it is
    // taken here. On Running, *lock holds it unless no lock file could be made (keep it for
    // the life of the process).
    StartupOutcome beforeShowing(std::unique_ptr<InstanceLock>* lock);
    // The rest, once the backend's libraries are loaded (it waits for them otherwise). On
    // Ended the window has been hidden and the program ends with exit code 0.
    StartupOutcome afterShowing(std::unique_ptr<InstanceLock>* lock);

private:
    StartupOutcome anotherCopyRuns(std::unique_ptr<InstanceLock>* lock);
    bool checksPass(std::unique_ptr<InstanceLock>* lock);  // steps 5 to 7
    void showFirstFrame();                                 // 8, 9, 11, the grid and the show
    void finish();                                         // 10, then the show opened for real

    MainWindow& window_;
    StartupEnvironment env_;
    std::unique_ptr<QObject> inputHold_;  // while the window shows what is not checked yet
    bool finished_ = false;
};

// The whole sequence at once, without showing the window.
StartupOutcome runStartup(MainWindow& window, const StartupEnvironment& env,
                          std::unique_ptr<InstanceLock>* lock);

}  // namespace ovax::shell
