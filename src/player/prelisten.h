#pragma once
// Pre-listening on the dedicated tab: the host hears a row of the show on the pre-listen
// output (headphones) from its start point, at a volume of its own, while the row that
// plays goes on untouched on the main output. The P key and the grid's right-click menu
// start it for the grid's current row; P again on that row, or the menu, stops it.

#include <QObject>
#include <QString>
#include <functional>

#include "audio/audio_channel.h"

class QMenu;
class QWidget;

namespace ovax::player {

class PlayerPanel;
class ShowLoader;

// The status text for the engine's last report on the pre-listen output; empty when there
// is nothing to say.
QString prelistenReportText();

class Prelisten : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultVolume = 80;

    Prelisten(PlayerPanel& panel, ShowLoader& loader, QObject* parent = nullptr);
    ~Prelisten() override;

    // Pre-listens row n (from 1) from its start point; false, with a message saying why,
    // when there is no pre-listen output, no such row or no file to play.
    bool startRow(int number);
    // The grid's current row; the same row again stops it (the P key).
    void toggleCurrentRow();
    void stop();
    // The row heard now; 0 when nothing is pre-listened.
    int playingRow();
    int volume() const { return volume_; }
    void setVolume(int percent);  // 0..100, applied at once to a row that plays
    // The grid's right-click menu: start or stop, and the volume.
    QMenu* buildMenu(QWidget* parent);
    // Adds items of others to the grid's menu as it is built (the show check's).
    void setMenuExtension(std::function<void(QMenu*)> extend) { extendMenu_ = std::move(extend); }

signals:
    // A status line for the host.
    void message(const QString& text);

private:
    PlayerPanel& panel_;
    ShowLoader& loader_;
    audio::AudioChannel channel_{audio::OutputRole::Prelisten};
    int row_ = 0;
    int volume_ = kDefaultVolume;
    std::function<void(QMenu*)> extendMenu_;
};

}  // namespace ovax::player
