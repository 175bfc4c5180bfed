// A rehearsal: a seeded random walk of what a host does during an event, against the real
// main window, judged on the sound that came out. Each step fires one to three actions at
// random moments (so they land inside fades, waits and pass changes), lets things settle,
// then checks what was heard against a reference model of what the host should hear: the
// model follows the host's rules for each action (which row, playing or not, host mode,
// where a resume goes on), whatever the player shows. Also: no click anywhere, silence when
// nothing should play, no timer ticking on a freed stream, no pass number above the loop
// count. A failure prints the seed and the steps.
//
// OVAX_REHEARSAL_STEPS (default 200) and OVAX_REHEARSAL_SEED choose the walk; a long soak
// is the same test with many steps (bench/rehearsal_soak.sh).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "player/heard_sound.h"
#include "player/info_group.h"
#include "player/live_control.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "player/transport.h"
#include "shell/general_player_side.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "storage/table_engine.h"
#include "ui/go_guard.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/scripted_prompts.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"

namespace ovax::player {
namespace {

using testing::DevicePump;
using testing::HeardSound;

constexpr double kFullAmplitude = 16384.0;  // the songs' tone at volume 100
constexpr int kLevelWindow = 2205;          // 50 ms: whole periods of every tone

struct Song {
    double hz;
    double seconds;
};

// What the host should hear, by the host's rules, whatever the player shows.
struct HostModel {
    enum class Mode { Silent, Playing, Paused };
    Mode mode = Mode::Silent;
    int row = 0;          // the row that plays, or was chosen last
    bool hostOn = false;  // host mode: the music lowered to the host volume
    // A resume goes on from where the pause left the song (-1: no place to check).
    std::int64_t pausedAt = -1;
    int pausedPasses = 0;
    bool checkResume = false;
};
// One song per row; loops, points and fades chosen so that passes end, repeat and stop
// within seconds.
const Song kSongs[] = {{400, 3.0}, {600, 4.0}, {800, 3.0}, {1000, 2.5}};

int envInt(const char* name, int fallback) {
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const int parsed = value.toInt(&ok);
    return ok ? parsed : fallback;
}

class RehearsalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toUtf8());  // DataFolder and the general playlist
        ASSERT_TRUE(QDir().mkpath(ui::DataFolder()));
        audio::Backend::instance().setSink(sink_);
        for (std::size_t i = 0; i < std::size(kSongs); ++i) {
            const QString file = home_.filePath(QStringLiteral("tone%1.wav").arg(i + 1));
            ASSERT_TRUE(makeTone(file, kSongs[i])) << file.toStdString();
            files_ << file;
        }
        dropped_ = home_.filePath("dropped.wav");
        ASSERT_TRUE(makeTone(dropped_, {1200, 1.0}));
        objects_ = std::make_unique<shell::PlayerObjects>();
        window_ = std::make_unique<shell::MainWindow>(*objects_);
        general_ = std::make_unique<shell::GeneralPlayerSide>(*window_, *objects_);
        window_->show();
        window_->player().startUp();
        openShow();
        pump_ = std::make_unique<DevicePump>(*sink_);
        guardClock_.start();
        QObject::connect(&player().transport(), &Transport::phaseChanged, [this](Phase phase) {
            fired_.push_back(std::string("    the player: ") + phaseName(phase));
        });
        player().live().goGuard().setClock([this] {
            ++guardCalls_;
            return guardNow_ = guardClock_.elapsed();
        });
    }
    void TearDown() override {
        pump_.reset();
        window_->shutDown();
        general_.reset();
        window_.reset();
        objects_.reset();
        audio::Backend::instance().setSink(nullptr);
        storage::TableEngine::instance().closeAll();
        qputenv("HOME", oldHome_);
    }

    static bool makeTone(const QString& path, const Song& song) {
        // Half scale, with a short fade at the very end: a song that ends by itself ends
        // in silence, as real songs do. The left channel's tone tells the song, the right
        // channel's chirp the place in it.
        const QString wave = QStringLiteral("0.5*sin(2*PI*%1*t)").arg(song.hz);
        const QString source = QStringLiteral("aevalsrc=%1|%2:s=44100:d=%3,afade=t=out:st=%4:d=0.1")
                                   .arg(wave, QString::fromStdString(testing::Chirp::expression()))
                                   .arg(song.seconds)
                                   .arg(song.seconds - 0.1);
        const QString command =
            QStringLiteral("ffmpeg -v error -y -f lavfi -i '%1' -c:a pcm_s16le '%2'")
                .arg(source, path);
        return std::system(command.toLocal8Bit().constData()) == 0;
    }

    void openShow() {
        const QString show = home_.filePath("rehearsal.ovx");
        auto length = [](const Song& s) {
            return QString::fromStdString(
                audio::LengthText(static_cast<std::int64_t>(s.seconds * 176400)));
        };
        // segment, cue, file, duration, loops, start, end, fade-in, fade-out, host, song
        std::vector<ovax::testing::RowTexts> rows = {
            {"入场", "", files_[0], length(kSongs[0]), "3", "00:00", "00:00", "300", "500", "20",
             "80"},
            {"致辞", "", files_[1], length(kSongs[1]), "1", "00:01", "00:03", "100", "300", "30",
             "70"},
            {"敬酒", "", files_[2], length(kSongs[2]), "2", "00:00", "00:00", "500", "900", "10",
             "90"},
            {"退场", "", files_[3], length(kSongs[3]), "0", "00:00", "00:00", "200", "200", "20",
             "60"},
        };
        ASSERT_TRUE(ovax::testing::writeShow(show, rows));
        prompts_.queueFile(show);
        panel().openButton()->click();
        ASSERT_EQ(panel().grid()->gridRowCount(), 5);
    }

    PlayerPanel& panel() { return window_->playerPanel(); }
    PlayerController& player() { return window_->player(); }
    PlayerState& state() { return player().state(); }
    InfoGroup& info() { return *panel().info(); }

    // --- the host's actions ---------------------------------------------------------------
    // The host reaches the player's controls only while its tab is shown.
    void doubleClickRow(int row) {
        if (!panel().isVisible()) {
            return;
        }
        ui::Grid& grid = *panel().grid();
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }
    void clickIfEnabled(QAbstractButton* button) {
        if (button->isEnabled() && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    void seek(int value) {
        if (!panel().isVisible()) {
            return;
        }
        QSlider& slider = *panel().progressSlider();
        slider.setValue(value);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, slider.rect().center());
    }
    void spin(ui::SpinEdit* edit, int direction) {
        // Keep fades short enough for a walk of many steps, and volumes audible.
        const int value = edit->text().toInt();
        if (edit == info().fadeInEdit() || edit == info().fadeOutEdit()) {
            direction = value >= 1500 ? -1 : (value <= 0 ? 1 : direction);
        } else if (edit == info().songVolumeEdit() || edit == info().hostVolumeEdit()) {
            direction = value >= 100 ? -1 : (value <= 5 ? 1 : direction);
        } else if (edit == info().loopCountEdit()) {
            direction = value >= 4 ? -1 : (value <= 0 ? 1 : direction);
        }
        if (!panel().isVisible()) {
            return;
        }
        edit->stepBy(direction);
        const int row = state().currentRow();
        mostLoops_[row] = std::max(mostLoops_[row], state().loopCount());
    }
    void dropOnWindow() {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dropped_)});
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
            QCoreApplication::sendEvent(window_.get(), &drop);
        }
    }

    enum class Kind { Choose, PlayPause, Stop, HostMode, Seek, Drop, Other };
    struct Action {
        std::string name;
        std::function<void()> run;
        Kind kind = Kind::Other;
    };
    // Runs an action and moves the model as the host's rules say it should go.
    void perform(const Action& action);
    void act(const Action& action);
    // True when the GO guard took the start that the last action asked for.
    bool startTaken(qint64 callsBefore);
    Action randomAction(std::mt19937& random);

    // --- what was heard -----------------------------------------------------------------
    // Feeds what the device rendered to the judge; the first click is kept.
    void listen() {
        std::vector<std::int16_t> right;
        const std::string click = heard_.add(pump_->take(&right));
        if (!click.empty() && firstClick_.empty()) {
            firstClick_ = click;
        }
        recentRight_.insert(recentRight_.end(), right.begin(), right.end());
        constexpr std::size_t kKept = 8192;
        if (recentRight_.size() > kKept) {
            recentRight_.erase(recentRight_.begin(),
                               recentRight_.end() - static_cast<std::ptrdiff_t>(kKept));
        }
    }
    std::vector<std::int16_t> recentRight_;  // the chirps heard last
    // Waits until nothing changes (no fade-in running, no pass change) for long enough
    // that the last window of sound shows the settled state, then judges it.
    std::string settleAndJudge();
    std::string judgeSettled();

    QTemporaryDir home_;
    QByteArray oldHome_;
    QStringList files_;
    QString dropped_;
    ui::ScriptedPrompts prompts_;
    std::shared_ptr<audio::ManualSink> sink_ = std::make_shared<audio::ManualSink>();
    std::unique_ptr<shell::PlayerObjects> objects_;
    std::unique_ptr<shell::MainWindow> window_;
    std::unique_ptr<shell::GeneralPlayerSide> general_;
    std::unique_ptr<DevicePump> pump_;
    HeardSound heard_{{400, 600, 800, 1000, 1200}, kFullAmplitude};
    std::string firstClick_;
    std::vector<std::string> fired_;  // each action as it fired: phase before, model after
    std::map<int, int> mostLoops_;  // the highest loop count each row has had
    HostModel model_;
    // The GO guard's clock, watched: each start it weighs reads it once.
    QElapsedTimer guardClock_;
    qint64 guardCalls_ = 0;
    qint64 guardNow_ = 0;
    bool modelStarted_ = false;
    qint64 modelLastStart_ = 0;
};

bool RehearsalTest::startTaken(qint64 callsBefore) {
    if (guardCalls_ == callsBefore) {
        return false;  // the guard was not asked: the start did not come through
    }
    // The guard's own rule, on the time it read.
    if (modelStarted_ && guardNow_ - modelLastStart_ < ui::GoGuard::kWindowMs) {
        return false;
    }
    modelStarted_ = true;
    modelLastStart_ = guardNow_;
    return true;
}

const char* modeName(HostModel::Mode mode) {
    switch (mode) {
        case HostModel::Mode::Silent: return "silent";
        case HostModel::Mode::Playing: return "playing";
        case HostModel::Mode::Paused: return "paused";
    }
    return "?";
}

void RehearsalTest::perform(const Action& action) {
    const Phase before = player().transport().phase();
    const std::int64_t position = player().showChannel().getPosition();
    act(action);
    std::ostringstream line;
    line << action.name << " in " << phaseName(before) << " at byte " << position
         << " -> host hears: " << modeName(model_.mode) << " row " << model_.row;
    if (model_.pausedAt >= 0) {
        line << ", paused at " << model_.pausedAt;
    }
    fired_.push_back(line.str());
}

void RehearsalTest::act(const Action& action) {
    using Mode = HostModel::Mode;
    const Phase phase = player().transport().phase();
    // The row's own end is the one change nobody asks for: the model takes it from the
    // player, but only as an end (a row chosen after the end is still opening in Ended).
    if (model_.mode == Mode::Playing && phase == Phase::Ended &&
        !player().transport().opening()) {
        model_.mode = Mode::Silent;
    }
    // A chosen row whose song is still opening is a switch on its way, as the fade is.
    const bool switching = phase == Phase::Switching || player().transport().opening();
    const bool hostEnabled = panel().hostModeButton()->isEnabled();
    const bool stopEnabled = panel().stopButton()->isEnabled();
    const qint64 calls = guardCalls_;
    const bool visible = panel().isVisible();
    action.run();
    const bool taken = startTaken(calls);  // kept in step with the guard for every start
    if (action.kind == Kind::Drop) {
        // The general playlist measures a dropped song aside: the show row plays on, or
        // stays paused, as it was.
        return;
    }
    if (!visible) {
        return;  // the host cannot reach the player's controls
    }
    switch (action.kind) {
        case Kind::Choose:
            if (taken) {
                model_ = HostModel{Mode::Playing, panel().grid()->currentGridRow(), false};
            }
            return;
        case Kind::PlayPause: {
            // The button's face decides what a press is: the Pause face pauses; the Play
            // face starts, through the GO guard.
            const bool start = guardCalls_ != calls;
            if (!start) {
                if (model_.mode == Mode::Playing && !switching) {
                    // A row in its last fade-out just ends, as a pause would have it; a
                    // start asked for during a stop's fade-out is called off.
                    model_.mode = phase == Phase::FinalStopping || phase == Phase::StoppingOut
                                      ? Mode::Silent
                                      : Mode::Paused;
                    model_.pausedAt = -1;
                }
                return;
            }
            if (!taken || switching) {
                return;  // a start held back by the guard, or a switch on its way
            }
            const bool resume = model_.mode == Mode::Paused;
            model_.mode = Mode::Playing;
            model_.row = std::max(1, model_.row);
            model_.checkResume = resume && model_.pausedAt >= 0;
            if (!resume) {
                model_.hostOn = false;  // a fresh start, or a start again after a stop
            }
            return;
        }
        case Kind::Stop:
            if (stopEnabled) {
                model_.mode = Mode::Silent;
                model_.checkResume = false;
            }
            return;
        case Kind::HostMode:
            if (hostEnabled) {
                model_.hostOn = !model_.hostOn;
            }
            return;
        case Kind::Seek:
            model_.pausedAt = -1;  // a seek while paused moves where the resume starts
            model_.checkResume = false;
            return;
        case Kind::Drop:
        case Kind::Other:
            return;
    }
}

RehearsalTest::Action RehearsalTest::randomAction(std::mt19937& random) {
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const int row = 1 + pick(4);
    switch (pick(20)) {
        case 0:
        case 1:
        case 2:
            return {"double-click row " + std::to_string(row),
                    [this, row] { doubleClickRow(row); }, Kind::Choose};
        case 3:
        case 4:
            return {"double-click the current row", [this] {
                        const int current = state().currentRow();
                        doubleClickRow(current >= 1 ? current : 1);
                    },
                    Kind::Choose};
        case 5:
        case 6:
        case 7:
            return {"play/pause", [this] { clickIfEnabled(panel().playPauseButton()); },
                    Kind::PlayPause};
        case 8:
        case 9:
            return {"stop", [this] { clickIfEnabled(panel().stopButton()); }, Kind::Stop};
        case 10:
        case 11:
            return {"host mode", [this] { clickIfEnabled(panel().hostModeButton()); },
                    Kind::HostMode};
        case 12: {
            const int to = pick(4);
            return {"seek to " + std::to_string(to),
                    [this, to] { seek(std::min(to, panel().progressSlider()->maximum())); },
                    Kind::Seek};
        }
        case 13:
        case 14: {
            const int which = pick(5);
            const int direction = pick(2) == 0 ? -1 : 1;
            const char* names[] = {"loops", "fade-in", "fade-out", "song volume", "host volume"};
            return {std::string("spin ") + names[which] + (direction > 0 ? " up" : " down"),
                    [this, which, direction] {
                        ui::SpinEdit* edits[] = {info().loopCountEdit(), info().fadeInEdit(),
                                                 info().fadeOutEdit(), info().songVolumeEdit(),
                                                 info().hostVolumeEdit()};
                        spin(edits[which], direction);
                    }};
        }
        case 15:
            return {"switch tab", [this] {
                        window_->tabBar()->setCurrentIndex(1 - window_->tabBar()->currentIndex());
                    }};
        case 16:
            return {"drop a song on the window", [this] { dropOnWindow(); }, Kind::Drop};
        default: {
            const int ms = 100 + pick(800);
            return {"wait " + std::to_string(ms) + " ms", [ms] { QTest::qWait(ms); }};
        }
    }
}

std::string RehearsalTest::judgeSettled() {
    const int row = state().currentRow();
    for (int r = 1; r <= 4; ++r) {
        mostLoops_[r] = std::max(mostLoops_[r], r == row ? state().loopCount() : 0);
    }
    std::ostringstream problem;
    audio::AudioChannel& channel = player().showChannel();
    if (!channel.valid() &&
        (panel().progressTimer()->isActive() || panel().spectrumTimer()->isActive())) {
        problem << "a timer runs on a freed stream; ";
    }
    const int pass = info().passLabel()->text().toInt();
    if (row >= 1 && pass > std::max(1, mostLoops_[row])) {
        problem << "pass " << pass << " of at most " << mostLoops_[row] << " loops; ";
    }
    const std::vector<double> levels = heard_.levels(kLevelWindow);
    using Mode = HostModel::Mode;
    const Phase phase = player().transport().phase();
    if (model_.mode == Mode::Playing && phase == Phase::Ended) {
        model_.mode = Mode::Silent;  // the row ended by itself
    }
    const bool playing = model_.mode == Mode::Playing;
    if (playing && row != model_.row) {
        problem << "row " << row << " is the player's, the host chose row " << model_.row << "; ";
    }
    if (playing != player().transport().sounding()) {
        problem << "the host expects " << (playing ? "music" : "silence") << ", the player is "
                << phaseName(phase) << "; ";
    }
    if (playing && (state().hostFace() == HostFace::On) != model_.hostOn) {
        problem << "host mode is " << (model_.hostOn ? "on" : "off")
                << " for the host, the button shows the other face; ";
    }
    if (model_.mode == Mode::Paused && model_.pausedAt < 0) {
        model_.pausedAt = channel.getPosition();
        model_.pausedPasses = state().passesDone();
    }
    // The song's end: the stream has run out (or is in its last tenth of a second).
    const std::int64_t length = channel.getLength();
    const bool atEnd = !channel.valid() ||
                       channel.getPosition() >= length - static_cast<std::int64_t>(0.15 * 176400);
    // Where in the song the music is, as heard.
    const double place = testing::Chirp::placeHeard(recentRight_, kLevelWindow);
    const double shown = channel.getPosition() / 176400.0;
    if (playing && model_.checkResume) {
        model_.checkResume = false;
        const double pausedAt = model_.pausedAt / 176400.0;
        if (state().passesDone() == model_.pausedPasses && !atEnd && place < pausedAt - 0.2) {
            problem << "resumed at second " << place << " of the song as heard, paused at "
                    << pausedAt << "; ";
        }
    }
    if (playing && row >= 1 && !atEnd && state().songVolume() >= 5) {
        if (place < 0) {
            problem << "row " << row << " plays, no place in its song is heard; ";
        } else if (std::abs(place - shown) > 0.15) {
            problem << "second " << place << " of the song is heard, the player is at " << shown
                    << "; ";
        }
    }
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const bool current = playing && static_cast<int>(k) == row - 1;
        if (!current && levels[k] > 1.0) {
            problem << "tone " << k + 1 << " heard at " << levels[k] << "%; ";
        }
    }
    if (playing && row >= 1 && !atEnd) {
        const int song = state().songVolume();
        const int expected = model_.hostOn ? std::min(song, state().hostVolume()) : song;
        const double level = levels[static_cast<std::size_t>(row - 1)];
        if (std::abs(level - std::clamp(expected, 0, 100)) > 1.5) {
            problem << "row " << row << " heard at " << level << "%, the host expects " << expected
                    << "%; ";
        }
    }
    return problem.str();
}

std::string RehearsalTest::settleAndJudge() {
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (!QTest::qWaitFor([this] { return player().transport().idle(); }, 8000)) {
            return "a fade-in never ended";
        }
        const auto snapshot =
            std::make_tuple(state().passesDone(), state().playFace(), state().hostFace(),
                            player().showChannel().stream(), state().currentRow());
        QTest::qWait(120);  // the device's buffer and the window of sound judged
        listen();
        const auto now =
            std::make_tuple(state().passesDone(), state().playFace(), state().hostFace(),
                            player().showChannel().stream(), state().currentRow());
        if (now == snapshot && player().transport().idle()) {
            return judgeSettled();
        }
    }
    return "the player never settled";
}

TEST_F(RehearsalTest, RandomHostActionsAreHeardAsThePlayerShowsThem) {
    const int steps = envInt("OVAX_REHEARSAL_STEPS", 200);
    const unsigned seed = static_cast<unsigned>(envInt("OVAX_REHEARSAL_SEED", 20261215));
    std::mt19937 random(seed);
    std::vector<std::string> done;
    auto report = [&](const std::string& what) {
        std::ostringstream text;
        text << what << "\nseed " << seed << " (OVAX_REHEARSAL_SEED), after " << done.size()
             << " actions; the last ones:\n";
        const std::size_t from = done.size() > 40 ? done.size() - 40 : 0;
        for (std::size_t i = from; i < done.size(); ++i) {
            text << "  " << i + 1 << ": " << done[i] << "\n";
        }
        text << "as they fired:\n";
        const std::size_t first = fired_.size() > 60 ? fired_.size() - 60 : 0;
        for (std::size_t i = first; i < fired_.size(); ++i) {
            text << "  " << fired_[i] << "\n";
        }
        return text.str();
    };
    int actions = 0;
    for (int step = 1; step <= steps; ++step) {
        // One to three actions at random moments within 400 ms: later ones fire inside the
        // fades and waits of earlier ones.
        const int count = 1 + std::uniform_int_distribution<int>(0, 2)(random);
        auto pending = std::make_shared<int>(count);
        for (int i = 0; i < count; ++i) {
            const int at = std::uniform_int_distribution<int>(0, 400)(random);
            Action action = randomAction(random);
            done.push_back("step " + std::to_string(step) + " +" + std::to_string(at) + " ms " +
                           action.name);
            QTimer::singleShot(at, window_.get(), [this, action, pending] {
                perform(action);
                --*pending;
            });
        }
        actions += count;
        ASSERT_TRUE(QTest::qWaitFor([&] { return *pending == 0; }, 30000))
            << report("actions never returned");
        listen();
        const std::string problem = settleAndJudge();
        ASSERT_TRUE(problem.empty()) << report(problem);
        ASSERT_TRUE(firstClick_.empty()) << report(firstClick_);
    }
    std::cout << "rehearsal: " << steps << " steps, " << actions << " actions, "
              << heard_.framesHeard() / 44100 << " s heard, seed " << seed << "\n";
}

}  // namespace
}  // namespace ovax::player
