// The transport's table, judged on the sound: the player is put into each of its phases
// and sent each host action; what comes out of the device must be the row the host meant,
// at the place meant, without a level that rises and falls again within the action and
// without a cut. Row 1 and row 2 are tones of their own on the left, so the sound tells the
// row; on the right both carry the same chirp, so the sound tells the place in the song.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>

#include "audio/audio_channel.h"
#include "player/heard_sound.h"
#include "player/info_group.h"
#include "player/live_control.h"
#include "player/live_harness.h"
#include "player/time_points.h"
#include "player/transport.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"

namespace ovax::player {
namespace {

using testing::DevicePump;
using testing::HeardSound;
using testing::LivePlayerTest;
using testing::playerSeconds;
using testing::RowSpec;

constexpr double kToneOne = 500;
constexpr double kToneTwo = 900;
constexpr double kFullAmplitude = 16384.0;  // half scale at volume 100
constexpr int kWindow = 882;                // 20 ms: whole periods of both tones

enum class Act { PlayPause, Stop, ChooseTwo, HostMode, Seek };
const char* actName(Act act) {
    switch (act) {
        case Act::PlayPause: return "play/pause";
        case Act::Stop: return "stop";
        case Act::ChooseTwo: return "double-click row 2";
        case Act::HostMode: return "host mode";
        case Act::Seek: return "seek";
    }
    return "?";
}

// Where in the song the row is heard once the action has landed.
enum class Place {
    None,        // silence
    FromStart,   // from its start point
    FromBefore,  // on from where it was (no restart)
    FromSeek,    // from the place the seek asked for
};
constexpr double kSeekSeconds = 1.5;  // where the seek of act() goes

// What the host should hear once the action has landed.
struct Outcome {
    int row;          // 0 = silence, else the row heard
    bool hostLevel;   // at the host volume rather than the song volume
    Place place;
};

class TransportTableTest : public LivePlayerTest {
protected:
    void SetUp() override {
        one_ = makeSong("table-one.wav", tone(kToneOne, 5));
        two_ = makeSong("table-two.wav", tone(kToneTwo, 4));
        ASSERT_FALSE(one_.isEmpty() || two_.isEmpty()) << "ffmpeg could not make the songs";
    }
    static std::string tone(double hz, int seconds) {
        const std::string wave = "0.5*sin(2*PI*" + std::to_string(static_cast<int>(hz)) + "*t)";
        return "aevalsrc=" + wave + "|" + testing::Chirp::expression() +
               ":s=44100:d=" + std::to_string(seconds);
    }
    Transport& transport() { return controller_->transport(); }

    // Row 1 loops twice with an end point at 4 s, so both pass ends can be reached by a jump
    // into its last second; fades long enough to act inside them.
    void openTable() {
        RowSpec one{one_, "2", "00:00", "00:04", "00:05", "300", "600", "20", "80"};
        RowSpec two{two_, "1", "00:00", "00:00", "00:04", "300", "600", "20", "80"};
        openShow({one, two});
    }
    void start(int row) {
        doubleClickRow(row);
        ASSERT_TRUE(waitFor([&] { return transport().phase() == Phase::Playing; }));
    }
    // Straight into the last second, at full volume, behind the transport's back.
    void intoLastSecond() { channel().setPosition(playerSeconds(3.2)); }
    bool reach(Phase phase) {
        switch (phase) {
            case Phase::Stopped:
                return true;
            case Phase::Playing:
                start(1);
                return true;
            case Phase::FadingIn:
                doubleClickRow(1);
                QTest::qWait(100);
                return transport().phase() == Phase::FadingIn;
            case Phase::Paused:
                start(1);
                QTest::qWait(300);
                transport().PlayPause();
                return settle() && transport().phase() == Phase::Paused;
            case Phase::PausingOut:
                start(1);
                QTest::qWait(300);
                transport().PlayPause();
                break;
            case Phase::StoppingOut:
                start(1);
                transport().Stop();
                break;
            case Phase::Switching:
                start(1);
                panel_->grid()->setCurrentGridCell(2, 1);
                transport().ChooseRow(2);
                waitFor([&] { return transport().phase() == Phase::Switching; });
                break;
            case Phase::Repeating:
                start(1);
                intoLastSecond();
                waitFor([&] { return transport().phase() == Phase::Repeating; });
                break;
            case Phase::FinalStopping:
                start(1);
                state().setPassesDone(1);
                channel().setPassesDone(1);  // the engine counts the passes it plays
                intoLastSecond();
                waitFor([&] { return transport().phase() == Phase::FinalStopping; });
                break;
            case Phase::Ended:
                start(1);
                state().setPassesDone(1);
                channel().setPassesDone(1);  // the engine counts the passes it plays
                intoLastSecond();
                return waitFor([&] { return transport().phase() == Phase::Ended; });
        }
        QTest::qWait(150);  // into the fade-out
        return transport().phase() == phase;
    }
    void act(Act what) {
        switch (what) {
            case Act::PlayPause:
                controller_->live().playPause();
                return;
            case Act::Stop:
                controller_->live().stop();
                return;
            case Act::ChooseTwo:
                controller_->live().startRow(2);
                return;
            case Act::HostMode:
                controller_->live().toggleHostMode();
                return;
            case Act::Seek:
                controller_->live().seekTo(kSeekSeconds * 1e6);
                return;
        }
    }

    QString one_;
    QString two_;
    std::vector<std::int16_t> heardSamples_;
};

// Levels of both tones in windows of 20 ms, and the first click.
struct Heard {
    std::vector<std::array<double, 2>> levels;
    std::string click;
};

// before: what was heard just before the action, so the judge knows where it came from.
Heard judge(const std::vector<std::int16_t>& before, const std::vector<std::int16_t>& samples) {
    HeardSound ear({kToneOne, kToneTwo}, kFullAmplitude);
    ear.add(before);
    Heard heard;
    for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        const std::vector<std::int16_t> window(samples.begin() + static_cast<std::ptrdiff_t>(at),
                                               samples.begin() +
                                                   static_cast<std::ptrdiff_t>(at + kWindow));
        const std::string click = ear.add(window);
        if (heard.click.empty()) {
            heard.click = click;
        }
        const std::vector<double> l = ear.levels(kWindow);
        heard.levels.push_back({l[0], l[1]});
    }
    return heard;
}

// A rise of more than a few percent followed by a fall of more than a few: the level went
// up and down again within one action.
std::string warble(const Heard& heard, int tone) {
    constexpr double kSlack = 4.0;
    double low = 1e9;
    double peak = -1;
    for (std::size_t i = 0; i < heard.levels.size(); ++i) {
        const double level = heard.levels[i][static_cast<std::size_t>(tone)];
        low = std::min(low, level);
        if (level > low + kSlack) {
            peak = std::max(peak, level);
        }
        if (peak >= 0 && level < peak - kSlack) {
            std::ostringstream text;
            text << "tone " << tone + 1 << " rose to " << peak << "% and fell to " << level
                 << "% at " << i * 20 << " ms";
            return text.str();
        }
    }
    return {};
}

// One cell of the table: a phase, the host's action in it, what must be heard after it.
struct Cell {
    Phase phase;
    Act act;
    Outcome expected;
};

const Outcome silence{0, false, Place::None};
const Outcome rowOne{1, false, Place::FromStart};
const Outcome rowOneOn{1, false, Place::FromBefore};
const Outcome rowOneSought{1, false, Place::FromSeek};
const Outcome rowTwo{2, false, Place::FromStart};
const Outcome rowTwoLow{2, true, Place::FromStart};
const Outcome rowOneLow{1, true, Place::FromBefore};
const Outcome rowOneAgainLow{1, true, Place::FromStart};

const Cell kCells[] = {
    {Phase::Stopped, Act::PlayPause, rowOne},
    {Phase::Stopped, Act::ChooseTwo, rowTwo},
    {Phase::Playing, Act::PlayPause, silence},
    {Phase::Playing, Act::Stop, silence},
    {Phase::Playing, Act::ChooseTwo, rowTwo},
    {Phase::Playing, Act::HostMode, rowOneLow},
    {Phase::Playing, Act::Seek, rowOneSought},
    {Phase::FadingIn, Act::PlayPause, silence},
    {Phase::FadingIn, Act::Stop, silence},
    {Phase::FadingIn, Act::ChooseTwo, rowTwo},
    {Phase::FadingIn, Act::HostMode, rowOneLow},
    {Phase::FadingIn, Act::Seek, rowOneSought},
    {Phase::Paused, Act::PlayPause, rowOneOn},
    {Phase::Paused, Act::Stop, silence},
    {Phase::Paused, Act::ChooseTwo, rowTwo},
    {Phase::Paused, Act::Seek, silence},
    {Phase::PausingOut, Act::PlayPause, rowOneOn},
    {Phase::PausingOut, Act::Stop, silence},
    {Phase::PausingOut, Act::ChooseTwo, rowTwo},
    {Phase::PausingOut, Act::Seek, silence},
    {Phase::StoppingOut, Act::PlayPause, rowOne},
    {Phase::StoppingOut, Act::Stop, silence},
    {Phase::StoppingOut, Act::ChooseTwo, rowTwo},
    {Phase::StoppingOut, Act::Seek, silence},
    {Phase::Switching, Act::PlayPause, rowTwo},
    {Phase::Switching, Act::Stop, silence},
    {Phase::Switching, Act::ChooseTwo, rowTwo},
    {Phase::Switching, Act::Seek, rowTwo},
    {Phase::Repeating, Act::PlayPause, silence},
    {Phase::Repeating, Act::Stop, silence},
    {Phase::Repeating, Act::ChooseTwo, rowTwo},
    {Phase::Repeating, Act::Seek, rowOneSought},
    {Phase::FinalStopping, Act::PlayPause, silence},
    {Phase::FinalStopping, Act::Stop, silence},
    {Phase::FinalStopping, Act::ChooseTwo, rowTwo},
    {Phase::FinalStopping, Act::Seek, rowOneSought},
    {Phase::Ended, Act::PlayPause, rowOne},
    {Phase::Ended, Act::ChooseTwo, rowTwo},
    // Host mode where no fade-in runs: the face turns, the next fade-in aims at it.
    {Phase::Stopped, Act::HostMode, silence},
    {Phase::Paused, Act::HostMode, silence},
    {Phase::PausingOut, Act::HostMode, silence},
    {Phase::StoppingOut, Act::HostMode, silence},
    {Phase::Switching, Act::HostMode, rowTwoLow},
    {Phase::Repeating, Act::HostMode, rowOneAgainLow},
    {Phase::FinalStopping, Act::HostMode, silence},
    {Phase::Ended, Act::HostMode, silence},
};

void PrintTo(const Cell& cell, std::ostream* out) {
    *out << phaseName(cell.phase) << " + " << actName(cell.act);
}

// "PausingOut_playPause": the cell's name in the test's name, so a failing cell names itself.
std::string cellName(const ::testing::TestParamInfo<Cell>& info) {
    std::string name = std::string(phaseName(info.param.phase)) + "_" + actName(info.param.act);
    std::string out;
    bool upper = false;
    for (char ch : name) {
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_') {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

class TransportCellTest : public TransportTableTest,
                          public ::testing::WithParamInterface<Cell> {};

TEST_P(TransportCellTest, IsHeardAsTheHostMeantIt) {
    const Cell& c = GetParam();
    const std::string what = std::string(phaseName(c.phase)) + " + " + actName(c.act);
    openTable();
    auto pump = std::make_unique<DevicePump>(*sink_);
    ASSERT_TRUE(reach(c.phase)) << what << ": reached " << phaseName(transport().phase());
    const double before = channel().getPosition() / 176'400.0;
    QTest::qWait(30);
    const std::vector<std::int16_t> lead = pump->take();  // judged: from the action on
    QElapsedTimer sinceAction;
    sinceAction.start();
    act(c.act);
    ASSERT_TRUE(waitFor([&] { return transport().idle(); }, 4000)) << what;
    QTest::qWait(250);  // the device's buffer, and a settled stretch to judge
    std::vector<std::int16_t> right;
    const Heard heard = judge(lead, pump->take(&right));
    const double elapsed = sinceAction.elapsed() / 1000.0;
    pump.reset();

    ASSERT_GE(heard.levels.size(), 10u) << what;
    EXPECT_EQ(heard.click, "") << what;
    for (int tone = 0; tone < 2; ++tone) {
        EXPECT_EQ(warble(heard, tone), "") << what;
    }
    const auto& last = heard.levels.back();
    const double expected = c.expected.hostLevel ? 20 : 80;
    for (int row = 1; row <= 2; ++row) {
        const double level = last[static_cast<std::size_t>(row - 1)];
        if (row == c.expected.row) {
            EXPECT_NEAR(level, expected, 3) << what << ": row " << row;
        } else {
            EXPECT_LT(level, 1) << what << ": row " << row << " is heard";
        }
    }
    // The place heard at the end: the chirp's second, no later than the song could have
    // got to since then.
    const double place = testing::Chirp::placeHeard(right, 2205);
    constexpr double kSlack = 0.08;
    switch (c.expected.place) {
        case Place::None:
            break;
        case Place::FromStart:
            EXPECT_GE(place, 0) << what << ": no place heard";
            EXPECT_LE(place, elapsed + kSlack) << what << ": not from the start point";
            break;
        case Place::FromBefore:
            EXPECT_GE(place, before - kSlack) << what << ": heard before where it was";
            EXPECT_LE(place, before + elapsed + kSlack) << what;
            break;
        case Place::FromSeek:
            EXPECT_GE(place, kSeekSeconds - kSlack) << what << ": not from the seek";
            EXPECT_LE(place, kSeekSeconds + elapsed + kSlack) << what << ": not from the seek";
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, TransportCellTest, ::testing::ValuesIn(kCells), cellName);

}  // namespace
}  // namespace ovax::player

namespace ovax::player {
namespace {

// The open button while a row plays: the host is asked first, and the default keeps the
// music; once the host says stop, the music ends with a short ramp, never a cut.
// Play during a stop's fade-out starts the row again once the fade has ended; a second
// press (the face shows Pause by then) calls that start off.
TEST_F(TransportTableTest, PlayDuringAStopsFadeOutRestartsAndASecondPressCallsItOff) {
    for (const int presses : {1, 2}) {
        openTable();
        start(1);
        QTest::qWait(200);
        transport().Stop();
        for (int i = 0; i < presses; ++i) {
            transport().PlayPause();
        }
        const bool restarts = presses == 1;
        auto pump = std::make_unique<DevicePump>(*sink_);
        ASSERT_TRUE(settle()) << presses;
        if (restarts) {
            waitFor([&] { return transport().phase() == Phase::Playing; });  // its fade-in
        }
        pump->take();
        QTest::qWait(150);
        const Heard heard = judge({}, pump->take());
        pump.reset();
        EXPECT_EQ(transport().phase(), restarts ? Phase::Playing : Phase::Stopped) << presses;
        EXPECT_EQ(state().playFace(), restarts ? PlayFace::Pause : PlayFace::Play) << presses;
        EXPECT_NEAR(heard.levels.back()[0], restarts ? 80 : 0, 3) << presses;
        controller_->loader().ResetPlayer();
    }
}

TEST_F(TransportTableTest, OpeningAnotherShowWhileARowPlaysAsksAndEndsWithoutACut) {
    openTable();
    auto pump = std::make_unique<DevicePump>(*sink_);
    start(1);
    prompts_.clear();
    prompts_.queueChoice(0);  // 继续播放
    panel_->openButton()->click();
    ASSERT_EQ(prompts_.shown().size(), 1u);
    EXPECT_TRUE(transport().sounding());
    EXPECT_EQ(panel_->grid()->gridRowCount(), 3);  // the show is still there

    QTest::qWait(100);
    const std::vector<std::int16_t> lead = pump->take();
    prompts_.queueChoice(1);  // stop and open
    prompts_.queueFile(QString());  // then the open dialog is cancelled
    panel_->openButton()->click();
    QTest::qWait(200);
    heardSamples_ = pump->take();
    const Heard heard = judge(lead, heardSamples_);
    pump.reset();
    EXPECT_EQ(prompts_.shown().size(), 3u);  // the question again, then the open dialog
    EXPECT_EQ(heard.click, "");
    // A ramp of tens of milliseconds, not the engine's 5 ms de-click: in 5 ms windows, the
    // level is seen on its way down from the song volume several times.
    HeardSound fine({kToneOne, kToneTwo}, kFullAmplitude);
    const std::vector<std::int16_t> all = [&] {
        std::vector<std::int16_t> joined = lead;
        joined.insert(joined.end(), heardSamples_.begin(), heardSamples_.end());
        return joined;
    }();
    int onTheWay = 0;
    for (std::size_t at = 0; at + 220 <= all.size(); at += 220) {
        fine.add(std::vector<std::int16_t>(all.begin() + static_cast<std::ptrdiff_t>(at),
                                           all.begin() + static_cast<std::ptrdiff_t>(at + 220)));
        const double level = fine.levels(220)[0];
        if (level >= 70) {
            onTheWay = 0;  // still up: the fall has not begun
        }
        onTheWay += level > 5 && level < 60 ? 1 : 0;
    }
    EXPECT_GE(onTheWay, 3) << "the music was cut";
    EXPECT_LT(heard.levels.back()[0], 1);
    EXPECT_FALSE(transport().sounding());
}

}  // namespace
}  // namespace ovax::player

namespace ovax::player {
namespace {

// Songs that cannot play: each is refused with a message that says why, within moments,
// and the row that plays goes on untouched. A FIFO would block an open for as long as
// nobody writes into it; the window never waits for it.
TEST_F(TransportTableTest, ASongThatCannotPlayIsRefusedAndTheMusicGoesOn) {
    const QString fifo = path("blocks.mp3");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    const QString noise = path("noise.mp3");
    {
        QFile file(noise);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(4096, '\0');
        for (int i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
        }
        file.write(bytes);
    }
    const QString empty = path("empty.wav");
    QFile(empty).open(QIODevice::WriteOnly);
    const QString folder = path("a-folder.mp3");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString file;
        QString told;  // a part of the message
    };
    const std::vector<Case> cases = {{fifo, "不是普通文件"},
                                     {noise, "不是能播放的音频"},
                                     {empty, "不是能播放的音频"},
                                     {folder, "不是普通文件"}};
    for (const Case& c : cases) {
        const std::string what = c.file.toStdString();
        RowSpec one{one_, "1", "00:00", "00:00", "00:05", "100", "100", "20", "80"};
        RowSpec bad{c.file, "1", "00:00", "00:00", "00:04", "100", "100", "20", "80"};
        openShow({one, bad});
        auto pump = std::make_unique<DevicePump>(*sink_);
        start(1);
        // Every other case in host mode: the refused choice leaves the host's face as it was.
        const bool hostMode = (&c - cases.data()) % 2 == 1;
        if (hostMode) {
            transport().toggleHostMode();
            ASSERT_TRUE(waitFor([&] { return transport().phase() == Phase::Playing; }, 3000));
        }
        prompts_.clear();
        QElapsedTimer clock;
        clock.start();
        controller_->live().startRow(2);
        ASSERT_TRUE(waitFor([&] { return !prompts_.shown().isEmpty(); }, 3000)) << what;
        EXPECT_LT(clock.elapsed(), 1500) << what;
        EXPECT_TRUE(prompts_.shown()[0].text.contains(c.told))
            << what << ": " << prompts_.shown()[0].text.toStdString();
        EXPECT_EQ(transport().phase(), Phase::Playing) << what;
        EXPECT_EQ(state().currentRow(), 1) << what;
        pump->take();
        QTest::qWait(150);
        const Heard heard = judge({}, pump->take());
        pump.reset();
        EXPECT_NEAR(heard.levels.back()[0], hostMode ? 20 : 80, 3) << what << ": the music went on";
        EXPECT_EQ(state().hostFace(), hostMode ? HostFace::On : HostFace::Off) << what;
        controller_->loader().ResetPlayer();
    }
}

}  // namespace
}  // namespace ovax::player

namespace ovax::player {
namespace {

// Actions one after the other, each landed before the next: where the host ends up.
TEST_F(TransportTableTest, ActionsInARowEndAsTheHostMeantThem) {
    struct Case {
        Phase phase;
        std::vector<Act> acts;
        int row;            // heard at the song volume at the end; 0: silence
        bool nearStart;     // heard from the start point again (a new pass, a new row)
        bool quick = false;  // the next press 40 ms after the one before, not once it landed
        double fromAtLeast = -1;  // the second of the song heard at the end, at least
    };
    const std::vector<Case> table = {
        // The chosen row is the current one once the switch is stopped: Play plays it.
        {Phase::Switching, {Act::Stop, Act::PlayPause}, 2, true},
        // A pause at a pass change taken back: the pass change goes on, the next pass plays.
        {Phase::Repeating, {Act::PlayPause, Act::PlayPause}, 1, true, true},
        // Paused at the start point of the next pass, then resumed there.
        {Phase::Repeating, {Act::PlayPause, Act::PlayPause}, 1, true},
        // ... and asked for once more: it stands paused after all.
        {Phase::Repeating, {Act::PlayPause, Act::PlayPause, Act::PlayPause}, 0, false},
        // A start after a stop, called off by a second press; a resume paused again.
        {Phase::StoppingOut, {Act::PlayPause, Act::PlayPause}, 0, false},
        {Phase::PausingOut, {Act::PlayPause, Act::PlayPause}, 0, false},
        // Paused at a pass change, then dragged elsewhere: the pause stands where the host
        // put it, and the resume plays from there.
        {Phase::Repeating, {Act::PlayPause, Act::Seek, Act::PlayPause}, 1, false, true,
         kSeekSeconds},
    };
    for (const Case& c : table) {
        std::string what = phaseName(c.phase);
        for (Act a : c.acts) {
            what += std::string(c.quick ? " + at once " : " + ") + actName(a);
        }
        openTable();
        auto pump = std::make_unique<DevicePump>(*sink_);
        ASSERT_TRUE(reach(c.phase)) << what << ": reached " << phaseName(transport().phase());
        for (Act a : c.acts) {
            act(a);
            if (c.quick) {
                QTest::qWait(40);
            } else {
                ASSERT_TRUE(waitFor([&] { return transport().idle(); }, 4000)) << what;
            }
        }
        ASSERT_TRUE(waitFor([&] { return transport().idle(); }, 4000)) << what;
        QTest::qWait(350);  // the device's buffer, and a settled stretch to judge
        std::vector<std::int16_t> right;
        const Heard heard = judge({}, pump->take(&right));
        const std::int32_t place = channel().getPosition();
        pump.reset();
        ASSERT_GE(heard.levels.size(), 5u) << what;
        const auto& last = heard.levels.back();
        for (int row = 1; row <= 2; ++row) {
            const double level = last[static_cast<std::size_t>(row - 1)];
            if (row == c.row) {
                EXPECT_NEAR(level, 80, 3) << what << ": row " << row;
            } else {
                EXPECT_LT(level, 1) << what << ": row " << row << " is heard";
            }
        }
        if (c.nearStart) {
            EXPECT_LT(place, playerSeconds(1.5)) << what << ": not from the start point";
        }
        if (c.fromAtLeast >= 0) {
            EXPECT_GE(testing::Chirp::placeHeard(right, 2205), c.fromAtLeast - 0.08)
                << what << ": heard before the place asked for";
        }
        controller_->loader().ResetPlayer();
    }
}


// The stream runs out in each sounding phase: what the end of the song does there.
struct RunOut {
    Phase phase;
    int row;         // heard at the song volume afterwards; 0: silence
    bool nearStart;  // row 1 heard again from its start point (the next pass)
    Phase after;
};

void PrintTo(const RunOut& cell, std::ostream* out) {
    *out << "the stream runs out in " << phaseName(cell.phase);
}

const RunOut kRunOuts[] = {
    {Phase::FadingIn, 1, true, Phase::Playing},     // the pass ends: the next one
    {Phase::Playing, 1, true, Phase::Playing},
    {Phase::PausingOut, 0, false, Phase::Paused},   // paused at the end
    {Phase::StoppingOut, 0, false, Phase::Stopped},  // stopped now
    {Phase::Switching, 2, false, Phase::Playing},    // the switch now
    {Phase::Repeating, 1, true, Phase::Playing},     // the repeat now
    {Phase::FinalStopping, 0, false, Phase::Ended},  // the row ends now
};

class StreamRunsOutTest : public TransportTableTest,
                          public ::testing::WithParamInterface<RunOut> {};

TEST_P(StreamRunsOutTest, EndsWhatWasUnderWayAsTheSongsEndWould) {
    const RunOut& c = GetParam();
    const std::string what = std::string("runs out in ") + phaseName(c.phase);
    openTable();
    auto pump = std::make_unique<DevicePump>(*sink_);
    ASSERT_TRUE(reach(c.phase)) << what << ": reached " << phaseName(transport().phase());
    // A tenth of a second before the end, past the mark, behind the transport's back: the
    // song ends while the fade under way goes on.
    channel().setPosition(channel().getLength() - playerSeconds(0.1));
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    // The end of the song ends what was under way at once: within its last 0.1 s and the
    // engine's news, not when a ramp's own clock would have run out.
    ASSERT_TRUE(waitFor(
        [&] { return c.nearStart ? state().passesDone() == 1 : transport().phase() != c.phase; },
        4000))
        << what;
    EXPECT_LT(sinceEnd.elapsed(), 350) << what;
    ASSERT_TRUE(waitFor([&] { return transport().idle() && transport().phase() == c.after; }, 4000))
        << what << ": " << phaseName(transport().phase());
    QTest::qWait(350);  // the device's buffer, and a settled stretch to judge
    const Heard heard = judge({}, pump->take());
    const std::int32_t place = channel().getPosition();
    pump.reset();
    // (No click check: the test songs are tones cut off at their last frame, so their end
    // is a step of its own.)
    ASSERT_GE(heard.levels.size(), 5u) << what;
    const auto& last = heard.levels.back();
    for (int row = 1; row <= 2; ++row) {
        const double level = last[static_cast<std::size_t>(row - 1)];
        if (row == c.row) {
            EXPECT_NEAR(level, 80, 3) << what << ": row " << row;
        } else {
            EXPECT_LT(level, 1) << what << ": row " << row << " is heard";
        }
    }
    if (c.nearStart) {
        EXPECT_LT(place, playerSeconds(1.5)) << what << ": not from the start point";
        EXPECT_EQ(state().passesDone(), 1) << what;
    }
}

std::string runOutName(const ::testing::TestParamInfo<RunOut>& info) {
    return phaseName(info.param.phase);
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, StreamRunsOutTest, ::testing::ValuesIn(kRunOuts), runOutName);

}  // namespace
}  // namespace ovax::player
