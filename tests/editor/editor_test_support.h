#pragma once
// What the editor tests share: a data folder of their own, scripted prompts, a measuring
// channel, show files built through the table engine, and audio made with ffmpeg.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "audio/audio_channel.h"
#include "editor/editor_grid.h"
#include "editor/editor_window.h"
#include "ui/scripted_prompts.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace ovax::editor::testing {

using Records = std::vector<QStringList>;  // eleven texts a record, as UTF-8

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A shown window over the test's data folder.
    EditorWindow& openWindow();
    void closeWindowForcibly();  // discards changes, for tests that are done with it

    QString dataFolder() const { return data_.path(); }
    QString pathIn(const QString& name) const { return data_.filePath(name); }

    // Clicks the named control of the window (a disabled one ignores the click).
    void click(const char* objectName);
    bool enabled(const char* objectName);

    // New with a typed count (answers the number prompt).
    void newShow(const QString& typed);

    // The grid's rows as texts of columns 0 to 11.
    std::vector<QStringList> gridRows();

    ui::ScriptedPrompts prompts_;
    audio::AudioChannel channel_;
    std::unique_ptr<EditorWindow> window_;

private:
    QTemporaryDir data_;
};

// Builds a show file of the given records through the table engine (closed afterwards).
void writeShowFile(const QString& path, const Records& records);
// The records of a show file; when it is open under "tempfile" it is read there.
Records readShowFile(const QString& path);
QByteArray fileBytes(const QString& path);

// A record with the given segment, cue and file and the new-row defaults.
QStringList showRecord(const QString& segment, const QString& cue, const QString& file,
                       const QString& duration = QStringLiteral("00:05"));

// Writes a short tone with ffmpeg; the extension picks the format. Fails the test if
// ffmpeg does.
void makeAudio(const QString& path, double seconds = 1.5);

// While alive, files cannot grow past the given size: the disk is "full" part way through
// a file being written.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Runs the event loop until done() holds or timeoutMs passes; the answer is done().
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);

// Calls act(widget) once the active modal widget is a T (checked every 20 ms; after 10 s
// act(nullptr)), from whatever event loop runs then.
template <class T>
void whenModal(const std::function<void(T*)>& act) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!widget && ++*tries < 500) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(widget);
    });
    poll->start(20);
}

}  // namespace ovax::editor::testing
