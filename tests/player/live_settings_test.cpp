// Host mode and the five spin edits of the 播放信息 group.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>

#include "audio/audio_channel.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/live_settings.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/spin_edit.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::RowSpec;

class LiveSettingsTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
    }
    InfoGroup& info() { return *panel_->info(); }
    // Field of row n of the open show, as stored.
    static QString stored(int n, const std::string& field) {
        auto& engine = storage::TableEngine::instance();
        if (!engine.setCurrent("opened") || !engine.goTo(n)) {
            return QStringLiteral("<no show>");
        }
        return QString::fromStdString(storage::fromStored(engine.readField(field)));
    }
    // Every field of every row, to see that nothing was written.
    static QStringList wholeShow() {
        QStringList all;
        auto& engine = storage::TableEngine::instance();
        if (!engine.setCurrent("opened")) {
            return all;
        }
        for (int n = 1; n <= engine.recordCount(); ++n) {
            for (const std::string& field : storage::SHOW_FIELDS) {
                all << stored(n, field);
            }
        }
        return all;
    }
};

TEST_F(LiveSettingsTest, HostModeLowersToTheHostVolumeAndBack) {
    openShow({RowSpec{levelSong()}});  // host 20, song 80
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));

    QElapsedTimer ramp;
    ramp.start();
    click(panel_->hostModeButton());
    EXPECT_LT(ramp.elapsed(), 100);  // the window is not held while the music goes down
    EXPECT_EQ(state().hostFace(), HostFace::On);
    // 60 steps of 8 ms of sound: counted in what the device plays (512 frames a look).
    int looks = 0;
    while (heardVolume() != 20 && looks < 200) {
        ++looks;
    }
    EXPECT_NEAR(looks * 512 / 44.1, 60 * 8, 20);

    // The host volume changed while the music is lowered: the volume follows at once.
    info().hostVolumeEdit()->stepBy(1);
    EXPECT_EQ(heardVolume(), 21);
    info().hostVolumeEdit()->stepBy(-1);

    click(panel_->hostModeButton());
    EXPECT_EQ(state().hostFace(), HostFace::Off);
    EXPECT_TRUE(waitForVolume(80));
    // Not lowered: the host volume only changes the display and the show.
    info().hostVolumeEdit()->stepBy(1);
    EXPECT_EQ(heardVolume(), 80);
    EXPECT_EQ(stored(1, storage::FIELD_HOST_VOLUME), "21");
}

TEST_F(LiveSettingsTest, HostVolumeAboveSongVolumeOnlySwapsTheFace) {
    RowSpec row{levelSong()};
    row.host = "90";
    openShow({row});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    QElapsedTimer ramp;
    ramp.start();
    click(panel_->hostModeButton());
    EXPECT_LT(ramp.elapsed(), 100);
    EXPECT_EQ(state().hostFace(), HostFace::On);
    EXPECT_EQ(heardVolume(), 80);
    // The song volume changed while lowered: the volume jumps to it.
    info().songVolumeEdit()->stepBy(-1);
    EXPECT_EQ(heardVolume(), 79);
    click(panel_->hostModeButton());
    EXPECT_EQ(state().hostFace(), HostFace::Off);
    EXPECT_EQ(heardVolume(), 79);
}

TEST_F(LiveSettingsTest, SpinEditsStepWithinTheirLimitsAndStoreTheirText) {
    openShow({RowSpec{levelSong()}, RowSpec{levelSong()}});
    doubleClickRow(2);
    ASSERT_EQ(state().currentRowText(), "2");
    ASSERT_TRUE(waitFor([&] { return controller_->transport().idle(); }));  // faded in
    struct Case {
        ui::SpinEdit* edit;
        std::string field;
        QString before;
        int direction;
        QString after;  // the display; stored too when it changed
    };
    const std::vector<Case> cases = {
        {info().loopCountEdit(), storage::FIELD_LOOPS, "5", +1, "6"},
        {info().loopCountEdit(), storage::FIELD_LOOPS, "98", +1, "99"},
        {info().loopCountEdit(), storage::FIELD_LOOPS, "99", +1, "99"},  // 循环 holds 2 chars
        {info().loopCountEdit(), storage::FIELD_LOOPS, "0", -1, "0"},
        {info().loopCountEdit(), storage::FIELD_LOOPS, "x", +1, "1"},  // no number reads 0
        {info().fadeInEdit(), storage::FIELD_FADE_IN, "500", +1, "600"},
        {info().fadeInEdit(), storage::FIELD_FADE_IN, "5000", +1, "5000"},
        {info().fadeInEdit(), storage::FIELD_FADE_IN, "4950", +1, "5050"},
        {info().fadeOutEdit(), storage::FIELD_FADE_OUT, "50", -1, "-50"},
        {info().fadeOutEdit(), storage::FIELD_FADE_OUT, "0", -1, "0"},
        {info().fadeOutEdit(), storage::FIELD_FADE_OUT, "300", -1, "200"},
        {info().songVolumeEdit(), storage::FIELD_SONG_VOLUME, "100", +1, "100"},
        {info().songVolumeEdit(), storage::FIELD_SONG_VOLUME, "61", -1, "60"},
        {info().hostVolumeEdit(), storage::FIELD_HOST_VOLUME, "99", +1, "100"},
        {info().hostVolumeEdit(), storage::FIELD_HOST_VOLUME, "1", -1, "0"},
    };
    for (const Case& c : cases) {
        const QString storedBefore = stored(2, c.field);
        c.edit->setText(c.before);
        c.edit->stepBy(c.direction);
        EXPECT_EQ(c.edit->text(), c.after)
            << c.edit->objectName().toStdString() << " from " << c.before.toStdString();
        const QString expected = c.after == c.before ? storedBefore : c.after;
        EXPECT_EQ(stored(2, c.field), expected)
            << c.edit->objectName().toStdString() << " from " << c.before.toStdString();
    }
    EXPECT_EQ(stored(1, storage::FIELD_LOOPS), "1");  // the other row is untouched
    // The song volume edit set the channel's volume at once (60, its last value).
    EXPECT_EQ(heardVolume(), 60);
    EXPECT_EQ(LiveSettings::kLoopLimit, 99);
}

TEST_F(LiveSettingsTest, BeforeAnyRowIsChosenNothingIsStored) {
    openShow({RowSpec{levelSong()}, RowSpec{levelSong()}});
    ASSERT_EQ(state().currentRowText(), "0");
    const QStringList before = wholeShow();
    ASSERT_FALSE(before.isEmpty());
    for (ui::SpinEdit* edit : {info().loopCountEdit(), info().fadeInEdit(), info().fadeOutEdit(),
                               info().songVolumeEdit(), info().hostVolumeEdit()}) {
        edit->stepBy(1);
        EXPECT_NE(edit->text(), "0") << edit->objectName().toStdString();  // the display changed
    }
    EXPECT_EQ(wholeShow(), before);
}

TEST_F(LiveSettingsTest, WithoutAShowOnlyTheDisplayChanges) {
    info().songVolumeEdit()->setText("30");
    info().songVolumeEdit()->stepBy(1);
    EXPECT_EQ(info().songVolumeEdit()->text(), "31");
    EXPECT_FALSE(storage::TableEngine::instance().setCurrent("opened"));
}

}  // namespace
}  // namespace ovax::player
