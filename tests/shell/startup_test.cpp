// The start-up sequence: its exits, what an early exit leaves behind, a normal start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <functional>

#include "audio/audio_channel.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "shell/backend_checks.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "shell/startup.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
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
    int pluginLoads = 0;
    std::uint32_t backendVersion() override { return version; }
    bool loadPlugins() override {
        ++pluginLoads;
        return plugins;
    }
};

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
// load after it is on screen); a failed check hides it again, and nothing that outlasts the
// process is left. A second copy learns of the first before it shows anything.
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
            // What the first frame shows is in place; the checks have not run yet.
            EXPECT_EQ(window.windowTitle(), ui::ProgramTitle() + show);
            EXPECT_EQ(window.playerPanel().grid()->cellText(1, 1), "新娘出场");
            EXPECT_NE(window.player().fadeLock(), nullptr);
            EXPECT_TRUE(prompts.shown().isEmpty());
            EXPECT_EQ(checks.pluginLoads, 0);
            window.show();
            EXPECT_EQ(sequence.afterShowing(&lock), StartupOutcome::Ended);
        } else {
            // Nothing after step 4 ran.
            EXPECT_EQ(window.windowTitle(), QString());
            EXPECT_EQ(window.playerPanel().grid()->cellText(0, 0), QString());
            EXPECT_EQ(window.player().fadeLock(), nullptr);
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

TEST_F(StartupTest, NormalStartWithoutAShow) {
    ASSERT_EQ(runStartup(window_, environment(), &lock_), StartupOutcome::Running);
    EXPECT_TRUE(prompts_.shown().isEmpty());
    ASSERT_NE(lock_, nullptr);
    EXPECT_FALSE(lockIsFree());
    EXPECT_NE(window_.player().fadeLock(), nullptr);
    EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle());
    EXPECT_TRUE(QDir(dataFolder()).exists());
    EXPECT_TRUE(QFile::exists(associationPaths(dataHome()).mimePackage));
    EXPECT_EQ(toolRuns_, (QStringList{"update-mime-database", "update-desktop-database"}));
    EXPECT_EQ(window_.playerPanel().grid()->cellText(0, 2), "播放提示");
    EXPECT_FALSE(window_.playerPanel().grid()->isEnabled());
    EXPECT_EQ(window_.tabBar()->currentIndex(), 0);

    // The next start finds everything in place and rewrites nothing.
    lock_.reset();
    toolRuns_.clear();
    PlayerObjects objects;
    MainWindow again(objects);
    std::unique_ptr<InstanceLock> lock;
    ASSERT_EQ(runStartup(again, environment(), &lock), StartupOutcome::Running);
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

}  // namespace
}  // namespace ovax::shell
