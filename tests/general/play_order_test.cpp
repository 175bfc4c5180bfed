// The play order over a media component whose position and duration the test sets.
#include "general/play_order.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <map>

#include "general/playlist_grid.h"

namespace ovax::general {
namespace {

// A component whose songs last what the test says; a song ends when the test moves its
// position to the end. An empty or unknown path opens nothing: position = duration = 0.
class FakeMedia final : public PlayOrderMedia {
public:
    std::map<QString, int> lengths;  // whole seconds per path
    QStringList log;                 // "url <path>", "play"
    std::function<void()> onUrl;

    void setUrl(const QString& path) override {
        log << "url " + path;
        url_ = path;
        position_ = 0;
        if (onUrl) {
            onUrl();
        }
    }
    void play() override { log << QStringLiteral("play"); }
    double position() override { return position_; }
    int duration() override {
        auto it = lengths.find(url_);
        return it == lengths.end() ? 0 : it->second;
    }
    // The current song reaches its last, incomplete second (215.6 s songs end at 215.0).
    void reachEnd() { position_ = duration() + 0.3; }
    void playFor(double seconds) { position_ = seconds; }
    QString url() const { return url_; }

private:
    QString url_;
    double position_ = 0;
};

class PlayOrderTest : public ::testing::Test {
protected:
    // Rows 1..songs hold songs "/m/<r>.mp3" of 200 s; the grid has rows rows.
    void makeList(int rows, int songs) {
        grid_.setGridRowCount(rows);
        for (int r = 1; r <= songs; ++r) {
            const QString path = QStringLiteral("/m/%1.mp3").arg(r);
            grid_.setCellText(r, kColumnPath, path);
            grid_.setCellText(r, kColumnName, QStringLiteral("%1.mp3").arg(r));
            media_.lengths[path] = 200;
        }
    }
    // A double click on row; the test then ticks by hand, so the clock is stopped again.
    void start(int row, PlayOrder::Mode mode) {
        modeBox_.setCurrentIndex(mode);
        grid_.setCursor(row, 2);
        order_.StartSelected();
        timer_.stop();
    }
    QString path(int row) const { return QStringLiteral("/m/%1.mp3").arg(row); }

    PlaylistGrid grid_;
    QComboBox modeBox_;
    QTimer timer_;
    FakeMedia media_;
    int stops_ = 0;
    PlayOrder order_{grid_, modeBox_, timer_, media_, [this] {
                         ++stops_;
                         media_.log << QStringLiteral("stop dedicated");
                     }};

    void SetUp() override { modeBox_.addItems({"默认", "顺序播放", "随机播放"}); }
};

TEST_F(PlayOrderTest, DoubleClickStopsTheShowPlaysTheCursorRowAndStartsTheClock) {
    makeList(15, 3);
    // No cursor row: nothing at all.
    grid_.clearCursor();
    order_.StartSelected();
    EXPECT_EQ(stops_, 0);
    EXPECT_TRUE(media_.log.isEmpty());
    EXPECT_FALSE(timer_.isActive());

    QElapsedTimer clock;
    clock.start();
    grid_.setCursor(2, 2);
    order_.StartSelected();
    EXPECT_GE(clock.elapsed(), PlayOrder::kStartWaitMs);
    EXPECT_EQ(media_.log, (QStringList{"stop dedicated", "url " + path(2), "play"}));
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(timer_.interval(), 100);
}

TEST_F(PlayOrderTest, SequentialGoesOnWithTheNextRowAndWrapsFromTheLastToRowOne) {
    makeList(4, 3);  // rows 1..3, the last row R - 1 = 3
    start(2, PlayOrder::kSequential);
    order_.Tick();  // still playing
    EXPECT_EQ(media_.url(), path(2));
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(media_.url(), path(3));
    EXPECT_EQ(grid_.cursorRow(), 3);
    EXPECT_EQ(grid_.currentColumn(), 0);
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(media_.url(), path(1));
    EXPECT_EQ(grid_.cursorRow(), 1);
    EXPECT_EQ(stops_, 1);  // only the double click stops the show player

    // The host clicks another row while a song plays: the one after it follows.
    grid_.setCursor(2, 2);
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(media_.url(), path(3));
}

TEST_F(PlayOrderTest, SequentialPassesOverEmptyRowsOneATick) {
    makeList(8, 4);  // rows 5 to 7 are empty
    start(4, PlayOrder::kSequential);
    media_.reachEnd();
    QStringList played;
    for (int i = 0; i < 4; ++i) {
        order_.Tick();
        played << QString::number(grid_.cursorRow());
    }
    EXPECT_EQ(played, (QStringList{"5", "6", "7", "1"}));
    EXPECT_EQ(media_.url(), path(1));
    order_.Tick();  // row 1 is a song: it plays on
    EXPECT_EQ(grid_.cursorRow(), 1);
}

TEST_F(PlayOrderTest, WithoutCursorRowAtTheEndRowOnePlays) {
    makeList(6, 5);
    start(3, PlayOrder::kSequential);
    grid_.clearCursor();  // the row was deleted
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(grid_.cursorRow(), 1);
    EXPECT_EQ(media_.url(), path(1));
}

TEST_F(PlayOrderTest, RandomWithOneDataRowPlaysItAgainNeverTheHeader) {
    makeList(2, 1);
    start(1, PlayOrder::kRandom);
    for (int i = 0; i < 3; ++i) {
        media_.log.clear();
        media_.reachEnd();
        order_.Tick();
        EXPECT_EQ(grid_.cursorRow(), 1);
        EXPECT_EQ(media_.log, (QStringList{"url " + path(1), "play"}));
    }
}

TEST_F(PlayOrderTest, TheModeIsReadWhenTheSongEnds) {
    makeList(15, 5);
    // Default: the song plays to its end and nothing follows.
    start(2, PlayOrder::kDefault);
    media_.reachEnd();
    media_.log.clear();
    order_.Tick();
    order_.Tick();
    EXPECT_TRUE(media_.log.isEmpty());

    // Sequential chosen while the song plays: it takes effect at the song's end.
    start(2, PlayOrder::kDefault);
    media_.playFor(120.5);
    modeBox_.setCurrentIndex(PlayOrder::kSequential);
    order_.Tick();
    EXPECT_EQ(media_.url(), path(2));
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(media_.url(), path(3));

    // And back to default before the end: nothing follows.
    media_.playFor(10);
    modeBox_.setCurrentIndex(PlayOrder::kDefault);
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(media_.url(), path(3));
}

TEST_F(PlayOrderTest, TicksWhileASongIsBeingOpenedAreIgnored) {
    // Opening a song runs the event loop; the clock's ticks then see no media yet, which
    // must not count as the end of the song just chosen.
    makeList(15, 5);
    start(1, PlayOrder::kSequential);
    media_.onUrl = [this] { order_.Tick(); };
    start(3, PlayOrder::kSequential);
    EXPECT_EQ(media_.url(), path(3));
    EXPECT_EQ(grid_.cursorRow(), 3);
}

}  // namespace
}  // namespace ovax::general
