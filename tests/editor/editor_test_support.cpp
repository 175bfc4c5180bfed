/*
 * Gives the editor tests a temporary data folder, a window driven by the object names of its
 * buttons, and show files written and read through the same process-wide table engine the window
 * uses. Because that engine is shared, helpers open a file under a name of their own and close it
 * again, and the teardown closes the window first and then the tables left over. Prompts are
 * answered from a queue, so a test queues its answers before the click that needs them.
 */
#include "editor/editor_test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::editor::testing {
namespace {

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Reads whichever table is current, so the caller selects it first. Records and fields count from
// 1 in the engine and from 0 in the result: field 2 ends up at [1].
Records readCurrentTable() {
    auto& engine = storage::TableEngine::instance();
    Records records;
    const int count = engine.recordCount();
    for (int r = 1; r <= count; ++r) {
        engine.goTo(r);
        QStringList fields;
        for (int f = 1; f <= 11; ++f) {
            fields << QString::fromStdString(storage::fromStored(engine.readField(f)));
        }
        records.push_back(fields);
    }
    return records;
}

}  // namespace

void EditorTest::SetUp() {
    // A fatal failure in SetUp keeps the test body from running without a folder.
    ASSERT_TRUE(data_.isValid());
}

void EditorTest::TearDown() {
    closeWindowForcibly();
    storage::TableEngine::instance().closeAll();
}

EditorWindow& EditorTest::openWindow() {
    // The new window is built before the old one is destroyed, and references to the old one end
    // here.
    window_ = std::make_unique<EditorWindow>(dataFolder(), channel_);
    window_->show();
    QCoreApplication::processEvents();
    return *window_;
}

void EditorTest::closeWindowForcibly() {
    if (!window_) {
        return;
    }
    prompts_.clear();
    // Without this answer, unsaved changes would raise a question that nobody has answered.
    prompts_.queueAnswer(ui::Answer::Discard);
    window_->close();
    window_.reset();
    prompts_.clear();
}

void EditorTest::click(const char* objectName) {
    auto* button = window_->findChild<QAbstractButton*>(QString::fromUtf8(objectName));
    // ASSERT leaves click() but not the calling test, which goes on with the failure recorded.
    ASSERT_NE(button, nullptr) << objectName;
    button->click();
}

bool EditorTest::enabled(const char* objectName) {
    auto* widget = window_->findChild<QWidget*>(QString::fromUtf8(objectName));
    EXPECT_NE(widget, nullptr) << objectName;
    return widget && widget->isEnabled();
}

void EditorTest::newShow(const QString& typed) {
    prompts_.queueText(typed);
    click("新建按钮");
}

std::vector<QStringList> EditorTest::gridRows() {
    std::vector<QStringList> rows;
    const EditorGrid& grid = window_->grid();
    for (int r = 1; r <= grid.dataRows(); ++r) {
        QStringList row;
        for (int c = 0; c < EditorGrid::kColumns; ++c) {
            row << grid.text(r, c);
        }
        rows.push_back(row);
    }
    return rows;
}

// Creates the file from the template, then appends the records. It is closed at the end so that
// the editor can open it.
void writeShowFile(const QString& path, const Records& records) {
    auto& engine = storage::TableEngine::instance();
    ASSERT_TRUE(storage::WriteShowTemplate(local(path)));
    ASSERT_TRUE(engine.open(local(path), "fixture"));
    for (const QStringList& record : records) {
        std::vector<storage::FieldValue> values;
        for (const QString& text : record) {
            values.emplace_back(storage::toStored(text.toStdString()));
        }
        ASSERT_TRUE(engine.addRecord(values));
    }
    engine.close("fixture");
}

Records readShowFile(const QString& path) {
    auto& engine = storage::TableEngine::instance();
    // An open file is taken to be the editor's. "tempfile" stays the current table afterwards.
    if (engine.isOpen(local(path))) {
        EXPECT_TRUE(engine.setCurrent("tempfile"));
        return readCurrentTable();
    }
    if (!engine.open(local(path), "inspect")) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    Records records = readCurrentTable();
    engine.close("inspect");
    return records;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

QStringList showRecord(const QString& segment, const QString& cue, const QString& file,
                       const QString& duration) {
    return {segment, cue, file, duration, "1", "00:00", "00:00", "500", "500", "30", "100"};
}

void makeAudio(const QString& path, double seconds) {
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
         QStringLiteral("sine=frequency=440:sample_rate=22050:duration=%1").arg(seconds), path});
    // Also false when ffmpeg could not be started.
    ASSERT_TRUE(ffmpeg.waitForFinished(30000)) << "ffmpeg did not finish";
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignored before the limit drops: by default the signal ends the process, whereas when ignored
    // the write fails with an error.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // The hard limit is left alone, so the destructor may raise the soft one again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // Asked once more, so a condition met just at the deadline still counts.
    return done();
}

}  // namespace ovax::editor::testing
