#pragma once
// The play order of the general playlist: a double click starts the cursor row's song
// (stopping the dedicated player first), and 播放顺序时钟 watches the media component; when
// a song reaches its last whole second, the mode of 组合框1, read at every tick, picks what
// follows: nothing ("默认"), the next row with wrap-around to row 1 ("顺序播放"), or any
// data row ("随机播放"). Empty rows and files the component cannot open count as songs that
// end at once, so they are passed over.

#include <QObject>
#include <QString>
#include <functional>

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
};

class PlayOrder : public QObject {
    Q_OBJECT
public:
    enum Mode { kDefault = 0, kSequential = 1, kRandom = 2 };
    // After a song is started the UI waits this long before going on.
    static constexpr int kStartWaitMs = 500;
    static constexpr int kTickMs = 100;

    // stopDedicatedPlayer stops the show player at once, without a fade, into its stopped
    // state. timer is 播放顺序时钟; the play order starts it and runs Tick on it.
    PlayOrder(PlaylistGrid& grid, QComboBox& modeBox, QTimer& timer, PlayOrderMedia& media,
              std::function<void()> stopDedicatedPlayer, QObject* parent = nullptr);

    // A double click on the grid.
    void StartSelected();
    // Plays data row r and blocks the UI for kStartWaitMs.
    void PlayRow(int row);
    // Every period of 播放顺序时钟.
    void Tick();

private:
    // True when the song has reached its last whole second (or there is no song).
    bool songEnded();
    int mode() const;

    PlaylistGrid& grid_;
    QComboBox& modeBox_;
    QTimer& timer_;
    PlayOrderMedia& media_;
    std::function<void()> stopDedicatedPlayer_;
    // While a song is being opened, the component may report no media yet; a tick then
    // must not take that for the end of a song.
    bool starting_ = false;
};

}  // namespace ovax::general
