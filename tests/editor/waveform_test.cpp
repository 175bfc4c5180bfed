// The row editor's waveform: what its grab shows of a song of silence, tone and silence,
// its markers and the 起点 / 终点 boxes, a click that moves the preview, its cache, and the
// songs it cannot read.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "audio/peaks.h"
#include "common/blocking_file.h"
#include "editor/editor_test_support.h"
#include "editor/row_editor_dialog.h"
#include "editor/row_preview.h"
#include "editor/waveform_view.h"
#include "ui/spin_edit.h"

namespace ovax::editor::testing {
namespace {

// A preview with nothing behind it that remembers where it was sent.
class RecordingPreview final : public RowPreview {
public:
    void create(QWidget*, int, int, int, int) override {}
    void setAutoStart(bool) override {}
    void setVolume(int) override {}
    void setUrl(const QString&) override {}
    QString positionText() override { return {}; }
    void close() override {}
    // Hands back whatever the last seekSeconds stored, so a test learns from position where the
    // waveform sent the preview.
    double positionSeconds() override { return position; }
    void seekSeconds(double seconds) override { position = seconds; }
    double position = 0.0;
};

// 5 s of silence, 5 s of a loud tone in both channels, 5 s of silence.
void makeGapSong(const QString& path, double toneFrom = 5, double toneTo = 10, double length = 15) {
    // The commas inside if() and between() are escaped because ffmpeg's filter syntax would
    // otherwise take each one as the start of another filter.
    const QString tone = QStringLiteral("if(between(t\\,%1\\,%2)\\,0.9*sin(2*PI*440*t)\\,0)")
                             .arg(toneFrom)
                             .arg(toneTo);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(tone).arg(length), path});
    // A failed ASSERT leaves only this function, not its caller, so a test calling it would go on
    // without a usable song.
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// The suite shares one generated song, while each test gets its own preview_ and dialog_. The
// dialog is built on preview_, which is declared before it and so outlives it.
class WaveformTest : public EditorTest {
protected:
    static void SetUpTestSuite() {
        media_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(media_->isValid());
        makeGapSong(gapSong());
    }
    static void TearDownTestSuite() { media_.reset(); }
    static QString gapSong() { return media_->filePath("gap.wav"); }

    void TearDown() override {
        // The dialog was built on *window_, so it must go before the base class takes its own
        // state down.
        dialog_.reset();
        EditorTest::TearDown();
    }

    // A show of one row naming song, played whole at full level without fades.
    WaveformView& openDialogOn(const QString& song) {
        // A later call in the same test keeps the window and overwrites row 1, which is how one
        // test can open several songs in turn.
        if (!window_) {
            openWindow();
            newShow("1");
        }
        const QStringList texts = {"环节", "提示", song,  "00:15", "1",  "00:00",
                                   "00:00", "0",  "0",   "30",    "100"};
        for (int c = 1; c <= 11; ++c) {
            window_->grid().setText(1, c, texts[c - 1]);
        }
        window_->grid().moveCursorTo(1, 4);
        // Destroys the old dialog before the new one is built; make_unique alone would have both
        // alive on the same preview_ and channel_. Any WaveformView reference from an earlier call
        // dangles from here on.
        dialog_.reset();
        dialog_ = std::make_unique<RowEditorDialog>(*window_, channel_, preview_);
        dialog_->show();
        auto* view = dialog_->findChild<WaveformView*>("波形");
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void.
        EXPECT_NE(view, nullptr);
        return *view;
    }
    static bool waitComplete(WaveformView& view) {
        return waitFor([&] { return view.complete(); }, 30000);
    }
    QLineEdit* box(const char* name) {
        return dialog_->findChild<QLineEdit*>(QString::fromUtf8(name));
    }

    // Pixels of a column in the played part's colour and in the rest's colour.
    struct Column {
        int bright = 0;
        int dim = 0;
    };
    static Column columnAt(const WaveformView& view, const QImage& image, double seconds) {
        const int x = view.xAt(seconds);
        Column c;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            // Only exact colour matches count, each adding 1, so blended or marker pixels are in
            // neither sum.
            c.bright += pixel == view.waveColour(true).rgb();
            c.dim += pixel == view.waveColour(false).rgb();
        }
        return c;
    }
    // The seconds of the song, in tenths, from..to, each with its column.
    template <class Check>
    static void forColumns(WaveformView& view, double from, double to, Check check) {
        // One grab serves all the columns of a call, so a changed box or marker shows only in a
        // new call.
        const QImage image = view.grab().toImage();
        for (double s = from; s <= to; s += 0.1) {
            check(s, columnAt(view, image, s));
        }
    }

    static std::unique_ptr<QTemporaryDir> media_;
    RecordingPreview preview_;
    std::unique_ptr<RowEditorDialog> dialog_;
};

std::unique_ptr<QTemporaryDir> WaveformTest::media_;

TEST_F(WaveformTest, GrabIsFlatOverTheSilenceAndFullOverTheTone) {
    WaveformView& view = openDialogOn(gapSong());
    ASSERT_TRUE(waitComplete(view));
    EXPECT_TRUE(view.sentence().isEmpty());
    const int full = view.height() * 6 / 10;  // of both lanes, above the time scale
    forColumns(view, 0.3, 14.7, [&](double s, Column c) {
        // The tone runs from 5 s to 10 s. Columns within 0.2 s of either edge go unchecked,
        // because one pixel there may cover both tone and silence.
        if (s > 5.2 && s < 9.8) {
            EXPECT_GE(c.bright, full) << "tone at " << s << " s";
        } else if (s < 4.8 || s > 10.2) {
            EXPECT_LE(c.bright + c.dim, 4) << "silence at " << s << " s";
        }
    });
}

TEST_F(WaveformTest, DraggedMarkersWriteTheBoxesAsTheyStoreThem) {
    WaveformView& view = openDialogOn(gapSong());
    ASSERT_TRUE(waitComplete(view));
    // The tone's edges as the grab shows them.
    const QImage image = view.grab().toImage();
    // Half the view's height is enough here, a looser bound than the six tenths asked of a column
    // well inside the tone.
    const auto loud = [&](int x) {
        int bright = 0;
        for (int y = 0; y < image.height(); ++y) {
            bright += image.pixel(x, y) == view.waveColour(true).rgb();
        }
        return bright >= view.height() / 2;
    };
    int toneStart = 0;
    // Both scans stop at the view's border. With no loud column toneStart ends at width() and
    // toneEnd at 0, and the assertion below fails instead of the drags starting from nonsense.
    while (toneStart < view.width() && !loud(toneStart)) {
        ++toneStart;
    }
    int toneEnd = view.width() - 1;
    while (toneEnd > 0 && !loud(toneEnd)) {
        --toneEnd;
    }
    ASSERT_LT(toneStart, toneEnd);

    // Each drag begins one pixel inside the view, where the untouched marker stands: the start
    // marker goes to the first loud column, the end marker to the first column after the last loud
    // one.
    const struct {
        int from, to;
        const char* box;
        const char* text;
    } drags[] = {{view.xAt(0) + 1, toneStart, "起点编辑框", "00:05"},
                 {view.width() - 1, toneEnd + 1, "终点编辑框", "00:10"}};
    for (const auto& d : drags) {
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(d.from, 20));
        QTest::mouseMove(&view, QPoint((d.from + d.to) / 2, 20));
        QTest::mouseMove(&view, QPoint(d.to, 20));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(d.to, 20));
        EXPECT_EQ(box(d.box)->text(), d.text) << d.box;
    }
    EXPECT_EQ(preview_.position, 0.0) << "a drag is no click";
}

TEST_F(WaveformTest, TypedBoxesMoveTheMarkersAndScaleThePlayedPart) {
    WaveformView& view = openDialogOn(gapSong());
    ASSERT_TRUE(waitComplete(view));
    // 7 s lies inside the tone, so the same loud passage shows both an unplayed part, 5 s to 7 s,
    // and a played one.
    box("起点编辑框")->setText("00:07");
    dialog_->findChild<ui::SpinEdit*>("歌曲音量编辑框")->setText("50");
    const int full = view.height() * 6 / 10;
    forColumns(view, 5.3, 9.7, [&](double s, Column c) {
        if (s < 6.9) {  // before the start point: the whole tone, not played
            EXPECT_EQ(c.bright, 0) << s;
            EXPECT_GE(c.dim, full) << s;
        } else if (s > 7.2) {  // played at half the level
            // For a view 200 pixels high, full is 120, so a column at half level must have between
            // 54 and 100 bright pixels: clearly lower than the whole tone, yet not flat.
            EXPECT_GE(c.bright, full / 2 - 6) << s;
            EXPECT_LE(c.bright, full * 5 / 6) << s;
        }
    });
    // The start point is still 7 s, so only 7 s to 9 s is played now and the rest of the tone must
    // lose its bright colour.
    box("终点编辑框")->setText("00:09");
    forColumns(view, 9.2, 9.7, [&](double s, Column c) { EXPECT_EQ(c.bright, 0) << s; });
}

TEST_F(WaveformTest, AClickPutsThePreviewThere) {
    WaveformView& view = openDialogOn(gapSong());
    ASSERT_TRUE(waitComplete(view));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.xAt(8.0), 30));
    // A click can only hit a whole pixel, hence the tolerance: at 500 pixels for 15 s, one pixel
    // is 0.03 s.
    EXPECT_NEAR(preview_.position, 8.0, 0.1);
}

TEST_F(WaveformTest, TheSecondOpeningComesFromTheCacheUntilTheFileChanges) {
    const QString song = media_->filePath("cached.wav");
    makeGapSong(song);
    {
        WaveformView& view = openDialogOn(song);
        ASSERT_TRUE(waitComplete(view));
        EXPECT_FALSE(view.fromCache());
    }
    const auto key = audio::PeakCacheKeyOf(song.toStdString());
    ASSERT_TRUE(key);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(audio::PeakCacheFile(*key))));
    EXPECT_TRUE(audio::PeakCacheFile(*key).starts_with(QDir::homePath().toStdString()));
    QElapsedTimer opened;
    // The clock starts before the dialog is built, so the 500 ms cover its construction as well as
    // the reading of the cache.
    opened.start();
    WaveformView& again = openDialogOn(song);
    ASSERT_TRUE(waitFor([&] { return again.complete(); }, 500));
    EXPECT_LT(opened.elapsed(), 500);
    EXPECT_TRUE(again.fromCache());

    // Another song under the same name: a tone from 1 s to 2 s.
    QTest::qWait(20);
    // The new song has the same format and length as the old one, so the file's size alone cannot
    // show that it changed.
    makeGapSong(song, 1, 2, 15);
    WaveformView& changed = openDialogOn(song);
    ASSERT_TRUE(waitComplete(changed));
    EXPECT_FALSE(changed.fromCache());
    forColumns(changed, 1.3, 1.7, [&](double s, Column c) {
        EXPECT_GE(c.bright, changed.height() * 6 / 10) << s;
    });
    // This is where the first song had its tone; bright columns here would mean its stored peaks
    // were drawn for the new file.
    forColumns(changed, 5.3, 9.7, [&](double s, Column c) { EXPECT_LE(c.bright, 4) << s; });
}

TEST_F(WaveformTest, ASongItCannotReadGivesASentenceAndHoldsNothing) {
    const QString garbage = media_->filePath("garbage.mp3");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    WaveformView& view = openDialogOn(garbage);
    // The sentence is polled for, as the failure may arrive only after the dialog is already
    // showing.
    EXPECT_TRUE(waitFor([&] { return view.sentence() == "这首歌曲无法解码，没有波形。"; }, 10000))
        << view.sentence().toStdString();

    const QString held = media_->filePath("held.wav");
    // A copy is held, so the song shared by the suite stays readable for the other tests.
    ASSERT_TRUE(QFile::copy(gapSong(), held));
    ovax::testing::BlockingFile blocking(held.toStdString());
    // The skip comes after the garbage file has been checked, so that half of the test runs on
    // every file system.
    if (!blocking.holding()) {
        GTEST_SKIP() << "no leases on this file system";
    }
    QElapsedTimer opened;
    opened.start();
    WaveformView& waiting = openDialogOn(held);
    EXPECT_LT(opened.elapsed(), 1000) << "the dialog waited for the open";
    // Shortens the limit for an open that is already under way, so the sentence about the disk
    // comes well inside the 5 s allowed below.
    waiting.setOpenTimeLimit(300);
    EXPECT_EQ(waiting.sentence(), "正在读取波形……");
    EXPECT_TRUE(waitFor(
        [&] { return waiting.sentence() == "这首歌曲打不开：它所在的磁盘没有回答。"; }, 5000));
    // blocking is still in scope and holds the file, so this destructor has to finish without the
    // open ever having returned.
    dialog_.reset();  // closes while the open still waits
}

TEST(PeakResolution, StaysFineForSongsAndUnderTwoMegabytesForAnyLength) {
    const std::int64_t minute = 60LL * 44100;
    EXPECT_EQ(audio::PeakFramesPerBucket(5 * minute), audio::kPeakFramesPerBucket);
    for (const std::int64_t frames : {std::int64_t{44100}, 5 * minute, 30 * minute, 600 * minute}) {
        const std::int64_t size = audio::PeakFramesPerBucket(frames);
        // The division rounds up, so a last, partly filled bucket counts in full: 10 frames in
        // buckets of 4 make 3.
        const std::int64_t bytes = (frames + size - 1) / size * std::int64_t(sizeof(audio::PeakBucket));
        EXPECT_LT(bytes, 2'000'000) << frames;
        // Keeps the size limit from being met by needlessly coarse peaks. For 600 minutes,
        // 1,587,600,000 frames, the second bound is 7938 frames a bucket, which still leaves
        // 200,000 buckets.
        EXPECT_LE(size, std::max<std::int64_t>(audio::kPeakFramesPerBucket, frames / 200'000)) << frames;
    }
}

}  // namespace
}  // namespace ovax::editor::testing
