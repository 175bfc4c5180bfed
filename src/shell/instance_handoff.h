#pragma once
// A second start that names a show hands the show to the copy that runs, over the session
// bus, and ends; the running copy raises its window and opens the show as its open button
// would. (A second start without a show is refused with the usual warning.)
//
// On the bus: the name is the application id, the object kObjectPath, and its interface
// kInterface has one method, OpenShow(s path) -> b taken. The running copy takes the name
// once its start-up checks have passed; it answers at once and opens the show as soon as
// nothing else is under way (its start-up, a dialog, the editor).

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace ovax::shell {

class MainWindow;

inline constexpr int kHandOverWaitMs = 10000;

// The second copy's side: hands show to the running copy, waiting up to waitMs for it to
// take its name on the bus while otherCopyRuns() says it still runs. True when the running
// copy took the show.
bool handShowToRunningCopy(const QString& show, const std::function<bool()>& otherCopyRuns,
                           QDBusConnection bus = QDBusConnection::sessionBus(),
                           int waitMs = kHandOverWaitMs);

// The running copy's side.
class ShowHandoff final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.ovax.MediaPlayer.Handoff")
public:
    static const QString kObjectPath;
    static const QString kInterface;
    static QString serviceName();  // the application id

    explicit ShowHandoff(MainWindow& window);
    ~ShowHandoff() override;

    // Takes the name on bus; false where there is none or another holds it.
    bool start(QDBusConnection bus = QDBusConnection::sessionBus());
    // The program's own start-up is over: shows handed over from now on are opened.
    void startUpDone();

public Q_SLOTS:
    // Raises the window and opens path once the program is free to; false for a path that
    // is not absolute.
    Q_SCRIPTABLE bool OpenShow(const QString& path);

private:
    void raise();
    void openWhenFree();
    // Asks first while a row plays (the default keeps it playing); true to open.
    bool mayStopPlaying(const QString& path);

    MainWindow& window_;
    QString pending_;
    QTimer retry_;
    bool startUpDone_ = false;
    bool opening_ = false;
    QDBusConnection bus_{QString()};
    bool registered_ = false;
};

}  // namespace ovax::shell
