#pragma once
// A dedicated player with a show of short generated songs, played into the manual sink so
// that the tests hear exactly what the device would get. Volumes are measured on the
// output: the songs are a constant level of half scale, so a sample tells the gain.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/output_sink.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "ui/scripted_prompts.h"

namespace ovax::player::testing {

// One row's settings; the defaults make a short, quick row.
struct RowSpec {
    QString file;  // path of the audio file
    QString loops = QStringLiteral("1");
    QString start = QStringLiteral("00:00");
    QString end = QStringLiteral("00:00");
    QString duration = QStringLiteral("00:04");
    QString fadeIn = QStringLiteral("40");
    QString fadeOut = QStringLiteral("40");
    QString host = QStringLiteral("20");
    QString song = QStringLiteral("80");
    QString segment = QStringLiteral("新人入场");
};

// Pulls from the sink in real time on a thread of its own, like a sound card's callback;
// the last sample it heard gives the volume.
class SinkPump {
public:
    explicit SinkPump(audio::ManualSink& sink);
    ~SinkPump();
    int lastSample() const { return lastSample_.load(); }
    // The volume heard at every pull so far, in percent.
    std::vector<int> volumes() const;
    // Every frame pulled so far, interleaved.
    std::vector<std::int16_t> heard() const;

private:
    audio::ManualSink& sink_;
    std::atomic<bool> running_{true};
    std::atomic<int> lastSample_{0};
    mutable std::mutex mutex_;
    std::vector<int> volumes_;
    std::vector<std::int16_t> heard_;
    std::thread thread_;
};

class LivePlayerTest : public ::testing::Test {
protected:
    LivePlayerTest();
    ~LivePlayerTest() override;

    // A 4-second song at a constant half-scale level, made once per test program.
    static QString levelSong();
    // A 4-second sweep, for the spectrum.
    static QString sweepSong();
    // A WAV song from an ffmpeg lavfi source; "" when ffmpeg failed.
    static QString makeSong(const std::string& name, const std::string& source);

    // Writes a show with these rows, opens it with the open button.
    void openShow(const std::vector<RowSpec>& rows);
    // Double-clicks row r of the player grid, as the host would, and clicks a button; both
    // then wait until what the action set going has landed (the song opened, a fade-out
    // ended): a fade-in may still be rising.
    void doubleClickRow(int r);
    void click(QAbstractButton* button);
    // Waits until no song is being opened and no fade-out runs; false on time-out.
    bool settle(int ms = 3000);

    // The volume the device hears now, in percent. Without the pump it pulls a few
    // milliseconds of sound, enough for the engine's ramp to settle.
    int heardVolume();
    // Plays on (pulling from the sink) until the stream position reaches bytes.
    bool playUntil(std::int32_t bytes);
    // Lets events run until pred holds (at most ms); false on time-out. Without the pump,
    // the wait plays the sink in real time meanwhile.
    static bool waitFor(const std::function<bool()>& pred, int ms = 3000);
    // Waits until the device hears volume (at most ms).
    bool waitForVolume(int volume, int ms = 3000);

    void startPump();
    void stopPump();

    // The GO guard's clock: every read is a second after the one before, so the tests of
    // the transport never meet the guard; the guard's own tests set times of their own.
    void setGuardTime(qint64 ms);

    PlayerState& state() { return controller_->state(); }
    audio::AudioChannel& channel() { return controller_->showChannel(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    ui::ScriptedPrompts prompts_;
    std::shared_ptr<audio::ManualSink> sink_ = std::make_shared<audio::ManualSink>();
    std::unique_ptr<SinkPump> pump_;
    std::unique_ptr<PlayerPanel> panel_;
    std::unique_ptr<PlayerController> controller_;
    qint64 guardClockMs_ = 0;
    bool guardClockSteps_ = true;
};

// The volume in percent that a sample of the level song stands for.
int volumeOf(int sample);

// Bytes of the stream at whole seconds counted the player's way.
std::int32_t playerSeconds(double seconds);

}  // namespace ovax::player::testing
