// The play order over a media component whose position and duration the test sets.
#include "general/play_order.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <set>

#include "general/playlist_grid.h"

namespace ovax::general {
namespace {

// A component whose songs last what the test says; a song ends when the test moves its
// position to the end. An empty or unknown path opens nothing: position = duration = 0.
// While a URL is being opened (onUrl runs then) there is no media yet either.
class FakeMedia final : public PlayOrderMedia {
public:
    std::map<QString, int> lengths;  // whole seconds per path
    QStringList log;                 // "url <path>", "play"
    std::function<void()> onUrl;     // runs once, during the next opening

    void setUrl(const QString& path) override {
        log << "url " + path;
        url_.clear();
        position_ = 0;
        if (onUrl) {
            const std::function<void()> whileOpening = std::move(onUrl);
            onUrl = nullptr;
            whileOpening();
        }
        url_ = path;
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
    // A double click on row. The clock runs but the test ticks by hand: no event loop runs
    // long enough for it to fire.
    void start(int row, PlayOrder::Mode mode) {
        modeBox_.setCurrentIndex(mode);
        grid_.setCursor(row, 2);
        order_.StartSelected();
    }
    QString path(int row) const { return QStringLiteral("/m/%1.mp3").arg(row); }
    // The paths the component was asked to open, in order.
    QStringList urls() const {
        QStringList out;
        for (const QString& entry : media_.log) {
            if (entry.startsWith("url ")) {
                out << entry.mid(4);
            }
        }
        return out;
    }

    PlaylistGrid grid_;
    QComboBox modeBox_;
    QTimer timer_;
    FakeMedia media_;
    int stops_ = 0;
    int nothingPlayable_ = 0;
    QList<int> waits_;  // the waits after starts, in ms; the test does not sleep them
    PlayOrder order_{grid_, modeBox_, timer_, media_, [this] {
                         ++stops_;
                         media_.log << QStringLiteral("stop dedicated");
                     }};

    void SetUp() override {
        modeBox_.addItems({"默认", "顺序播放", "随机播放"});
        order_.setStartWait([this](int ms) { waits_ << ms; });
        order_.setNothingPlayableHandler([this] { ++nothingPlayable_; });
    }
};

TEST_F(PlayOrderTest, DoubleClickStopsTheShowPlaysTheCursorRowAndStartsTheClock) {
    makeList(15, 3);
    // No cursor row: nothing at all.
    grid_.clearCursor();
    order_.StartSelected();
    EXPECT_EQ(stops_, 0);
    EXPECT_TRUE(media_.log.isEmpty());
    EXPECT_FALSE(timer_.isActive());

    // An empty row is no song: nothing either.
    grid_.setCursor(5, 2);
    order_.StartSelected();
    EXPECT_EQ(stops_, 0);
    EXPECT_TRUE(media_.log.isEmpty());
    EXPECT_FALSE(timer_.isActive());

    grid_.setCursor(2, 2);
    order_.StartSelected();
    EXPECT_EQ(waits_, QList<int>{PlayOrder::kStartWaitMs});
    EXPECT_EQ(media_.log, (QStringList{"stop dedicated", "url " + path(2), "play"}));
    EXPECT_TRUE(timer_.isActive());
    EXPECT_EQ(timer_.interval(), 100);

    // A file that does not open gives nothing to wait for; the clock still starts.
    timer_.stop();
    grid_.setCellText(3, kColumnPath, "/m/gone.mp3");
    grid_.setCursor(3, 2);
    order_.StartSelected();
    EXPECT_EQ(urls().last(), "/m/gone.mp3");
    EXPECT_EQ(waits_.size(), 1);
    EXPECT_TRUE(timer_.isActive());
}

// A play order as the program builds it, with the wait it does itself, by the clock: half a
// second at least, and well short of a second however loaded the machine.
TEST_F(PlayOrderTest, TheRealWaitAfterAStartBlocksForHalfASecond) {
    makeList(3, 2);
    PlayOrder order(grid_, modeBox_, timer_, media_, nullptr);
    modeBox_.setCurrentIndex(PlayOrder::kDefault);
    grid_.setCursor(1, 2);
    QElapsedTimer clock;
    clock.start();
    order.StartSelected();
    const qint64 took = clock.elapsed();
    EXPECT_EQ(media_.url(), path(1));
    EXPECT_GE(took, 500);
    EXPECT_LT(took, 1000);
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

TEST_F(PlayOrderTest, SequentialPassesOverEmptyRowsWithoutPlayingThem) {
    makeList(8, 4);  // rows 5 to 7 are empty
    grid_.setCellText(2, kColumnPath, QString());
    grid_.setCellText(2, kColumnName, QString());
    start(4, PlayOrder::kSequential);
    media_.log.clear();
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(grid_.cursorRow(), 1);
    EXPECT_EQ(urls(), QStringList{path(1)});
    media_.reachEnd();
    order_.Tick();
    EXPECT_EQ(grid_.cursorRow(), 3);
    EXPECT_EQ(urls(), (QStringList{path(1), path(3)}));
    order_.Tick();  // row 3 is a song: it plays on
    EXPECT_EQ(grid_.cursorRow(), 3);
    EXPECT_EQ(waits_.size(), 3);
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
    // The header row holds texts too: a draw of row 0 would ask for "位置".
    grid_.writeHeader();
    makeList(2, 1);
    start(1, PlayOrder::kRandom);
    for (int i = 0; i < 3; ++i) {
        media_.log.clear();
        media_.reachEnd();
        order_.Tick();
        EXPECT_EQ(grid_.cursorRow(), 1);
        EXPECT_EQ(media_.log, (QStringList{"url " + path(1), "play"}));
    }

    // With several rows every song is drawn, and nothing else: not the header, not an
    // empty row, not a row past the end.
    makeList(8, 7);
    for (int r : {3, 5, 7}) {
        grid_.setCellText(r, kColumnPath, QString());
    }
    media_.log.clear();
    std::set<QString> drawn;
    for (int i = 0; i < 300; ++i) {
        media_.reachEnd();
        order_.Tick();
        drawn.insert(media_.url());
    }
    EXPECT_EQ(drawn, (std::set<QString>{path(1), path(2), path(4), path(6)}));
    EXPECT_EQ(urls().size(), 300);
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
    for (const bool byDoubleClick : {true, false}) {
        SCOPED_TRACE(byDoubleClick ? "double click" : "next song");
        media_.log.clear();
        media_.onUrl = [this] { order_.Tick(); };
        if (byDoubleClick) {
            start(3, PlayOrder::kSequential);
        } else {
            media_.reachEnd();
            order_.Tick();  // 3 -> 4
        }
        const int row = byDoubleClick ? 3 : 4;
        EXPECT_EQ(urls(), QStringList{path(row)});
        EXPECT_EQ(media_.url(), path(row));
        EXPECT_EQ(grid_.cursorRow(), row);
    }
}

TEST_F(PlayOrderTest, APassThatFindsNothingPlayableStopsAndSaysSo) {
    // The song that plays goes away (or the list is cleared) while it plays; the other rows
    // are empty or name files that cannot be opened.
    struct Case {
        const char* name;
        PlayOrder::Mode mode;
        bool cleared;
    };
    for (const Case c : {Case{"sequential, missing files", PlayOrder::kSequential, false},
                         Case{"random, missing files", PlayOrder::kRandom, false},
                         Case{"sequential, cleared", PlayOrder::kSequential, true},
                         Case{"random, cleared", PlayOrder::kRandom, true}}) {
        SCOPED_TRACE(c.name);
        nothingPlayable_ = 0;
        grid_.clearList();
        makeList(9, 1);
        for (int r : {3, 4, 7}) {
            grid_.setCellText(r, kColumnPath, QStringLiteral("/gone/%1.mp3").arg(r));
        }
        start(1, c.mode);
        if (c.cleared) {
            grid_.clearList();
        }
        media_.lengths.clear();
        media_.log.clear();
        waits_.clear();
        media_.reachEnd();
        for (int i = 0; i < 20 && timer_.isActive(); ++i) {
            order_.Tick();
        }
        EXPECT_FALSE(timer_.isActive());
        EXPECT_EQ(nothingPlayable_, 1);
        EXPECT_TRUE(waits_.isEmpty());
        // Each row with a path is tried once in the pass; empty rows never.
        QStringList tried = urls();
        tried.sort();
        EXPECT_EQ(tried, c.cleared
                             ? QStringList{}
                             : (QStringList{"/gone/3.mp3", "/gone/4.mp3", "/gone/7.mp3", path(1)}));
        // Stopped means stopped: a late tick starts nothing.
        order_.Tick();
        EXPECT_EQ(urls().size(), tried.size());
        EXPECT_EQ(nothingPlayable_, 1);
    }
}

}  // namespace
}  // namespace ovax::general
