// The host fills the general playlist while a show row plays, on a real sound server
// (tests/run_with_pulseaudio.sh: null sinks "desk", the default, "hall" and "phones"): the
// show plays on the chosen output "hall" without a break while songs, a folder with a WMA
// and MIDI, and a video are dropped and measured, and nothing of the measuring is heard
// anywhere. Judged on what the sinks' monitors recorded.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/output_route.h"
#include "audio/sink_recorder.h"
#include "general/general_player.h"
#include "general/media_fixtures.h"
#include "general/playlist_grid.h"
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

using audio::testing::Heard;
using audio::testing::SinkRecorder;

TEST(ShowOnASoundServer, PlaysOnWhileTheGeneralTabMeasuresDroppedSongs) {
    ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run through run_with_pulseaudio.sh";
    QTemporaryDir dir;
    const QString d = dir.path();
    ASSERT_TRUE(QDir().mkpath(d + "/folder"));
    ASSERT_TRUE(testing::makeMedia(d + "/show.wav",
                                   "aevalsrc=0.5*sin(2*PI*500*t)|0.5*sin(2*PI*500*t):d=20"));
    for (const char* name : {"/a.mp3", "/b.mp3", "/c.mp3", "/folder/a.mp3"}) {
        ASSERT_TRUE(testing::makeMedia(d + name, "sine=frequency=700:duration=2.5"));
    }
    ASSERT_TRUE(testing::makeMedia(d + "/folder/song.wma", "sine=frequency=900:duration=2.5"));
    ASSERT_FALSE(testing::makeMidi(d + "/folder/tune.mid", 2.5).isEmpty());
    ASSERT_TRUE(testing::makeMedia(d + "/clip.avi", "testsrc=size=64x48:rate=10:duration=2.5",
                                   {"-f", "lavfi", "-i", "sine=frequency=300:duration=2.5"}));

    audio::OutputRoute::instance().choose("hall");
    ui::ScriptedPrompts prompts;
    shell::PlayerObjects objects;
    shell::MainWindow window(objects);
    shell::GeneralPlayerSide side(window, objects);
    window.show();
    ASSERT_TRUE(
        ovax::testing::writeShow(d + "/show.ovx", {{"入场", "", d + "/show.wav", "00:19", "1",
                                                    "00:00", "00:00", "100", "100", "30", "100"}}));
    prompts.queueFile(d + "/show.ovx");
    player::PlayerPanel& panel = window.playerPanel();
    panel.openButton()->click();
    const QRect cell = panel.grid()->visualRect(panel.grid()->model()->index(0, 1));
    QTest::mouseClick(panel.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(panel.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    audio::AudioChannel& show = objects.showChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return show.getPosition() > 44100 * 4 / 2; }, 5000));

    SinkRecorder hall("hall"), desk("desk");
    ASSERT_TRUE(hall.started() && desk.started());
    QTest::qWait(300);
    const std::uint32_t handle = show.stream();
    const std::int64_t before = show.getPosition();
    QElapsedTimer clock;
    clock.start();
    window.tabBar()->setCurrentIndex(1);
    side.player().filesDropped({d + "/a.mp3", d + "/b.mp3", d + "/c.mp3"});
    side.player().filesDropped({d + "/folder"});
    side.player().filesDropped({d + "/clip.avi", d + "/folder/tune.mid"});
    QTest::qWait(500);
    const double moved = double(show.getPosition() - before) / (44100 * 4);
    const double elapsed = clock.elapsed() / 1000.0;
    EXPECT_EQ(side.player().grid()->lastFilledRow(), 8);
    EXPECT_EQ(show.stream(), handle);
    EXPECT_TRUE(show.playing());
    EXPECT_EQ(window.player().transport().phase(), player::Phase::Playing);
    EXPECT_NEAR(moved, elapsed, 0.3);
    EXPECT_EQ(audio::Backend::instance().openOutput(), "hall");

    hall.stop();
    desk.stop();
    const Heard room(hall.left());
    const double recorded = double(room.sounding.size()) / 100.0;
    // From the start of the recording to its end, the row's tone (500 Hz, within what a
    // 10 ms window can tell) and nothing else.
    EXPECT_LE(room.firstSound(), 5);
    EXPECT_GE(room.lastSound(), int(room.sounding.size()) - 5);
    EXPECT_LE(room.longestGapSeconds(), 0.02);
    EXPECT_NEAR(room.toneSeconds(440, 560), recorded, 0.1);
    EXPECT_EQ(Heard(desk.left()).soundSeconds(), 0.0);

    window.shutDown();
    audio::OutputRoute::instance().choose({});
    storage::TableEngine::instance().closeAll();
}

}  // namespace
}  // namespace ovax::general
