// The desktop's media controls (MPRIS 2 on the session bus) in the real main window, heard
// through the manual sink, and closing the window while a row plays. Runs under its own
// session bus (ctest starts it with dbus-run-session).
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>

#include "audio/audio_channel.h"
#include "general/general_player.h"
#include "general/media_player_host.h"
#include "general/playlist_grid.h"
#include "player/info_group.h"
#include "player/live_control.h"
#include "player/live_harness.h"
#include "player/player_panel.h"
#include "player/transport.h"
#include "shell/desktop_controls.h"
#include "shell/general_player_side.h"
#include "shell/main_window.h"
#include "shell/mpris_service.h"
#include "shell/player_objects.h"
#include "shell/remote_targets.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/scripted_prompts.h"
#include "ui/spin_edit.h"

namespace ovax::shell {
namespace {

using player::testing::RowSpec;
using player::testing::volumeOf;

// The standard D-Bus interface for properties. The tests read and try to write through its Get and
// Set, and listen to its PropertiesChanged signal.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

// Collects the player interface's PropertiesChanged signals.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    // One map for each signal accepted, in order of arrival. Tests clear the list between steps,
    // so that an earlier announcement cannot satisfy a later check.
    QList<QVariantMap> changes;

public slots:
    // QtDBus finds this slot by its signature at run time, so the parameter types must agree with
    // the SLOT() text in the connect call. The signal names the interface it speaks for, and
    // changes of other interfaces on the same object are dropped here. The third argument, the
    // invalidated property names, is not used.
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface == MprisService::kPlayerInterface) {
            changes.append(properties);
        }
    }
};

namespace {

// Takes a grid row counted from 1, while the model counts from 0 without the heading row, hence
// row - 1. The events go to the viewport because visualRect() is in viewport coordinates. A plain
// click comes first, as with a real mouse.
void doubleClickIn(player::PlayerPanel& panel, int row) {
    ui::Grid& grid = *panel.grid();
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

// Sets up the whole window with both players and the bus controls, opens a show of two rows, and
// talks to it through a second bus connection as a remote would. Sound is drawn by the pump, so
// volumes are judged by what is heard.
class DesktopControlsTest : public player::testing::LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "no session bus: run this test under dbus-run-session";
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
        // The environment belongs to the whole process, so TearDown() puts the old value back for
        // the tests that follow.
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", dir_.path().toUtf8());  // the general playlist's folder lives here
        window_.show();
        window_.player().startUp();
        // Each reading of this clock is 1000 ms after the one before. Commands sent in quick
        // succession therefore look a second apart to the guard, and the tests need no pauses
        // between them.
        window_.player().live().goGuard().setClock([this] { return guardMs_ += 1000; });
        RowSpec row{levelSong()};
        row.segment = "新人入场";
        const QString file = path("desktop.ovx");
        // Row 1 keeps the usual volume of 80 and fades out over 200 ms; row 2 sounds at 60. The
        // different volumes let a test tell by ear which row is playing. The first two columns of
        // row 1 come back later as the album and the comment in the metadata.
        ASSERT_TRUE(ovax::testing::writeShow(
            file, {{"开场", "灯光暗下", row.file, row.duration, row.loops, row.start, row.end,
                    row.fadeIn, "200", row.host, row.song},
                   {row.segment, "", row.file, row.duration, row.loops, row.start, row.end,
                    row.fadeIn, row.fadeOut, row.host, "60"}}));
        // The file has to be queued before the click, since the open button asks for it during
        // click(). Clearing the prompts afterwards lets the tests count just their own.
        prompts_.queueFile(file);
        window_.playerPanel().openButton()->click();
        prompts_.clear();
        ASSERT_TRUE(controls_.start());
        // connectToBus() opens a second connection under its own name, so calls and signals really
        // travel over the bus. sessionBus() would return the connection shared by the whole
        // process.
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "desktop-controls-test"));
        ASSERT_TRUE(client_->isConnected());
        startPump();
    }
    void TearDown() override {
        // A QDBusConnection is a reference to the connection, which closes when the last reference
        // goes. Dropping client_ and then the name lets the next test connect afresh under the
        // same name.
        client_.reset();
        QDBusConnection::disconnectFromBus("desktop-controls-test");
        qputenv("HOME", oldHome_);
    }

    // A call from another connection, as a remote makes it; the window's loop runs meanwhile.
    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            MprisService::kServiceName, MprisService::kObjectPath, interface, method);
        message.setArguments(arguments);
        // The service answers from this same thread, so a blocking call would stop the event loop
        // that has to produce the reply and would end in a timeout. The call is sent
        // asynchronously and the loop runs until the reply is in.
        QDBusPendingCall pending = client_->asyncCall(message, 15000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 15000))
            << method.toStdString();
        return pending.reply();
    }
    // The reply comes at once; what the call asked for follows from the window's loop, so
    // this waits until the player has taken it (a song opened, a fade-out ended).
    QDBusMessage callPlayer(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage reply = call(MprisService::kPlayerInterface, method, arguments);
        // Lets the loop take up the request first. Right after the reply the transport can still
        // be in its old phase, and the wait below would be satisfied before anything had happened.
        QTest::qWait(5);
        const player::Transport& transport = window_.player().transport();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Opening a song, pausing, stopping and switching are waited out, but not the
                // fade-in. A test that needs the full volume has to follow up with hears().
                const player::Phase phase = transport.phase();
                return !transport.opening() && phase != player::Phase::PausingOut &&
                       phase != player::Phase::StoppingOut && phase != player::Phase::Switching;
            },
            5000))
            << method.toStdString();
        return reply;
    }
    QVariant property(const QString& interface, const QString& name) {
        const QDBusMessage reply = call(kProperties, "Get", {interface, name});
        // An error reply becomes an invalid QVariant, which callers then read as an empty string,
        // false or 0.
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return {};
        }
        // Get wraps its result in a D-Bus variant, so the value has to be taken out of a
        // QDBusVariant before it can be converted.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariant playerProperty(const QString& name) {
        return property(MprisService::kPlayerInterface, name);
    }
    QVariantMap metadata() {
        QVariantMap map;
        // A map inside a variant arrives as a QDBusArgument that is still packed; it has to be
        // streamed into a QVariantMap before its keys can be read.
        playerProperty("Metadata").value<QDBusArgument>() >> map;
        return map;
    }
    int volume() {
        // Gives the pump time to draw fresh sound, so that the last sample reflects what the test
        // has just done.
        QTest::qWait(30);
        return volumeOf(pump_->lastSample());
    }
    // Measures again until the volume is exactly the given percentage or the time is up. It sees a
    // fade through to its end, but says nothing about the volumes passed on the way.
    bool hears(int percent, int ms = 3000) {
        return waitFor([&] { return volume() == percent; }, ms);
    }

    QByteArray oldHome_;
    // Declared ahead of the objects whose guards read it through the clock lambdas, so it outlives
    // them.
    qint64 guardMs_ = 0;
    // Members are built in this order and destroyed in reverse. The window refers to objects_, and
    // the two below it refer to what stands above them, so reordering would hand out references to
    // objects not yet built.
    PlayerObjects objects_;
    MainWindow window_{objects_};
    GeneralPlayerSide general_{window_, objects_};
    DesktopControls controls_{window_, general_};
    std::unique_ptr<QDBusConnection> client_;
};

TEST_F(DesktopControlsTest, IntrospectionShowsBothInterfaces) {
    const QDBusMessage reply = call("org.freedesktop.DBus.Introspectable", "Introspect");
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString xml = reply.arguments().value(0).toString();
    for (const char* part :
         {"<interface name=\"org.mpris.MediaPlayer2\">",
          "<interface name=\"org.mpris.MediaPlayer2.Player\">", "<method name=\"Raise\"",
          "<method name=\"Quit\"", "<method name=\"PlayPause\"", "<method name=\"Next\"",
          "<method name=\"Previous\"", "<method name=\"Stop\"", "<method name=\"Seek\"",
          "<method name=\"SetPosition\"", "<method name=\"OpenUri\"", "<signal name=\"Seeked\"",
          "<property name=\"Metadata\" type=\"a{sv}\" access=\"read\"",
          "<property name=\"Position\" type=\"x\" access=\"read\"",
          "<property name=\"Volume\" type=\"d\" access=\"read\""}) {
        // A plain text search, so the order of the attributes counts as well as their values. The
        // type codes are a{sv} for a map of variants, x for a 64-bit integer and d for a double.
        EXPECT_TRUE(xml.contains(QString::fromUtf8(part))) << part;
    }

    const QString root = MprisService::kRootInterface;
    EXPECT_EQ(property(root, "Identity").toString(), "Ovax Media Player");
    EXPECT_EQ(property(root, "DesktopEntry").toString(), "io.github.ovax.MediaPlayer");
    EXPECT_TRUE(property(root, "CanQuit").toBool());
    EXPECT_TRUE(property(root, "CanRaise").toBool());
    EXPECT_FALSE(property(root, "CanSetFullscreen").toBool());
    EXPECT_EQ(property(root, "SupportedUriSchemes").toStringList(), QStringList{"file"});
    EXPECT_EQ(property(root, "SupportedMimeTypes").toStringList(),
              QStringList{"application/x-ovax-show"});

    // The volume is the song volume; the bus may read it, never set it.
    EXPECT_EQ(playerProperty("Volume").toDouble(), 0.0);
    // Set expects its value as a variant, hence the QDBusVariant around 0.5; a bare double would
    // give the call another signature. The refusal is checked twice, by the error reply and by the
    // volume field still showing 0.
    const QDBusMessage set =
        call(kProperties, "Set",
             {MprisService::kPlayerInterface, "Volume", QVariant::fromValue(QDBusVariant(0.5))});
    EXPECT_EQ(set.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(window_.playerPanel().info()->songVolumeEdit()->text(), "0");
}

TEST_F(DesktopControlsTest, TransportThroughTheBusActsAsTheButtons) {
    player::PlayerState& state = window_.player().state();
    // A show is open but no row has been chosen: there is a row to go to, and nothing to pause.
    EXPECT_EQ(playerProperty("PlaybackStatus").toString(), "Stopped");
    EXPECT_TRUE(playerProperty("CanGoNext").toBool());
    EXPECT_FALSE(playerProperty("CanPause").toBool());

    callPlayer("Next");  // nothing chosen yet: row 1
    EXPECT_EQ(state.currentRow(), 1);
    EXPECT_TRUE(hears(80));
    EXPECT_EQ(playerProperty("PlaybackStatus").toString(), "Playing");
    QVariantMap meta = metadata();
    EXPECT_EQ(meta.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/io/github/ovax/MediaPlayer/Row/1");
    EXPECT_EQ(meta.value("xesam:title").toString(), "level.wav");
    EXPECT_EQ(meta.value("xesam:album").toString(), "开场");
    EXPECT_EQ(meta.value("xesam:comment").toStringList(), QStringList{"灯光暗下"});
    // MPRIS counts in microseconds, so the 4 s song is 4 000 000, here allowed to be 1 ms off.
    EXPECT_NEAR(meta.value("mpris:length").toLongLong(), 4'000'000, 1'000);
    EXPECT_EQ(playerProperty("Volume").toDouble(), 0.8);

    // Seek jumps as the progress slider does, then fades in.
    const qlonglong before = playerProperty("Position").toLongLong();
    // The argument is an offset in microseconds and must be a 64-bit integer to match the method's
    // type x. The song plays on between the two readings, so the jump of 1 s is checked as a range
    // from 0.9 s to 1.5 s.
    callPlayer("Seek", {qlonglong{1'000'000}});
    const qlonglong after = playerProperty("Position").toLongLong();
    EXPECT_GT(after, before + 900'000);
    EXPECT_LT(after, before + 1'500'000);
    EXPECT_TRUE(hears(80));

    // The volumes heard so far include fade-ins, which pass through the same middle values.
    // Remembering the count restricts the search below to what was heard from the pause on.
    const std::size_t heardBefore = pump_->volumes().size();
    callPlayer("PlayPause");  // a pause, with the row's 200 ms fade-out
    EXPECT_EQ(playerProperty("PlaybackStatus").toString(), "Paused");
    EXPECT_EQ(state.playFace(), player::PlayFace::Play);
    EXPECT_TRUE(hears(0));
    const std::vector<int> heard = pump_->volumes();
    // A fade from 80 to 0 leaves samples between 5 and 75, whereas a cut would jump straight past
    // them. The margins keep the steady levels at both ends out of it.
    EXPECT_TRUE(std::any_of(heard.begin() + heardBefore, heard.end(), [](int v) {
        return v > 5 && v < 75;
    })) << "the pause fades out";

    callPlayer("Next");
    EXPECT_EQ(state.currentRow(), 2);
    EXPECT_TRUE(hears(60));
    EXPECT_FALSE(playerProperty("CanGoNext").toBool()) << "row 2 is the last";
    // Next on the last row has no effect: it neither wraps to row 1 nor leaves row 2.
    callPlayer("Next");
    EXPECT_EQ(state.currentRow(), 2);

    callPlayer("Stop");
    EXPECT_EQ(playerProperty("PlaybackStatus").toString(), "Stopped");
    EXPECT_FALSE(window_.playerPanel().stopButton()->isEnabled());
    EXPECT_TRUE(hears(0));
    // Previous counts from the current row even after a stop, and starts the row it reaches: from
    // row 2 to row 1, heard at 80.
    callPlayer("Previous");
    EXPECT_EQ(state.currentRow(), 1);
    EXPECT_TRUE(hears(80));
}

TEST_F(DesktopControlsTest, PropertiesChangedArrivesForARowChange) {
    ChangeListener listener;
    ASSERT_TRUE(client_->connect(MprisService::kServiceName, MprisService::kObjectPath, kProperties,
                                 "PropertiesChanged", &listener,
                                 SLOT(changed(QString, QVariantMap, QStringList))));
    const auto trackOf = [](const QVariantMap& change) {
        QVariantMap meta;
        change.value("Metadata").value<QDBusArgument>() >> meta;
        return meta.value("mpris:trackid").value<QDBusObjectPath>().path();
    };
    // The track and the status may come in separate signals, so both are looked for across the
    // whole list, which is searched again until both have been seen or the wait runs out.
    const auto announced = [&](const QString& track, const QString& status) {
        return waitFor([&] {
            bool sawTrack = false, sawStatus = false;
            for (const QVariantMap& change : listener.changes) {
                sawTrack |= change.contains("Metadata") && trackOf(change) == track;
                sawStatus |= change.value("PlaybackStatus").toString() == status;
            }
            return sawTrack && sawStatus;
        });
    };

    callPlayer("Next");
    EXPECT_TRUE(announced("/io/github/ovax/MediaPlayer/Row/1", "Playing"));
    listener.changes.clear();
    // A double click on the grid is announced as well as a call on the bus; the status
    // stays Playing through the switch, so clients never see a stop that did not happen.
    doubleClickIn(window_.playerPanel(), 2);
    EXPECT_TRUE(waitFor([&] {
        return std::any_of(listener.changes.begin(), listener.changes.end(),
                           [&](const QVariantMap& c) {
                               return c.contains("Metadata") &&
                                      trackOf(c) == "/io/github/ovax/MediaPlayer/Row/2";
                           });
    }));
    // The track of row 2 has been announced by now, so the list covers the switch up to that
    // point, and no change in it may carry a status.
    for (const QVariantMap& change : listener.changes) {
        EXPECT_FALSE(change.contains("PlaybackStatus"))
            << change.value("PlaybackStatus").toString().toStdString();
    }
    listener.changes.clear();
    window_.playerPanel().stopButton()->click();
    EXPECT_TRUE(waitFor([&] {
        return std::any_of(
            listener.changes.begin(), listener.changes.end(),
            [](const QVariantMap& c) { return c.value("PlaybackStatus").toString() == "Stopped"; });
    }));
}

TEST_F(DesktopControlsTest, WhileTheGeneralTabIsShownTheGeneralPlayerActs) {
    window_.tabBar()->setCurrentIndex(1);
    general::PlaylistGrid& grid = *general_.player().grid();
    const QString song = levelSong();
    // The count includes the heading row, so 3 leaves rows 1 and 2 for songs.
    grid.setGridRowCount(3);
    for (int row = 1; row <= 2; ++row) {
        grid.setCellText(row, general::kColumnNumber, QString::number(row));
        grid.setCellText(row, general::kColumnPath, song);
        grid.setCellText(row, general::kColumnName, QStringLiteral("歌曲%1").arg(row));
        grid.setCellText(row, general::kColumnDuration, "00:04");
    }
    grid.setCursor(1, 0);
    // The general player's remote has a guard of its own, so the clock set in SetUp() does not
    // reach it.
    controls_.generalRemote().goGuard().setClock([this] { return guardMs_ += 1000; });

    callPlayer("Next");
    EXPECT_EQ(grid.cursorRow(), 2);
    general::MediaPlayerHost& host = general_.player().host();
    EXPECT_EQ(host.url(), song);
    // callPlayer() waits for the dedicated player's transport, which takes no part here. The
    // general player's status therefore has to be waited for separately.
    EXPECT_TRUE(waitFor([&] { return playerProperty("PlaybackStatus").toString() == "Playing"; }));
    EXPECT_EQ(metadata().value("xesam:title").toString(), "歌曲2");
    callPlayer("Pause");
    EXPECT_TRUE(waitFor([&] { return playerProperty("PlaybackStatus").toString() == "Paused"; }));
    callPlayer("Next");  // wraps around, as sequential play does
    EXPECT_EQ(grid.cursorRow(), 1);
    callPlayer("Stop");
    EXPECT_TRUE(waitFor([&] { return playerProperty("PlaybackStatus").toString() == "Stopped"; }));
    // The dedicated player was left alone.
    EXPECT_EQ(window_.player().state().currentRow(), 0);
}

TEST_F(DesktopControlsTest, ClosingWhilePlayingAsksAndTheDefaultKeepsPlaying) {
    // Delivers a close event by hand and returns whether the window accepted it. Accepting does
    // not hide the window, as that is done by QWidget::close(), so the same window can be closed
    // again later in the test.
    const auto userCloses = [this] {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);  // from the title bar
        QApplication::instance()->notify(&window_, &close);  // sendEvent would clear that
        return close.isAccepted();
    };
    EXPECT_TRUE(userCloses()) << "nothing plays: no question";
    EXPECT_TRUE(prompts_.shown().isEmpty());

    callPlayer("Next");
    ASSERT_TRUE(hears(80));
    // No answer has been queued, so the outcome rests on the question's default, No, and the event
    // is refused.
    EXPECT_FALSE(userCloses());
    ASSERT_EQ(prompts_.shown().size(), 1);
    const auto& question = prompts_.shown()[0];
    EXPECT_EQ(question.kind, ui::ScriptedPrompts::Kind::Ask);
    EXPECT_TRUE(question.text.contains("level.wav"));
    EXPECT_EQ(question.defaultAnswer, ui::Answer::No);
    EXPECT_TRUE(question.buttons.contains(ui::Answer::Yes));
    EXPECT_EQ(window_.player().live().status(), player::LiveStatus::Playing);
    // Still at full volume: asking the question has not started a fade.
    EXPECT_EQ(volume(), 80);

    prompts_.queueAnswer(ui::Answer::Yes);
    EXPECT_TRUE(userCloses());
    // The list was not cleared in between, so it holds the first question and this one.
    EXPECT_EQ(prompts_.shown().size(), 2);
}

TEST_F(DesktopControlsTest, QuitFromTheBusClosesWithoutAsking) {
    callPlayer("Next");
    ASSERT_TRUE(hears(80));
    // Quit belongs to the root interface, so it goes through call(); callPlayer() would address
    // the player interface.
    call(MprisService::kRootInterface, "Quit");
    EXPECT_FALSE(window_.isVisible());
    // A row was playing, which makes a close from the title bar ask. A question raised here would
    // have been recorded even without a queued answer.
    EXPECT_TRUE(prompts_.shown().isEmpty());
}

}  // namespace
}  // namespace ovax::shell

#include "desktop_controls_test.moc"
