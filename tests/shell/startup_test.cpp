// The start-up sequence: its exits, what an early exit leaves behind, a normal start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "audio/audio_channel.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "shell/backend_checks.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "shell/startup.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
#include "ui/next_modal.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/scripted_prompts.h"
#include "ui/texts.h"

#include <QPushButton>

namespace ovax::shell {
namespace {

using ui::ScriptedPrompts;

class FakeChecks final : public BackendChecks {
public:
    std::uint32_t version = audio::EXPECTED_BACKEND_VERSION;
    bool plugins = true;
    QString error;
    int pluginLoads = 0;
    int versionChecks = 0;
    std::uint32_t backendVersion() override {
        ++versionChecks;
        return version;
    }
    bool loadPlugins() override {
        ++pluginLoads;
        return plugins;
    }
    QString loadError() override { return error; }
};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(lockFolder()); }
    void TearDown() override { storage::TableEngine::instance().closeAll(); }

    QString lockFolder() const { return dir_.filePath("run"); }
    QString dataFolder() const { return dir_.filePath("文稿/ovx 文件"); }
    QString dataHome() const { return dir_.filePath("share"); }

    StartupEnvironment environment(const QStringList& arguments = {}) {
        StartupEnvironment env;
        env.arguments = arguments;
        env.currentFolder = dir_.path();
        env.executablePath = dir_.filePath("bin/ovax-player");
        env.dataFolder = dataFolder();
        env.lockFolder = lockFolder();
        env.dataHome = dataHome();
        env.checks = &checks_;
        env.runTool = [this](const QString& program, const QStringList&) { toolRuns_ << program; };
        return env;
    }

    bool lockIsFree() {
        std::unique_ptr<InstanceLock> probe;
        return InstanceLock::acquire(lockFolder(), "ovax-player", &probe) ==
               InstanceLock::Result::Acquired;
    }

    QTemporaryDir dir_;
    ScriptedPrompts prompts_;
    FakeChecks checks_;
    QStringList toolRuns_;
    PlayerObjects objects_;
    MainWindow window_{objects_};
    std::unique_ptr<InstanceLock> lock_;
};

// The window shows what its first frame needs before the backend checks (their libraries
// load after it is on screen), holding the instance lock already; a failed check hides it
// again and lets the lock go, and nothing that outlasts the process is left. A second copy
// learns of the first before it shows anything.
TEST_F(StartupTest, ChecksThatEndTheProgram) {
    struct Case {
        const char* what;
        std::uint32_t version;
        bool plugins;
        bool otherCopyRunning;
        QString text;
        QString title;
        ui::Icon icon;
        int pluginLoads;
    };
    const Case cases[] = {
        {"backend of another version", 0x20001, true, false, backendVersionMessage(), "错误....",
         ui::Icon::Error, 0},
        {"a decoder missing", audio::EXPECTED_BACKEND_VERSION, false, false,
         pluginsMissingMessage(), "错误", ui::Icon::Warning, 1},
        // Steps 5 and 6 run before the second copy notices the first.
        {"a second copy", audio::EXPECTED_BACKEND_VERSION, true, true,
         "哥们，我要休息，请不要运行多次！", "警告", ui::Icon::Warning, 1},
    };
    const QString show = dir_.filePath("show.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("新娘出场", "", "/m/bride.mp3")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        FakeChecks checks;
        checks.version = c.version;
        checks.plugins = c.plugins;
        PlayerObjects objects;
        MainWindow window(objects);
        std::unique_ptr<InstanceLock> first;
        if (c.otherCopyRunning) {
            ASSERT_EQ(InstanceLock::acquire(lockFolder(), "ovax-player", &first),
                      InstanceLock::Result::Acquired);
        }
        StartupEnvironment env = environment({show});
        env.checks = &checks;
        std::unique_ptr<InstanceLock> lock;
        StartupSequence sequence(window, env);

        const bool shown = sequence.beforeShowing(&lock) == StartupOutcome::Running;
        EXPECT_EQ(shown, !c.otherCopyRunning);
        if (shown) {
            EXPECT_NE(lock, nullptr);
            EXPECT_FALSE(lockIsFree());
            // What the first frame shows is in place; the checks have not run yet, and the
            // title names the show only once it has opened.
            EXPECT_EQ(window.windowTitle(), ui::ProgramTitle());
            EXPECT_EQ(window.playerPanel().grid()->cellText(1, 1), "新娘出场");
            EXPECT_TRUE(prompts.shown().isEmpty());
            EXPECT_EQ(checks.pluginLoads, 0);
            window.show();
            EXPECT_EQ(sequence.afterShowing(&lock), StartupOutcome::Ended);
        } else {
            // Nothing after step 4 ran.
            EXPECT_EQ(window.windowTitle(), QString());
            EXPECT_EQ(window.playerPanel().grid()->cellText(0, 0), QString());
        }

        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown()[0].text, c.text);
        EXPECT_EQ(prompts.shown()[0].title, c.title);
        EXPECT_EQ(prompts.shown()[0].icon, c.icon);
        EXPECT_EQ(prompts.shown()[0].parent, nullptr);
        EXPECT_EQ(checks.pluginLoads, c.pluginLoads);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(lock, nullptr);
        // Steps 1 to 4 ran; nothing that outlasts the process was made.
        EXPECT_TRUE(QDir(dataFolder()).exists());
        EXPECT_TRUE(window.acceptDrops());
        EXPECT_FALSE(QFile::exists(associationPaths(dataHome()).desktopEntry));
        if (c.otherCopyRunning) {
            EXPECT_FALSE(lockIsFree());  // the first copy keeps its lock
            first.reset();
        }
        EXPECT_TRUE(lockIsFree());  // an early end leaves no lock behind
        storage::TableEngine::instance().closeAll();
    }
}

// A copy that finds another running when it starts, but not any more at step 7 (the other
// ended in between), starts as usual, all before its window is shown.
TEST_F(StartupTest, SecondCopyWhoseFirstEndsStartsAsUsual) {
    std::unique_ptr<InstanceLock> first;
    ASSERT_EQ(InstanceLock::acquire(lockFolder(), "ovax-player", &first),
              InstanceLock::Result::Acquired);
    struct EndsTheFirst final : BackendChecks {
        std::unique_ptr<InstanceLock>* first;
        std::uint32_t backendVersion() override { return audio::EXPECTED_BACKEND_VERSION; }
        bool loadPlugins() override {
            first->reset();
            return true;
        }
    } checks;
    checks.first = &first;
    StartupEnvironment env = environment();
    env.checks = &checks;
    StartupSequence sequence(window_, env);
    ASSERT_EQ(sequence.beforeShowing(&lock_), StartupOutcome::Running);
    ASSERT_NE(lock_, nullptr);
    EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle());
    EXPECT_TRUE(QFile::exists(associationPaths(dataHome()).mimePackage));
    EXPECT_EQ(sequence.afterShowing(&lock_), StartupOutcome::Running);
    EXPECT_TRUE(prompts_.shown().isEmpty());
}

// A show that a failed check would have changed: its bytes stay as they were, and nothing
// is asked but the check's own box. Once the checks pass, the same show is repaired and
// its question asked, and only then.
TEST_F(StartupTest, NothingChangesOrIsAskedBeforeTheChecksPass) {
    QDir(dir_.path()).mkpath("节目");
    const QString damaged = dir_.filePath("节目/damaged.ovx");
    const QString moved = dir_.filePath("节目/moved.ovx");
    {
        ASSERT_TRUE(testing::writeShow(
            damaged, {testing::row("a", "", "/m/a.mp3"), testing::row("b", "", "/m/b.mp3"),
                      testing::row("c", "", "/m/c.mp3")}));
        // One record more in the header than in the file, and a torn tail.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(16);
        const qint32 four = 4;
        file.write(reinterpret_cast<const char*>(&four), 4);
        file.seek(file.size());
        file.write(QByteArray(10, 'x'));
    }
    // The song is beside the show, not where the show says.
    ASSERT_TRUE(testing::writeShow(moved, {testing::row("新娘出场", "", "/old/place/bride.mp3")}));
    {
        QFile song(dir_.filePath("节目/bride.mp3"));
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
        song.write("song");
    }
    struct Failure {
        const char* what;
        std::uint32_t version;
        bool plugins;
    };
    const Failure failures[] = {{"backend of another version", 0x20001, true},
                                {"a decoder missing", audio::EXPECTED_BACKEND_VERSION, false}};
    for (const QString& show : {damaged, moved}) {
        const QByteArray before = bytesOf(show);
        for (const Failure& f : failures) {
            SCOPED_TRACE(f.what + (" " + show).toStdString());
            ScriptedPrompts prompts;
            prompts.queueChoice(0);  // 更新, were it asked
            FakeChecks checks;
            checks.version = f.version;
            checks.plugins = f.plugins;
            PlayerObjects objects;
            MainWindow window(objects);
            StartupEnvironment env = environment({show});
            env.checks = &checks;
            std::unique_ptr<InstanceLock> lock;
            StartupSequence sequence(window, env);
            ASSERT_EQ(sequence.beforeShowing(&lock), StartupOutcome::Running);
            window.show();
            EXPECT_EQ(sequence.afterShowing(&lock), StartupOutcome::Ended);
            EXPECT_EQ(bytesOf(show), before);
            ASSERT_EQ(prompts.shown().size(), 1);
            EXPECT_EQ(prompts.shown()[0].kind, ScriptedPrompts::Kind::Message);
            EXPECT_TRUE(prompts.shown()[0].title.startsWith("错误"));
            storage::TableEngine::instance().closeAll();
        }
    }

    // The checks pass: the repair and the question follow them, never precede them.
    for (const QString& show : {damaged, moved}) {
        SCOPED_TRACE(show.toStdString());
        const QByteArray before = bytesOf(show);
        ScriptedPrompts prompts;
        prompts.queueChoice(0);  // 更新
        FakeChecks checks;
        int checksWhenAsked = -1;
        prompts.onShow = [&](const ScriptedPrompts::Shown&) {
            checksWhenAsked = checks.pluginLoads;
        };
        PlayerObjects objects;
        MainWindow window(objects);
        StartupEnvironment env = environment({show});
        env.checks = &checks;
        std::unique_ptr<InstanceLock> lock;
        StartupSequence sequence(window, env);
        ASSERT_EQ(sequence.beforeShowing(&lock), StartupOutcome::Running);
        EXPECT_EQ(bytesOf(show), before);
        EXPECT_TRUE(prompts.shown().isEmpty());
        window.show();
        ASSERT_EQ(sequence.afterShowing(&lock), StartupOutcome::Running);
        EXPECT_NE(bytesOf(show), before);
        EXPECT_EQ(window.windowTitle(), ui::ProgramTitle() + show);
        if (show == moved) {
            ASSERT_EQ(prompts.shown().size(), 1);
            EXPECT_EQ(prompts.shown()[0].kind, ScriptedPrompts::Kind::Choose);
            EXPECT_EQ(prompts.shown()[0].parent, &window);
            EXPECT_EQ(checksWhenAsked, 1);
        } else {
            // The repair says what it did and where the copy of the file as it was is kept.
            ASSERT_EQ(prompts.shown().size(), 1);
            EXPECT_EQ(prompts.shown()[0].kind, ScriptedPrompts::Kind::Message);
            EXPECT_EQ(checksWhenAsked, 1);
            EXPECT_EQ(bytesOf(show).size(), before.size() - 10);
            EXPECT_EQ(window.playerPanel().grid()->gridRowCount(), 4);
        }
        storage::TableEngine::instance().closeAll();
    }
}

// A library that does not load is named on stderr and behind the box, whose text stays.
TEST_F(StartupTest, ALibraryThatDoesNotLoadIsNamed) {
    checks_.version = 0;
    checks_.error = "libSDL2-2.0.so.0: no function SDL_AudioInit";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runStartup(window_, environment(), &lock_), StartupOutcome::Ended);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("libSDL2-2.0.so.0: no function SDL_AudioInit"), std::string::npos) << err;
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].text, backendVersionMessage());
    EXPECT_EQ(prompts_.shown()[0].title, "错误....");
    EXPECT_TRUE(prompts_.shown()[0].details.contains("libSDL2-2.0.so.0: no function SDL_AudioInit"))
        << prompts_.shown()[0].details.toStdString();

    // Libraries of another version load well: there is nothing to name.
    prompts_.clear();
    checks_.error.clear();
    PlayerObjects objects;
    MainWindow window(objects);
    std::unique_ptr<InstanceLock> lock;
    EXPECT_EQ(runStartup(window, environment(), &lock), StartupOutcome::Ended);
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].details, QString());
}

// A second start that names a show hands it to the running copy and ends at once, before
// any check, box or window; without a show, or when the running copy does not take it,
// it is refused as before.
TEST_F(StartupTest, SecondCopyWithAShowHandsItOver) {
    std::unique_ptr<InstanceLock> first;
    ASSERT_EQ(InstanceLock::acquire(lockFolder(), "ovax-player", &first),
              InstanceLock::Result::Acquired);
    struct Case {
        const char* what;
        QStringList arguments;
        bool taken;
        QStringList handedOver;
        bool refused;
    };
    const QString show = dir_.filePath("wedding.ovx");
    const Case cases[] = {
        {"a show, taken", {"wedding.ovx"}, true, {show}, false},
        {"a show, not taken", {"wedding.ovx"}, false, {show}, true},
        {"no show", {}, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        FakeChecks checks;
        PlayerObjects objects;
        MainWindow window(objects);
        StartupEnvironment env = environment(c.arguments);
        env.checks = &checks;
        QStringList handedOver;
        env.handShowOver = [&](const QString& path) {
            handedOver << path;
            return c.taken;
        };
        bool running = false;
        env.running = [&] { running = true; };
        std::unique_ptr<InstanceLock> lock;
        StartupSequence sequence(window, env);
        EXPECT_EQ(sequence.beforeShowing(&lock), StartupOutcome::Ended);
        EXPECT_EQ(handedOver, c.handedOver);
        EXPECT_FALSE(running);
        EXPECT_EQ(window.windowTitle(), QString());
        EXPECT_EQ(checks.versionChecks, c.refused ? 1 : 0);
        ASSERT_EQ(prompts.shown().size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(prompts.shown()[0].text, "哥们，我要休息，请不要运行多次！");
        }
    }
}

TEST_F(StartupTest, NormalStartWithoutAShow) {
    ASSERT_EQ(runStartup(window_, environment(), &lock_), StartupOutcome::Running);
    EXPECT_TRUE(prompts_.shown().isEmpty());
    ASSERT_NE(lock_, nullptr);
    EXPECT_FALSE(lockIsFree());
    EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle());
    EXPECT_TRUE(QDir(dataFolder()).exists());
    EXPECT_TRUE(QFile::exists(associationPaths(dataHome()).mimePackage));
    EXPECT_EQ(toolRuns_, (QStringList{"update-mime-database", "update-desktop-database"}));
    EXPECT_EQ(window_.playerPanel().grid()->cellText(0, 2), "播放提示");
    EXPECT_FALSE(window_.playerPanel().grid()->isEnabled());
    EXPECT_EQ(window_.tabBar()->currentIndex(), 0);

    // The next start finds everything in place and rewrites nothing; the lock it took at
    // its very start is the one it keeps.
    lock_.reset();
    toolRuns_.clear();
    PlayerObjects objects;
    MainWindow again(objects);
    std::unique_ptr<InstanceLock> lock;
    ASSERT_EQ(InstanceLock::acquire(lockFolder(), "ovax-player", &lock),
              InstanceLock::Result::Acquired);
    const InstanceLock* early = lock.get();
    ASSERT_EQ(runStartup(again, environment(), &lock), StartupOutcome::Running);
    EXPECT_EQ(lock.get(), early);
    EXPECT_TRUE(toolRuns_.isEmpty());
}

TEST_F(StartupTest, InstalledProgramWritesNoAssociation) {
    StartupEnvironment env = environment();
    env.associatedBySystem = true;
    ASSERT_EQ(runStartup(window_, env, &lock_), StartupOutcome::Running);
    EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle());
    EXPECT_FALSE(QDir(dataHome()).exists());
    EXPECT_TRUE(toolRuns_.isEmpty());
}

// "--" ends the options: a show may be named like one.
TEST_F(StartupTest, ShowNamedLikeAnOptionFollowsTheEndOfOptions) {
    const QString show = dir_.filePath("--version.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("新娘出场", "", "/m/bride.mp3")}));
    ASSERT_EQ(runStartup(window_, environment({"--", "--version.ovx"}), &lock_),
              StartupOutcome::Running);
    EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle() + show);
    EXPECT_EQ(window_.playerPanel().grid()->cellText(1, 1), "新娘出场");
}

TEST_F(StartupTest, ShowNamedOnTheCommandLineIsOpened) {
    QDir(dir_.path()).mkpath("节目");
    const QString show = dir_.filePath("节目/婚礼 晚宴.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("新娘出场", "", "/m/bride.mp3"),
                                          testing::row("倒香槟", "", "/m/c.mp3")}));
    // A relative path, as typed in a terminal in dir_.
    ASSERT_EQ(runStartup(window_, environment({"节目/婚礼 晚宴.ovx", "ignored.ovx"}), &lock_),
              StartupOutcome::Running);
    EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle() + show);
    ui::Grid& grid = *window_.playerPanel().grid();
    ASSERT_EQ(grid.gridRowCount(), 3);
    EXPECT_EQ(grid.cellText(1, 1), "新娘出场");
    EXPECT_EQ(grid.cellText(2, 3), "c.mp3");
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_FALSE(window_.playerPanel().clearFormatButton()->isEnabled());
}

// A show that does not open, from the command line or the open button: the user is told
// which file and why, and the title names no show.
TEST_F(StartupTest, AShowThatDoesNotOpenIsReportedAndLeftOutOfTheTitle) {
    struct Case {
        const char* what;
        QString name;
        std::function<void(const QString&)> make;
    };
    auto write = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    const Case cases[] = {
        {"a text file", "notes.ovx", write("just some text\n")},
        {"an empty file", "empty.ovx", write("")},
        {"a folder", "folder.ovx", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"a damaged table", "damaged.ovx",
         [](const QString& path) {
             ASSERT_TRUE(testing::writeShow(path, {testing::row("a", "", "/m/a.mp3")}));
             ASSERT_TRUE(QFile::resize(path, 100));
         }},
        {"a missing file", "missing.ovx", [](const QString&) {}}};
    // In words: a missing file is said not to exist, after the engine's own text.
    std::string why;
    EXPECT_FALSE(
        storage::OpenShow(dir_.filePath("missing.ovx").toStdString(), "opened", true, &why));
    EXPECT_EQ(why, "指定文件未找到：这个文件不存在。");
    auto toldWhy = [&](const char* what, const QString& path) {
        const auto& shown = prompts_.shown();
        ASSERT_FALSE(shown.isEmpty()) << what;
        EXPECT_EQ(shown.back().kind, ScriptedPrompts::Kind::Message) << what;
        EXPECT_EQ(shown.back().title, "错误") << what;
        EXPECT_TRUE(shown.back().text.contains(path)) << shown.back().text.toStdString();
        EXPECT_FALSE(storage::TableEngine::instance().setCurrentAlias("opened")) << what;
    };
    for (const Case& c : cases) {
        c.make(dir_.filePath(c.name));
        prompts_.clear();
        PlayerObjects objects;
        MainWindow window(objects);
        std::unique_ptr<InstanceLock> lock;
        ASSERT_EQ(runStartup(window, environment({c.name}), &lock), StartupOutcome::Running);
        toldWhy(c.what, dir_.filePath(c.name));
        if (c.name == "missing.ovx") {
            EXPECT_FALSE(prompts_.shown().back().text.contains(QRegularExpression("（-?\\d+）")))
                << prompts_.shown().back().text.toStdString();
        }
        EXPECT_EQ(window.windowTitle(), ui::ProgramTitle()) << c.what;
        EXPECT_FALSE(window.playerPanel().grid()->isEnabled()) << c.what;
    }
    ASSERT_EQ(runStartup(window_, environment(), &lock_), StartupOutcome::Running);
    for (const Case& c : cases) {
        prompts_.clear();
        prompts_.queueFile(dir_.filePath(c.name));
        window_.playerPanel().openButton()->click();
        toldWhy(c.what, dir_.filePath(c.name));
        EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle()) << c.what;
        EXPECT_EQ(window_.playerPanel().grid()->gridRowCount(), 1) << c.what;
    }
}

// While the box says that a show does not open, the title names no show: neither the refused
// one nor one that was open before. Real boxes, the title read while they are up.
TEST_F(StartupTest, TheTitleNamesNoShowWhileTheBoxOfARefusedOneIsUp) {
    const QString refused = dir_.filePath("notes.ovx");
    {
        QFile file(refused);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some text\n");
    }
    const QString good = dir_.filePath("good.ovx");
    ASSERT_TRUE(testing::writeShow(good, {testing::row("新娘出场", "", "/m/bride.mp3")}));
    struct Case {
        const char* what;
        QStringList arguments;
        std::function<void(MainWindow&)> open;  // after the start
    };
    const Case cases[] = {
        {"named on the command line", {"notes.ovx"}, nullptr},
        // As one chosen with the open button, without the file dialog.
        {"handed over while a show is open",
         {"good.ovx"},
         [&](MainWindow& window) { window.player().loader().openFile(refused); }},
    };
    ui::setPrompts(nullptr);  // the real boxes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerObjects objects;
        MainWindow window(objects);
        window.show();
        bool answered = false;
        QString titleWhileUp;
        QString boxTitle;
        QString boxText;
        ui::whenModalShows<QMessageBox>([&](QMessageBox* box) {
            titleWhileUp = window.windowTitle();
            boxTitle = box->windowTitle();
            boxText = box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            answered = true;
        });
        std::unique_ptr<InstanceLock> lock;
        ASSERT_EQ(runStartup(window, environment(c.arguments), &lock), StartupOutcome::Running);
        if (c.open) {
            EXPECT_EQ(window.windowTitle(), ui::ProgramTitle() + good);
            c.open(window);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, ui::kModalDeadlineMs));
        EXPECT_EQ(boxTitle, "错误");
        EXPECT_TRUE(boxText.contains(refused)) << boxText.toStdString();
        EXPECT_EQ(titleWhileUp, ui::ProgramTitle());
        EXPECT_EQ(window.windowTitle(), ui::ProgramTitle());
        storage::TableEngine::instance().closeAll();
    }
}

}  // namespace
}  // namespace ovax::shell
