#pragma once
// The play order of the general playlist: a double click starts the cursor row's song
// (stopping the dedicated player first), and 播放顺序时钟 watches the media component; when
// a song reaches its last whole second, the mode of 组合框1, read at every tick, picks what
// follows: nothing ("默认"), the next row with wrap-around to row 1 ("顺序播放"), or any
// data row ("随机播放"). Empty rows are passed over without being played; a file the
// component cannot open ends at once. When a whole pass over the list finds nothing the
// component can open, the play order stops and says so.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <set>

#include "general/media_name_link.h"

class QComboBox;
class QTimer;

namespace ovax::general {

class MediaPlayerHost;
class PlaylistGrid;

// The operations of the general player's media component that the play order uses.
class PlayOrderMedia {
public:
    virtual ~PlayOrderMedia() = default;
    virtual void setUrl(const QString& path) = 0;
    virtual void play() = 0;
    virtual double position() = 0;  // seconds
    virtual int duration() = 0;     // whole seconds
};

// The play order's view of a MediaPlayerHost.
class HostedMedia final : public PlayOrderMedia {
public:
    explicit HostedMedia(MediaPlayerHost& host) : host_(host) {}
    void setUrl(const QString& path) override;
    void play() override;
    double position() override;
    int duration() override;

private:
    MediaPlayerHost& host_;
    MediaNameLink nameLink_;
};

class PlayOrder : public QObject {
    Q_OBJECT
public:
    enum Mode { kDefault = 0, kSequential = 1, kRandom = 2 };
    // After a song is started the UI waits this long before going on (not after a file
    // that did not open: there is nothing to wait for).
    static constexpr int kStartWaitMs = 500;
    static constexpr int kTickMs = 100;

    // stopDedicatedPlayer stops the show player at once, without a fade, into its stopped
    // state. timer is 播放顺序时钟; the play order starts it and runs Tick on it.
    PlayOrder(PlaylistGrid& grid, QComboBox& modeBox, QTimer& timer, PlayOrderMedia& media,
              std::function<void()> stopDedicatedPlayer, QObject* parent = nullptr);

    // Called when the play order stops because no row of the list can be played.
    void setNothingPlayableHandler(std::function<void()> handler) {
        nothingPlayable_ = std::move(handler);
    }
    // The UI's wait after a start; QThread::msleep unless a test makes it shorter.
    void setStartWait(std::function<void(int)> wait) { startWait_ = std::move(wait); }

    // A double click on the grid; an empty row starts nothing.
    void StartSelected();
    // Plays data row r and, when the file opened, blocks the UI for kStartWaitMs.
    void PlayRow(int row);
    // Every period of 播放顺序时钟.
    void Tick();

private:
    // True when the song has reached its last whole second (or there is no song).
    bool songEnded();
    int mode() const;
    // Sets the URL and plays; true when the component could open the file.
    bool startSong(const QString& path);
    bool hasSong(int row) const;
    // The row that follows in the current mode among the rows with a song not yet found
    // unplayable in this pass, or 0 when there is none.
    int nextRow(std::uint32_t seed) const;
    void stopForNothingPlayable();

    PlaylistGrid& grid_;
    QComboBox& modeBox_;
    QTimer& timer_;
    PlayOrderMedia& media_;
    std::function<void()> stopDedicatedPlayer_;
    std::function<void()> nothingPlayable_;
    std::function<void(int)> startWait_;
    // While a song is being opened, or a tick runs, the event loop may run and the clock
    // tick again; the component may then report no media yet, which must not be taken for
    // the end of the song just chosen, nor start a second song.
    bool busy_ = false;
    // Rows tried since the last file that opened, which did not open either.
    std::set<int> unplayable_;
    std::uint32_t ticks_ = 0;
    unsigned starts_ = 0;  // double clicks so far
};

}  // namespace ovax::general
