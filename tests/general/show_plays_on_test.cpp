// A show row plays while the host fills the general playlist: whatever the general tab
// measures or loads (songs dropped one or several at a time, a folder whose WMA is measured
// twice, files that do not open, video and MIDI that the media component measures, files
// chosen with 添加文件…, the saved list read back), the row plays on, heard without a break,
// at its place, on the device it started on. Only a general song that starts stops it.
// Played into the manual sink, pulled like a sound card, so the test hears what the device
// gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sstream>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/output_sink.h"
#include "general/general_player.h"
#include "general/media_fixtures.h"
#include "general/playlist_grid.h"
#include "player/heard_sound.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "shell/general_player_side.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/scripted_prompts.h"

namespace ovax::general {
namespace {

using player::testing::DevicePump;
using player::testing::HeardSound;

constexpr double kShowTone = 500.0;                    // Hz, the show row's song
constexpr double kFullAmplitude = 16384.0;             // its tone at volume 100 (half scale)
constexpr int kWindow = 2205;                          // 50 ms: whole periods of the tone
constexpr double kStreamBytesPerSecond = 44100.0 * 4;  // 16-bit stereo frames

class ShowUnderGeneralTab;

// What the host does on the general tab, and the playlist's rows afterwards ("name
// duration", in any order).
struct Case {
    const char* name;
    std::function<void(ShowUnderGeneralTab&)> act;
    QStringList rows;
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ShowUnderGeneralTab : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        const QString d = dir_->path();
        ASSERT_TRUE(QDir().mkpath(d + "/folder"));
        using testing::makeMedia;
        ASSERT_TRUE(makeMedia(d + "/show.wav",
                              "aevalsrc=0.5*sin(2*PI*500*t)|0.5*sin(2*PI*500*t):s=44100:d=20"));
        for (const char* name : {"/a.mp3", "/b.mp3", "/c.mp3", "/folder/a.mp3"}) {
            ASSERT_TRUE(makeMedia(d + name, "sine=frequency=700:sample_rate=44100:duration=2.5"));
        }
        for (const char* name : {"/song.wma", "/folder/song.wma"}) {
            ASSERT_TRUE(makeMedia(d + name, "sine=frequency=900:sample_rate=44100:duration=2.5"));
        }
        ASSERT_TRUE(makeMedia(d + "/clip.avi", "testsrc=size=64x48:rate=10:duration=2.5",
                              {"-f", "lavfi", "-i", "sine=frequency=300:duration=2.5"}));
        ASSERT_FALSE(testing::makeMidi(d + "/tune.mid", 3.5).isEmpty());
        ASSERT_TRUE(QFile::copy(d + "/tune.mid", d + "/folder/tune.mid"));
        QFile junk(d + "/junk.mp3");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a song at all, only words");
        junk.close();
        ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/fifo.mp3").constData(), 0600), 0);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static QString path(const QString& name) { return dir_->filePath(name); }

    void SetUp() override {
        audio::Backend::instance().setSink(sink_);
        QFile::remove(GeneralPlayer::playlistPath());
        objects_ = std::make_unique<shell::PlayerObjects>();
        window_ = std::make_unique<shell::MainWindow>(*objects_);
        side_ = std::make_unique<shell::GeneralPlayerSide>(*window_, *objects_);
        window_->show();
        pump_ = std::make_unique<DevicePump>(*sink_);
        playShowRow();
    }
    void TearDown() override {
        pump_.reset();
        window_->shutDown();
        side_.reset();
        window_.reset();
        objects_.reset();
        audio::Backend::instance().setSink(nullptr);
        storage::TableEngine::instance().closeAll();
    }

    GeneralPlayer& general() { return side_->player(); }
    PlaylistGrid& grid() { return *general().grid(); }
    player::PlayerController& player() { return window_->player(); }
    audio::AudioChannel& show() { return objects_->showChannel(); }
    ui::ScriptedPrompts& prompts() { return prompts_; }
    void showTab(int index) { window_->tabBar()->setCurrentIndex(index); }

    // Plays a one-row show at volume 100 and waits until its fade-in is heard to its end.
    void playShowRow() {
        const QString file = path("show.ovx");
        // segment, cue, file, duration, loops, start, end, fade-in, fade-out, host, song
        ASSERT_TRUE(
            ovax::testing::writeShow(file, {{"入场", "", path("show.wav"), "00:19", "1", "00:00",
                                             "00:00", "100", "100", "30", "100"}}));
        prompts_.queueFile(file);
        player::PlayerPanel& panel = window_->playerPanel();
        panel.openButton()->click();
        ASSERT_EQ(panel.grid()->gridRowCount(), 2);
        const QRect cell = panel.grid()->visualRect(panel.grid()->model()->index(0, 1));
        QTest::mouseClick(panel.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(panel.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000 && !(heardLevel() > 95.0)) {
            QTest::qWait(50);
        }
        ASSERT_GT(heardLevel(), 95.0) << "the show row was never heard at its volume";
    }

    // Feeds what the device played since the last call to the ear, 50 ms at a time; says
    // what was wrong with it: a click, or a window where the row was not heard at its volume.
    std::string listen(bool showSounds = true) {
        const std::vector<std::int16_t> taken = pump_->take();
        unheard_.insert(unheard_.end(), taken.begin(), taken.end());
        std::ostringstream problems;
        std::size_t at = 0;
        for (; at + kWindow <= unheard_.size(); at += kWindow) {
            const std::vector<std::int16_t> window(unheard_.begin() + at,
                                                   unheard_.begin() + at + kWindow);
            const std::string click = heard_.add(window);
            if (!click.empty() && problems.tellp() == 0) {
                problems << click << "; ";
            }
            lastLevel_ = heard_.levels(kWindow)[0];
            if (showSounds && (lastLevel_ < 95.0 || lastLevel_ > 105.0) && !gapSeen_) {
                gapSeen_ = true;
                problems << "the row heard at " << lastLevel_ << "% after "
                         << heard_.framesHeard() / 44100.0 << " s; ";
            }
        }
        unheard_.erase(unheard_.begin(), unheard_.begin() + at);
        return problems.str();
    }
    double heardLevel() {
        listen(false);
        return lastLevel_;
    }

protected:
    static std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<audio::ManualSink> sink_ = std::make_shared<audio::ManualSink>();
    ui::ScriptedPrompts prompts_;
    std::unique_ptr<shell::PlayerObjects> objects_;
    std::unique_ptr<shell::MainWindow> window_;
    std::unique_ptr<shell::GeneralPlayerSide> side_;
    std::unique_ptr<DevicePump> pump_;
    HeardSound heard_{{kShowTone}, kFullAmplitude};
    std::vector<std::int16_t> unheard_;  // less than a window, kept for the next
    double lastLevel_ = 0.0;
    bool gapSeen_ = false;
};

std::unique_ptr<QTemporaryDir> ShowUnderGeneralTab::dir_;

class ShowPlaysOnTest : public ShowUnderGeneralTab, public ::testing::WithParamInterface<Case> {};

QStringList playlistRows(PlaylistGrid& grid) {
    QStringList rows;
    for (int r = 1; r <= grid.lastFilledRow(); ++r) {
        rows << grid.cellText(r, kColumnName) + " " + grid.cellText(r, kColumnDuration);
    }
    rows.sort();
    return rows;
}

void drop(ShowUnderGeneralTab& t, const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) {
        paths << ShowUnderGeneralTab::path(name);
    }
    t.general().filesDropped(paths);
}

// The show stops when a general song starts, and is heard to stop.
TEST_F(ShowUnderGeneralTab, StopsWhenAGeneralSongStarts) {
    showTab(1);
    drop(*this, {"a.mp3", "b.mp3"});
    QTest::qWait(100);
    EXPECT_EQ(listen(), "");
    ASSERT_TRUE(show().playing());
    const QRect cell = grid().visualRect(grid().model()->index(0, kColumnName));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(show().playing());
    EXPECT_EQ(player().state().playFace(), player::PlayFace::Play);
    EXPECT_TRUE(window_->playOrderTimer()->isActive());
    QTest::qWait(100);
    EXPECT_LT(heardLevel(), 1.0);
}

TEST_P(ShowPlaysOnTest, WhateverTheGeneralTabMeasuresOrLoads) {
    const Case& c = GetParam();
    showTab(1);
    QTest::qWait(300);  // the row plays on under the general tab
    std::string problems = listen();
    const std::uint32_t handle = show().stream();
    const int opened = sink_->timesOpened();
    const std::int64_t before = show().getPosition();
    QElapsedTimer clock;
    clock.start();

    c.act(*this);
    problems += listen();
    QTest::qWait(300);
    problems += listen();

    EXPECT_EQ(problems, "");
    EXPECT_EQ(playlistRows(grid()), c.rows);
    EXPECT_EQ(show().stream(), handle);
    EXPECT_TRUE(show().valid());
    EXPECT_TRUE(show().playing());
    EXPECT_EQ(player().transport().phase(), player::Phase::Playing);
    EXPECT_EQ(player().state().playFace(), player::PlayFace::Pause);
    EXPECT_TRUE(window_->playerPanel().stopButton()->isEnabled());
    EXPECT_TRUE(sink_->isOpen());
    EXPECT_EQ(sink_->timesOpened(), opened) << "the device was closed and opened again";
    // At its place: on from where it was by the time that went by, never back to a start.
    const double moved = double(show().getPosition() - before) / kStreamBytesPerSecond;
    const double elapsed = clock.elapsed() / 1000.0;
    EXPECT_NEAR(moved, elapsed, 0.25);
}

// 2.5 s: 00:02 by the engine's 177780 bytes a second and by the media component's whole
// seconds alike, well clear of either's rounding.
const QString k2s = QStringLiteral(" 00:02");

const Case kCases[] = {
    Case{"OneMp3OnTheCursorRow",
         [](ShowUnderGeneralTab& t) {
             t.grid().setCursor(1, kColumnName);
             drop(t, {"a.mp3"});
         },
         {"a.mp3" + k2s}},
    Case{"ThreeMp3s",
         [](ShowUnderGeneralTab& t) {
             drop(t, {"a.mp3", "b.mp3", "c.mp3"});
         },
         {"a.mp3" + k2s, "b.mp3" + k2s, "c.mp3" + k2s}},
    // Every file by the media component, the WMA then again by the engine.
    Case{"AFolderWithAWmaMeasuredTwice",
         [](ShowUnderGeneralTab& t) {
             t.general().filesDropped({ShowUnderGeneralTab::path("folder")});
         },
         {"a.mp3" + k2s, "song.wma" + k2s, "tune.mid 00:03"}},
    Case{"AWmaDroppedAgainAndAgain",
         [](ShowUnderGeneralTab& t) {
             t.grid().setCursor(1, kColumnName);
             drop(t, {"song.wma"});
             drop(t, {"song.wma"});
             drop(t, {"song.wma", "a.mp3"});
         },
         {"a.mp3" + k2s, "song.wma" + k2s, "song.wma" + k2s}},
    Case{"SongsThatDoNotOpen",
         [](ShowUnderGeneralTab& t) {
             drop(t, {"junk.mp3", "gone.mp3", "fifo.mp3"});
         },
         {"fifo.mp3 00:00", "gone.mp3 00:00", "junk.mp3 00:00"}},
    Case{"VideoAndMidiByTheMediaComponent",
         [](ShowUnderGeneralTab& t) {
             drop(t, {"clip.avi", "tune.mid"});
         },
         {"clip.avi" + k2s, "tune.mid 00:03"}},
    Case{"FilesChosenWithAddFiles",
         [](ShowUnderGeneralTab& t) {
             t.prompts().queueFiles(
                 {ShowUnderGeneralTab::path("b.mp3"), ShowUnderGeneralTab::path("junk.mp3")});
             for (QAction* action : t.grid().contextMenu()->actions()) {
                 if (action->text() == "添加文件…") {
                     action->trigger();
                 }
             }
         },
         {"b.mp3" + k2s, "junk.mp3 00:00"}},
    // Saved, then read back from the file as the tab shows again.
    Case{"TheSavedListReadBack",
         [](ShowUnderGeneralTab& t) {
             t.grid().setCellText(1, kColumnPath, ShowUnderGeneralTab::path("c.mp3"));
             t.grid().setCellText(1, kColumnName, "c.mp3");
             t.grid().setCellText(1, kColumnDuration, "00:02");
             t.general().saveButton()->click();
             t.showTab(0);
             t.showTab(1);
         },
         {"c.mp3" + k2s}}};

INSTANTIATE_TEST_SUITE_P(GeneralTab, ShowPlaysOnTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ovax::general
