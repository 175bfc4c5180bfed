/*
 * Answers for whichever of two players counts at the moment and keeps the bus informed about it.
 * Reads go straight to target(); playback commands are queued with later(), which picks the target
 * when they run and then calls refresh(). The same refresh() runs on a timer, compares a new
 * snapshot with last_ and sends the differences. Announcements depend on bus_, which stays empty
 * until start() has succeeded.
 */
#include "shell/mpris_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <tuple>

#include "shell/mpris_adaptors.h"

namespace ovax::shell {
namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Ids are appended as they are, so the final slash is needed, and an id may hold only what a D-Bus
// object path allows: letters, digits, underscores and single slashes between them.
const QString kTrackRoot = QStringLiteral("/io/github/ovax/MediaPlayer/");
// The id the interface reserves for "no track".
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

QString statusName(RemoteStatus status) {
    switch (status) {
        case RemoteStatus::Playing:
            return QStringLiteral("Playing");
        case RemoteStatus::Paused:
            return QStringLiteral("Paused");
        case RemoteStatus::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

}  // namespace

MprisService::MprisService(RemoteTarget& dedicated, RemoteTarget& general, Hooks hooks,
                           QObject* parent)
    : QObject(parent),
      dedicated_(dedicated),
      general_(general),
      hooks_(std::move(hooks)),
      root_(new MprisRootAdaptor(this)),
      player_(new MprisPlayerAdaptor(this)) {
    connect(&watch_, &QTimer::timeout, this, &MprisService::refresh);
}

MprisService::~MprisService() {
    if (bus_) {
        bus_->unregisterObject(kObjectPath);
        bus_->unregisterService(kServiceName);
    }
}

// The object goes up before the name is taken, so a client that sees the name appear finds the
// object there already. If the name is refused, the object is withdrawn again.
bool MprisService::start(QDBusConnection bus) {
    if (!bus.isConnected()) {
        return false;
    }
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        return false;
    }
    if (!bus.registerService(kServiceName)) {
        bus.unregisterObject(kObjectPath);
        return false;
    }
    bus_ = bus;
    // Taken before the first tick, so refresh() compares with the real state and not with the
    // defaults of Snapshot.
    last_ = snapshot();
    watch_.start(kWatchMs);
    return true;
}

bool MprisService::startOnSessionBus() {
    return start(QDBusConnection::sessionBus());
}

// When both players sound, the dedicated one wins, being asked first. An unset generalShown counts
// as false.
RemoteTarget& MprisService::target() {
    // The player that sounds, whichever tab is shown; when neither does, the one on top.
    if (dedicated_.status() == RemoteStatus::Playing) {
        return dedicated_;
    }
    if (general_.status() == RemoteStatus::Playing) {
        return general_;
    }
    return hooks_.generalShown && hooks_.generalShown() ? general_ : dedicated_;
}

void MprisService::later(std::function<void(RemoteTarget&)> action) {
    // A call from the bus is answered at once; what it does follows from the event loop,
    // so a box it leads to (a missing song, say) never holds the caller's reply.
    QTimer::singleShot(0, this, [this, action = std::move(action)] {
        // The target is chosen here, not when the call came in, and refresh() follows so that the
        // change is announced without waiting for the timer.
        action(target());
        refresh();
    });
}

void MprisService::notifySeeked() {
    if (bus_) {
        emit player_->Seeked(target().positionUs());
    }
}

QString MprisService::trackPath(const QString& id) {
    return kTrackRoot + id;
}

QString MprisService::playbackStatus() {
    return statusName(target().status());
}

// Without a track the map holds the trackid alone. An empty album or comment is left out rather
// than sent blank, and the comment is wrapped because xesam:comment is a list of strings.
QVariantMap MprisService::metadata() {
    const std::optional<RemoteTrack> track = target().track();
    if (!track) {
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack))}};
    }
    QVariantMap map{
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(trackPath(track->id)))},
        {QStringLiteral("xesam:title"), track->title},
        {QStringLiteral("mpris:length"), qlonglong{track->lengthUs}},
    };
    if (!track->album.isEmpty()) {
        map.insert(QStringLiteral("xesam:album"), track->album);
    }
    if (!track->comment.isEmpty()) {
        map.insert(QStringLiteral("xesam:comment"), QStringList{track->comment});
    }
    return map;
}

qlonglong MprisService::position() {
    return target().positionUs();
}

double MprisService::volume() {
    return target().volume();
}

bool MprisService::canGoNext() {
    return target().canGoNext();
}

bool MprisService::canGoPrevious() {
    return target().canGoPrevious();
}

bool MprisService::canPlay() {
    return target().canPlay();
}

bool MprisService::canPause() {
    return target().canPause();
}

bool MprisService::canSeek() {
    return target().canSeek();
}

void MprisService::raise() {
    if (hooks_.raise) {
        hooks_.raise();
    }
}

void MprisService::quit() {
    if (hooks_.quit) {
        hooks_.quit();
    }
}

void MprisService::play() {
    later([](RemoteTarget& player) { player.play(); });
}

void MprisService::pause() {
    later([](RemoteTarget& player) { player.pause(); });
}

void MprisService::playPause() {
    later([](RemoteTarget& player) { player.playPause(); });
}

void MprisService::stop() {
    later([](RemoteTarget& player) { player.stop(); });
}

void MprisService::next() {
    later([](RemoteTarget& player) { player.next(); });
}

void MprisService::previous() {
    later([](RemoteTarget& player) { player.previous(); });
}

// The offset counts from the position at the time the action runs, and a jump before the start
// lands on 0: position 3000000 with offset -5000000 gives max(0, -2000000) = 0. Seeked is sent
// from here only if seekTo() returned true and reportsJumps() is false.
void MprisService::seek(qlonglong offsetUs) {
    later([this, offsetUs](RemoteTarget& player) {
        if (player.seekTo(std::max<qlonglong>(0, player.positionUs() + offsetUs)) &&
            !player.reportsJumps()) {
            notifySeeked();
        }
    });
}

// The request is checked before anything is queued, and both ends of the song count as inside:
// with lengthUs 200000000, position 200000000 passes and 200000001 is dropped.
void MprisService::setPosition(const QString& trackId, qlonglong positionUs) {
    RemoteTarget& player = target();
    const std::optional<RemoteTrack> track = player.track();
    // A stale track id (the song changed meanwhile) or a place outside the song: ignored.
    if (!track || trackPath(track->id) != trackId || positionUs < 0 ||
        positionUs > track->lengthUs) {
        return;
    }
    later([this, positionUs](RemoteTarget& player) {
        if (player.seekTo(positionUs) && !player.reportsJumps()) {
            notifySeeked();
        }
    });
}

// Other schemes are ignored. toLocalFile() also decodes the name, so a%20b in the URL reaches
// openShow as "a b". The target is not used; later() serves to put the work off.
void MprisService::openUri(const QString& uri) {
    const QUrl url(uri);
    if (url.isLocalFile() && hooks_.openShow) {
        later([this, path = url.toLocalFile()](RemoteTarget&) { hooks_.openShow(path); });
    }
}

// target() is asked once so that all fields describe the same player. The position is left out: it
// moves during playback and would make the comparisons differ at nearly every tick.
MprisService::Snapshot MprisService::snapshot() {
    RemoteTarget& player = target();
    Snapshot s;
    s.general = &player == &general_;
    s.status = player.status();
    s.track = player.track();
    s.volume = player.volume();
    s.canGoNext = player.canGoNext();
    s.canGoPrevious = player.canGoPrevious();
    s.canPlay = player.canPlay();
    s.canPause = player.canPause();
    s.canSeek = player.canSeek();
    return s;
}

// Metadata is rebuilt from the current target and not from now, so this has to follow snapshot()
// directly. A switch between the players sends it even if the two tracks compare equal.
QVariantMap MprisService::changedProperties(const Snapshot& before, const Snapshot& now) {
    QVariantMap changed;
    if (before.status != now.status) {
        changed.insert(QStringLiteral("PlaybackStatus"), statusName(now.status));
    }
    if (before.track != now.track || before.general != now.general) {
        changed.insert(QStringLiteral("Metadata"), metadata());
    }
    if (before.volume != now.volume) {
        changed.insert(QStringLiteral("Volume"), now.volume);
    }
    const std::tuple<const char*, bool, bool> flags[] = {
        {"CanGoNext", before.canGoNext, now.canGoNext},
        {"CanGoPrevious", before.canGoPrevious, now.canGoPrevious},
        {"CanPlay", before.canPlay, now.canPlay},
        {"CanPause", before.canPause, now.canPause},
        {"CanSeek", before.canSeek, now.canSeek},
    };
    for (const auto& [name, was, is] : flags) {
        if (was != is) {
            changed.insert(QString::fromLatin1(name), is);
        }
    }
    return changed;
}

void MprisService::refresh() {
    if (!bus_) {
        return;
    }
    const Snapshot now = snapshot();
    const QVariantMap changed = changedProperties(last_, now);
    // Overwritten only after the comparison; the other way round no difference would be left to
    // find.
    last_ = now;
    if (changed.isEmpty()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument names properties announced without a value; it is empty because each
    // change is sent with its value.
    signal << kPlayerInterface << changed << QStringList();
    bus_->send(signal);
}

}  // namespace ovax::shell
