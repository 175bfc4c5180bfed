// The first switch to the general tab, timed around the switch itself, in a process of its
// own: the media component's library and its first objects are made ahead of time after the
// window is up, so the switch only places a ready component.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "general/general_player.h"
#include "general/media_player_host.h"
#include "shell/general_player_side.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "ui/scripted_prompts.h"
#include "ui/texts.h"

namespace ovax::general {
namespace {

TEST(FirstGeneralTabSwitch, PlacesAComponentMadeAheadOfTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(".config").toUtf8());
    ASSERT_TRUE(QDir().mkpath(ui::DataFolder()));

    ui::ScriptedPrompts prompts;
    shell::PlayerObjects objects;
    shell::MainWindow window{objects};
    shell::GeneralPlayerSide side{window, objects};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The longest the UI thread stands still while the component is made ahead of time.
    QElapsedTimer beat;
    beat.start();
    qint64 lastBeat = 0, longestStill = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longestStill = std::max(longestStill, beat.elapsed() - lastBeat);
        lastBeat = beat.elapsed();
    });
    heart.start(5);
    QSignalSpy prepared(&side.player(), &GeneralPlayer::hostedPlayerPrepared);
    ASSERT_TRUE(prepared.wait(30000));
    EXPECT_TRUE(objects.generalPlayerHost().prepared());
    QTest::qWait(50);  // the beat after the last step
    heart.stop();
    std::printf("longest UI stall while preparing: %lld ms\n",
                static_cast<long long>(longestStill));

    QElapsedTimer timer;
    timer.start();
    window.tabBar()->setCurrentIndex(1);
    const qint64 ms = timer.elapsed();
    std::printf("first switch to the general tab: %lld ms\n", static_cast<long long>(ms));
    // It took about a second while the switch loaded the library and made the component;
    // placing a ready one takes some 25 ms in the sanitized build, under 100 ms anyway.
    EXPECT_LT(ms, 250);

    QWidget* component = objects.generalPlayerHost().window();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->isVisible());
    EXPECT_EQ(component->geometry(), QRect(1, 85, 555, 420));
    window.tabBar()->setCurrentIndex(0);
}

}  // namespace
}  // namespace ovax::general
