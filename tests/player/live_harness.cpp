/*
 * Drives a real player panel and controller from tests while a manual sink stands in for the sound
 * card. The fixture installs the sink and builds the player; helpers then open a show, press
 * buttons and measure the output. Sound moves on only when something pulls the sink: the pump's
 * thread, a wait, or a direct pull. The file-level idleSink tells the static waitFor whether it
 * must do the pulling, so it has to be null while a pump runs.
 */
#include "player/live_harness.h"

#include "player/transport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <cmath>

#include "audio/audio_channel.h"
#include "audio/audio_fixtures.h"
#include "audio/backend.h"
#include "player/live_control.h"
#include "player/transport.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

namespace ovax::player::testing {
namespace {

constexpr double kHalfScale = 16384.0;  // a sample of the level song at volume 100

// The sink of the test running, when nothing else pulls from it.
audio::ManualSink* idleSink = nullptr;

audio::testing::FixtureDir& fixtures() {
    static audio::testing::FixtureDir dir;
    return dir;
}

}  // namespace

// Rounds to the nearest percent and ignores the sign: 13107 gives 79.998, so 80.
int volumeOf(int sample) {
    return static_cast<int>(std::lround(std::abs(sample) * 100.0 / kHalfScale));
}

std::int32_t playerSeconds(double seconds) {
    return static_cast<std::int32_t>(seconds * audio::BYTES_PER_SECOND);
}

SinkPump::SinkPump(audio::ManualSink& sink) : sink_(sink) {
    thread_ = std::thread([this] {
        constexpr int kFrames = 441;  // 10 ms
        // Each deadline is counted from the one before, not from the wake-up, so a late wake-up
        // does not slow the average rate.
        auto next = std::chrono::steady_clock::now();
        while (running_.load()) {
            const auto pcm = sink_.pull(kFrames);
            // Samples are interleaved in pairs, so size - 2 is the first channel of the newest
            // frame.
            lastSample_.store(pcm[pcm.size() - 2]);
            {
                std::lock_guard lock(mutex_);
                volumes_.push_back(volumeOf(pcm[pcm.size() - 2]));
                heard_.insert(heard_.end(), pcm.begin(), pcm.end());
            }
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
}

std::vector<int> SinkPump::volumes() const {
    std::lock_guard lock(mutex_);
    return volumes_;
}

std::vector<std::int16_t> SinkPump::heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

SinkPump::~SinkPump() {
    // The flag must drop before the join, or the loop would never end and the join would hang.
    running_.store(false);
    thread_.join();
}

LivePlayerTest::LivePlayerTest() {
    audio::Backend::instance().setSink(sink_);
    panel_ = std::make_unique<PlayerPanel>();
    controller_ =
        std::make_unique<PlayerController>(*panel_, std::make_shared<audio::AudioChannel>());
    controller_->startUp();
    // The first read gives 1000, the next 2000; after setGuardTime every read gives the set time
    // until it is called again.
    controller_->live().goGuard().setClock(
        [this] { return guardClockSteps_ ? guardClockMs_ += 1000 : guardClockMs_; });
    panel_->resize(PlayerPanel::kDefaultSize);  // as in the main window at its default size
    panel_->show();
    idleSink = sink_.get();
}

void LivePlayerTest::startPump() {
    // Cleared before the thread starts, so that waitFor does not pull the same sink alongside it.
    idleSink = nullptr;
    pump_ = std::make_unique<SinkPump>(*sink_);
}

void LivePlayerTest::stopPump() {
    pump_.reset();
    idleSink = sink_.get();
}

void LivePlayerTest::setGuardTime(qint64 ms) {
    guardClockSteps_ = false;
    guardClockMs_ = ms;
}

LivePlayerTest::~LivePlayerTest() {
    // Pulling ends first, then the controller goes before the panel it was built on. The backend
    // is freed before its sink is taken away.
    idleSink = nullptr;
    pump_.reset();
    controller_->shutDown();
    controller_.reset();
    panel_.reset();
    audio::AudioChannel().freeBackend();
    audio::Backend::instance().setSink(nullptr);
    storage::TableEngine::instance().closeAll();
}

QString LivePlayerTest::makeSong(const std::string& name, const std::string& source) {
    return QString::fromStdString(fixtures().make(name, source, "-ac 2 -c:a pcm_s16le"));
}

QString LivePlayerTest::levelSong() {
    // The static keeps the first result, even an empty one. An amplitude of 0.5 is 16384 in 16-bit
    // samples, the level volumeOf counts as 100.
    static const QString made = QString::fromStdString(
        fixtures().make("level.wav", "aevalsrc=0.5|0.5:s=44100:d=4", "-c:a pcm_s16le"));
    return made;
}

QString LivePlayerTest::sweepSong() {
    static const QString made = QString::fromStdString(
        fixtures().make("sweep.wav", audio::testing::kChirp, "-ac 2 -c:a pcm_s16le"));
    return made;
}

void LivePlayerTest::openShow(const std::vector<RowSpec>& rows) {
    std::vector<ovax::testing::RowTexts> texts;
    for (const RowSpec& r : rows) {
        texts.push_back({r.segment, QStringLiteral("提示"), r.file, r.duration, r.loops, r.start,
                         r.end, r.fadeIn, r.fadeOut, r.host, r.song});
    }
    const QString file = path(QStringLiteral("show.ovx"));
    ASSERT_TRUE(ovax::testing::writeShow(file, texts));
    // The answer is queued before the click, because the click is what asks for the file.
    prompts_.queueFile(file);
    panel_->openButton()->click();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(panel_->grid()->gridRowCount(), static_cast<int>(rows.size()) + 1);
}

void LivePlayerTest::doubleClickRow(int r) {
    ui::Grid& grid = *panel_->grid();
    // r counts from 1 and model rows from 0, so row 2 is model row 1.
    const QRect cell = grid.visualRect(grid.model()->index(r - 1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    settle();
}

void LivePlayerTest::click(QAbstractButton* button) {
    button->click();
    settle();
}

bool LivePlayerTest::settle(int ms) {
    const Transport& transport = controller_->transport();
    return waitFor(
        [&] {
            switch (transport.phase()) {
                case Phase::PausingOut:
                case Phase::StoppingOut:
                case Phase::Switching:
                case Phase::Repeating:
                case Phase::FinalStopping:
                    return false;
                default:
                    return !transport.opening();
            }
        },
        ms);
}

int LivePlayerTest::heardVolume() {
    // With the pump, 30 ms covers about three pulls, so the sample is newer than the call. Without
    // it, reading plays 512 frames, about 12 ms, and so moves the song on.
    if (pump_) {
        QTest::qWait(30);
        return volumeOf(pump_->lastSample());
    }
    const auto pcm = sink_->pull(512);
    return volumeOf(pcm[pcm.size() - 2]);
}

bool LivePlayerTest::playUntil(std::int32_t bytes) {
    // Gives up after 2000 pulls of 256 frames, about 11.6 s of sound. The loop runs no Qt events
    // itself, so timers wait until it returns.
    for (int guard = 0; guard < 2000; ++guard) {
        if (channel().getPosition() >= bytes) {
            return true;
        }
        sink_->pull(256);
    }
    return false;
}

bool LivePlayerTest::waitFor(const std::function<bool()>& pred, int ms) {
    if (idleSink == nullptr || idleSink->realTime()) {
        return QTest::qWaitFor(pred, ms);  // a pump plays it like a device
    }
    // Nothing plays the sink: the wait plays it in real time, as a sound card would, so
    // that the fades and passes the engine carries out move on while the test waits.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(ms);
    auto played = start;
    for (;;) {
        if (pred()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // Only whole frames are pulled, and played advances by just their time, so the rest
        // carries over: 3000 µs gives 132 frames, or 2993 µs, leaving 7 µs for the next round.
        const auto frames = std::chrono::duration_cast<std::chrono::microseconds>(now - played)
                                .count() * 441 / 10000;
        if (frames > 0) {
            idleSink->pull(static_cast<int>(frames));
            played += std::chrono::microseconds(frames * 10000 / 441);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QTest::qSleep(1);
    }
}

bool LivePlayerTest::waitForVolume(int volume, int ms) {
    // The match is exact, so a ramp merely passing through the volume also satisfies it. Without
    // the pump, each look plays 512 frames on top of the real-time pulling.
    return waitFor([&] { return heardVolume() == volume; }, ms);
}

}  // namespace ovax::player::testing
