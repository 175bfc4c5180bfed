/*
 * Drives one MediaPlayerHost per test through the life of its component: not created yet, placed
 * in a parent widget, loaded, played, sought, closed and created again. The songs are made once
 * for the whole suite, while the parent and the host are new for each test. A call that takes a
 * value also returns the one in force afterwards, so many checks compare the result with what was
 * passed. Playback runs in real time on the event loop, so its progress is polled under a
 * deadline. The transport bar's widgets are found by object name, so renaming one breaks these
 * tests.
 */
#include "general/media_player_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "general/media_duration.h"
#include "general/media_fixtures.h"

namespace ovax::general {
namespace {

// The song files are static because making them runs an ffmpeg process; gtest builds a new fixture
// object for each test, so no component, volume or mode carries over.
class MediaPlayerHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        // 2.9 s: truncation gives 2 where rounding would give 3.
        wav_ = testing::makeSineWav(dir_->filePath("sine.wav"), 2.9);
        // 3.5 s at 960 ticks a second is a note of 3360 ticks, which must be reported as 3 whole
        // seconds.
        midi_ = testing::makeMidi(dir_->filePath("song.mid"), 3.5);
        ASSERT_FALSE(wav_.isEmpty());
        ASSERT_FALSE(midi_.isEmpty());
    }
    // Resetting the directory object deletes the folder and the songs in it, here rather than at
    // static destruction.
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        parent_ = std::make_unique<QWidget>();
        parent_->resize(800, 600);
        parent_->show();
    }
    void TearDown() override {
        // The host lets go of its component while the parent widget still exists; the short wait
        // then runs deferred deletions before the next test starts.
        host_.close();
        parent_.reset();
        QTest::qWait(10);
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static QString wav_;
    static QString midi_;
    std::unique_ptr<QWidget> parent_;
    MediaPlayerHost host_;
};

std::unique_ptr<QTemporaryDir> MediaPlayerHostTest::dir_;
QString MediaPlayerHostTest::wav_;
QString MediaPlayerHostTest::midi_;

// Without create there is nothing to hold a value, so even calls with a valid argument return
// empty, 0 or false instead of echoing it.
TEST_F(MediaPlayerHostTest, WithoutComponentReadsAreEmptyAndWritesDoNothing) {
    host_.play();
    host_.stop();
    EXPECT_EQ(host_.url(wav_), QString());
    EXPECT_EQ(host_.uiMode(QStringLiteral("full")), QString());
    EXPECT_EQ(host_.width(300), 0);
    EXPECT_EQ(host_.height(), 0);
    EXPECT_EQ(host_.volume(50), 0);
    EXPECT_FALSE(host_.autoStart(true));
    EXPECT_EQ(host_.position(1.0), 0.0);
    EXPECT_EQ(host_.duration(), 0);
    EXPECT_EQ(host_.positionText(), QString());
    host_.close();
    host_.close();
    EXPECT_EQ(host_.window(), nullptr);
}

// Sizes can be changed one at a time: setting the width leaves the height and the top left corner
// alone, and the reverse.
TEST_F(MediaPlayerHostTest, CreatePlacesTheComponentAndSizesWithoutValueChangeNothing) {
    QWidget* w = host_.create(parent_.get(), 1, 85, 555, 420, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), parent_.get());
    EXPECT_EQ(w->geometry(), QRect(1, 85, 555, 420));
    EXPECT_EQ(host_.width(), 555);
    EXPECT_EQ(host_.height(), 420);
    EXPECT_EQ(w->geometry(), QRect(1, 85, 555, 420));

    // The main window's refit: 500 x 400, then back to 555 x 420, never moving.
    EXPECT_EQ(host_.width(500), 500);
    EXPECT_EQ(host_.height(400), 400);
    EXPECT_EQ(w->geometry(), QRect(1, 85, 500, 400));
    EXPECT_EQ(host_.width(555), 555);
    EXPECT_EQ(host_.height(420), 420);
    EXPECT_EQ(w->geometry(), QRect(1, 85, 555, 420));

    // The defaults, and the row editor's small preview.
    host_.create(parent_.get());
    // A second create without a close in between replaces the component, so window() has to be
    // asked again; the earlier pointer w must not be used from here on.
    EXPECT_EQ(host_.window()->geometry(), QRect(0, 0, 400, 300));
    host_.create(parent_.get(), 5, 235, 340, 68, 0);
    EXPECT_EQ(host_.window()->geometry(), QRect(5, 235, 340, 68));
    // A null parent gives no component, and the one that was there before is gone as well.
    EXPECT_EQ(host_.create(nullptr), nullptr);
    EXPECT_EQ(host_.window(), nullptr);
}

TEST_F(MediaPlayerHostTest, BeforeOpeningPositionAndDurationAreZero) {
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    EXPECT_EQ(host_.url(), QString());
    EXPECT_EQ(host_.position(), 0.0);
    EXPECT_EQ(host_.position(1.0), 0.0);
    EXPECT_EQ(host_.duration(), 0);
    EXPECT_EQ(host_.positionText(), QString());
    // With no song set, play has nothing to start; the wait gives a wrong start time to show up as
    // a position above 0.
    host_.play();
    QTest::qWait(200);
    EXPECT_EQ(host_.position(), 0.0);
}

TEST_F(MediaPlayerHostTest, UnplayableFileGivesZeroes) {
    const QString bogus = dir_->filePath("not-audio.mp3");
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no audio at all\n");
    f.close();
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    host_.autoStart(false);
    for (const QString& path : {bogus, dir_->filePath("missing.wav")}) {
        // The path comes back even when the file is missing or is no audio, so the return value
        // says nothing about success; a duration of 0 does.
        EXPECT_EQ(host_.url(path), path);
        host_.play();
        QTest::qWait(200);
        EXPECT_EQ(host_.duration(), 0) << path.toStdString();
        EXPECT_EQ(host_.position(), 0.0) << path.toStdString();
        EXPECT_EQ(host_.positionText(), QString()) << path.toStdString();
    }
}

TEST_F(MediaPlayerHostTest, AutoStartOffLoadsWithoutPlayingAndPlayPlays) {
    ASSERT_NE(host_.create(parent_.get(), 1, 85, 555, 420), nullptr);
    EXPECT_TRUE(host_.autoStart());  // the component's own default
    EXPECT_FALSE(host_.autoStart(false));
    EXPECT_EQ(host_.url(wav_), wav_);
    EXPECT_EQ(host_.duration(), 2);  // 2.9 s, truncated
    // A loaded song at its start reads 00:00, whereas the text is empty when nothing is loaded.
    EXPECT_EQ(host_.positionText(), QStringLiteral("00:00"));
    // Long enough for a song that wrongly started by itself to move off 0.
    QTest::qWait(700);
    EXPECT_EQ(host_.position(), 0.0);

    host_.play();
    // qWaitFor keeps the event loop running while it polls; the 5 s allow for a slow start of
    // playback, not for the 0.3 s of song.
    EXPECT_TRUE(QTest::qWaitFor([&] { return host_.position() >= 0.3; }, 5000))
        << "position stayed at " << host_.position();
    host_.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host_.position() == 0.0; }, 2000));

    // Seeking while loaded; the text follows as mm:ss.
    EXPECT_GE(host_.position(1.5), 1.0);
    EXPECT_EQ(host_.positionText(), QStringLiteral("00:01"));
}

// play() is never called here, so a moving position can only come from the automatic start.
TEST_F(MediaPlayerHostTest, AutoStartOnPlaysAsSoonAsUrlIsSet) {
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    EXPECT_TRUE(host_.autoStart(true));
    host_.url(wav_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host_.position() >= 0.3; }, 5000));
}

TEST_F(MediaPlayerHostTest, CloseThenCreateWorksAgainAndCloseTwiceIsHarmless) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        QWidget* w = host_.create(parent_.get(), 1, 85, 555, 420);
        ASSERT_NE(w, nullptr);
        // QPointer turns null when the widget is destroyed, which shows whether close really frees
        // the component or only forgets it.
        QPointer<QWidget> watch(w);
        EXPECT_EQ(host_.volume(100), 100);
        EXPECT_EQ(host_.uiMode(QStringLiteral("full")), QStringLiteral("full"));
        EXPECT_FALSE(host_.autoStart(false));
        host_.url(wav_);
        EXPECT_EQ(host_.duration(), 2);
        host_.play();
        EXPECT_TRUE(QTest::qWaitFor([&] { return host_.position() > 0.0; }, 5000));
        host_.stop();
        host_.close();
        host_.close();
        EXPECT_EQ(host_.window(), nullptr);
        EXPECT_EQ(host_.duration(), 0);
        EXPECT_EQ(host_.url(), QString());
        // window() is null as soon as close returns, but the widget itself may be deleted later
        // from the event loop, hence the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 2000));
    }
}

// Deleting the parent deletes its child widgets too, so the host has to notice that its component
// went away; close afterwards, here and again in TearDown, finds nothing to do.
TEST_F(MediaPlayerHostTest, ParentGoingFirstLeavesAnEmptyInstance) {
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    host_.url(wav_);
    parent_.reset();
    EXPECT_EQ(host_.window(), nullptr);
    EXPECT_EQ(host_.duration(), 0);
    host_.close();
}

TEST_F(MediaPlayerHostTest, TransportBarPlaysPausesSeeksStopsAndSetsTheVolume) {
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    host_.autoStart(false);
    host_.url(wav_);
    QWidget* w = host_.window();
    auto* playPause = w->findChild<QAbstractButton*>(QStringLiteral("mediaPlayPause"));
    auto* stop = w->findChild<QAbstractButton*>(QStringLiteral("mediaStop"));
    auto* seek = w->findChild<QSlider*>(QStringLiteral("mediaSeek"));
    auto* volume = w->findChild<QSlider*>(QStringLiteral("mediaVolume"));
    auto* position = w->findChild<QLabel*>(QStringLiteral("mediaPosition"));
    ASSERT_TRUE(playPause && stop && seek && volume && position);

    playPause->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host_.position() >= 0.2; }, 5000));
    playPause->click();  // pause: the position holds
    // Lets the pause take hold before the position is sampled; a song still playing would then
    // gain about 0.4 s in the next wait, far over the 0.05 allowed.
    QTest::qWait(100);
    const double paused = host_.position();
    QTest::qWait(400);
    EXPECT_NEAR(host_.position(), paused, 0.05);

    // One step moves the song by enough to pass 1.0 from where it was paused, and as it stays
    // paused the label cannot run on to 00:02 while it is polled.
    seek->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host_.position() >= 1.0; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return position->text() == QStringLiteral("00:01"); }, 2000));

    stop->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host_.position() == 0.0; }, 2000));

    // The volume is tied both ways: moving the slider changes what the host reports, and setting
    // it on the host moves the slider, each at once.
    volume->setValue(30);
    EXPECT_EQ(host_.volume(), 30);
    host_.volume(80);
    EXPECT_EQ(volume->value(), 80);
}

// A click in the seek slider's groove goes to the clicked place, not one page step on.
TEST_F(MediaPlayerHostTest, AClickInTheSeekSliderGoesToTheClickedPlace) {
    // 60.5 s is truncated to a slider maximum of 60, so a click at 0.75 of the width should give
    // about 45 and one at 0.3 about 18.
    const QString song = testing::makeSineWav(dir_->filePath("long.wav"), 60.5);
    ASSERT_FALSE(song.isEmpty());
    ASSERT_NE(host_.create(parent_.get(), 1, 85, 555, 420), nullptr);
    host_.autoStart(false);
    host_.url(song);
    auto* seek = host_.window()->findChild<QSlider*>(QStringLiteral("mediaSeek"));
    ASSERT_NE(seek, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seek->maximum() == 60; }, 5000));
    host_.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host_.position() > 0.0; }, 5000));
    // The first click jumps forward from near the start, the second back.
    for (const double fraction : {0.75, 0.3}) {
        SCOPED_TRACE(fraction);
        const QPoint at(int(fraction * seek->width()), seek->height() / 2);
        QTest::mouseClick(seek, Qt::LeftButton, {}, at);
        // Within the handle's half width of the place clicked.
        EXPECT_NEAR(seek->value(), fraction * 60, 3);
        // The song plays on meanwhile, so the position is compared with the slider's current
        // value; 1.5 s covers its whole-second steps and some delay in following.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(host_.position() - seek->value()) < 1.5; }, 3000))
            << host_.position();
    }
}

TEST_F(MediaPlayerHostTest, UiModeShowsOrHidesTheTransportBar) {
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    auto* bar = host_.window()->findChild<QWidget*>(QStringLiteral("mediaTransportBar"));
    ASSERT_NE(bar, nullptr);
    struct Case {
        const char* in;
        const char* out;
        bool barShown;
        bool componentShown;
    };
    // The order matters, as each mode starts from the one before: "bogus" returns "full" only
    // because "full" was set just before it. "None" shows that case is ignored, and that the
    // component comes back after "invisible".
    const Case cases[] = {
        {"none", "none", false, true},           {"full", "full", true, true},
        {"bogus", "full", true, true},  // refused, the mode stays
        {"invisible", "invisible", true, false}, {"None", "none", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_.uiMode(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
        // isHidden tells only whether the bar itself was hidden; isVisible would also turn false
        // when the whole component is, and "invisible" expects the bar's own state to stay shown.
        EXPECT_EQ(!bar->isHidden(), c.barShown) << c.in;
        EXPECT_EQ(!host_.window()->isHidden(), c.componentShown) << c.in;
    }
}

TEST_F(MediaPlayerHostTest, ADoubleClickOrFShowsThePictureFullScreenAndEscLeaves) {
    ASSERT_NE(host_.create(parent_.get(), 1, 85, 555, 420), nullptr);
    auto* video = host_.window()->findChild<QWidget*>(QStringLiteral("mediaVideo"));
    ASSERT_NE(video, nullptr);
    const QRect placed = video->geometry();
    // Full screen means the picture has become a window of its own, so both its window status and
    // its state are checked.
    const auto fullScreen = [&] {
        return video->isWindow() && video->windowState().testFlag(Qt::WindowFullScreen);
    };
    // Each step: what is done to the picture, and whether it is full screen afterwards.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool full;
    };
    // The steps run as one sequence, each starting from the state the last one left, so they
    // cannot be reordered or dropped singly.
    const Step steps[] = {
        {"Esc in place does nothing", [&] { QTest::keyClick(video, Qt::Key_Escape); }, false},
        {"double-click", [&] { QTest::mouseDClick(video, Qt::LeftButton); }, true},
        {"Esc leaves", [&] { QTest::keyClick(video, Qt::Key_Escape); }, false},
        {"F", [&] { QTest::keyClick(video, Qt::Key_F); }, true},
        {"double-click again leaves", [&] { QTest::mouseDClick(video, Qt::LeftButton); }, false},
        {"F on the component", [&] { QTest::keyClick(host_.window(), Qt::Key_F); }, true},
        {"F again leaves", [&] { QTest::keyClick(video, Qt::Key_F); }, false},
        {"Ctrl+F is not F", [&] { QTest::keyClick(video, Qt::Key_F, Qt::ControlModifier); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(fullScreen(), step.full) << step.what;
        if (!step.full) {
            // Back in its place in the component.
            EXPECT_FALSE(video->isWindow()) << step.what;
            EXPECT_EQ(video->parentWidget(), host_.window()) << step.what;
            // The layout may put the picture back only after some events have run, so its old
            // geometry is waited for.
            EXPECT_TRUE(QTest::qWaitFor([&] { return video->geometry() == placed; }, 2000))
                << step.what;
        }
    }
    // Closed while full screen: no window of the picture is left behind.
    QTest::mouseDClick(video, Qt::LeftButton);
    ASSERT_TRUE(fullScreen());
    QPointer<QWidget> picture(video);
    host_.close();
    QTest::qWait(10);
    // Either outcome will do after close: the picture is deleted, or it still exists but is not
    // shown.
    EXPECT_TRUE(picture.isNull() || !picture->isVisible());
}

TEST_F(MediaPlayerHostTest, VolumeIsClampedToWholePercent) {
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    const std::pair<int, int> cases[] = {{100, 100}, {29, 29}, {0, 0}, {150, 100}, {-5, 0}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(host_.volume(in), out) << in;
        // Read back without an argument, to see that the clamped value was kept and not merely
        // returned.
        EXPECT_EQ(host_.volume(), out) << in;
    }
}

TEST_F(MediaPlayerHostTest, MidiAndWavReportTheirLengthInWholeSeconds) {
    EXPECT_EQ(mediaDurationSeconds(wav_), 2);
    EXPECT_EQ(mediaDurationSeconds(midi_), 3);  // 3.5 s of one note
    EXPECT_EQ(mediaDurationSeconds(dir_->filePath("missing.mid")), 0);
    ASSERT_NE(host_.create(parent_.get()), nullptr);
    host_.autoStart(false);
    host_.url(midi_);
    // Read straight after url() with no wait, so the length must be known by the time url()
    // returns, and must agree with mediaDurationSeconds.
    EXPECT_EQ(host_.duration(), 3);
}

}  // namespace
}  // namespace ovax::general
