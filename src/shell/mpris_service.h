#pragma once
// The program on the desktop's session bus as a media player (MPRIS 2): media keys, the
// desktop's media controls, Bluetooth remotes and phone remotes find it under
// org.mpris.MediaPlayer2.ovax. The controls act on the dedicated player, or on the general
// player while its tab is shown. The state is read every kWatchMs and after every call;
// what changed is announced with PropertiesChanged.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "shell/about.h"
#include "shell/remote_target.h"

namespace ovax::shell {

class MprisRootAdaptor;
class MprisPlayerAdaptor;

class MprisService : public QObject {
    Q_OBJECT
public:
    static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.ovax");
    static inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
    static inline const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    static inline const QString kIdentity = QStringLiteral("Ovax Media Player");
    // The name of the installed .desktop file, without ".desktop": the application id.
    static inline const QString kDesktopEntry = QString::fromLatin1(about::kApplicationId);
    static constexpr int kWatchMs = 100;

    struct Hooks {
        std::function<bool()> generalShown;            // the general player's tab is on top
        std::function<void()> raise;                   // the main window to the front
        std::function<void()> quit;                    // the normal shutdown, without questions
        std::function<bool(const QString&)> openShow;  // a show file into the show player
    };

    MprisService(RemoteTarget& dedicated, RemoteTarget& general, Hooks hooks,
                 QObject* parent = nullptr);
    ~MprisService() override;

    // Puts the player on bus and takes the name; false (nothing registered) when there is
    // no bus or the name belongs to someone else.
    bool start(QDBusConnection bus);
    // start() on the session bus, quietly doing nothing where there is none.
    bool startOnSessionBus();

    // The player the controls act on now.
    RemoteTarget& target();
    // Tells the bus that the position jumped (a seek, a pass back to its start point).
    void notifySeeked();

    // Properties of the player interface, as the bus shows them.
    QString playbackStatus();
    QVariantMap metadata();
    qlonglong position();
    double volume();
    bool canGoNext();
    bool canGoPrevious();
    bool canPlay();
    bool canPause();
    bool canSeek();

    // The calls of the two interfaces.
    void raise();
    void quit();
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seek(qlonglong offsetUs);
    void setPosition(const QString& trackId, qlonglong positionUs);
    void openUri(const QString& uri);

    // The bus path of a track's id ("Row/3" becomes /io/github/ovax/MediaPlayer/Row/3).
    static QString trackPath(const QString& id);

    // Compares with what the bus was last told and announces the differences.
    void refresh();

private:
    struct Snapshot {
        bool general = false;
        RemoteStatus status = RemoteStatus::Stopped;
        std::optional<RemoteTrack> track;
        double volume = 0;
        bool canGoNext = false, canGoPrevious = false, canPlay = false, canPause = false,
             canSeek = false;
    };
    Snapshot snapshot();
    QVariantMap changedProperties(const Snapshot& before, const Snapshot& now);

    RemoteTarget& dedicated_;
    RemoteTarget& general_;
    Hooks hooks_;
    void later(std::function<void(RemoteTarget&)> action);
    MprisRootAdaptor* root_;
    MprisPlayerAdaptor* player_;
    std::optional<QDBusConnection> bus_;
    QTimer watch_;
    Snapshot last_;
};

}  // namespace ovax::shell
