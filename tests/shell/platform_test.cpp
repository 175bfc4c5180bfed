// What stands in for the Windows platform: the command line, the instance lock and the
// XDG file association.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>

#include "shell/about.h"
#include "shell/command_line.h"
#include "shell/file_association.h"
#include "shell/instance_lock.h"
#include "shell/qt_translations.h"
#include "ui/qt_print.h"
#include "ui/texts.h"

namespace ovax::shell {
namespace {

// Tests the parts of the shell that deal with the system around the program: reading arguments,
// holding a lock against a second instance, registering the show file type and loading Qt's
// translations. Parsing and quoting are checked as tables of input and expected result. Locks and
// association files are made in temporary folders, and the external tools are replaced by a
// recording function where only the calls matter. Two tests use real programs instead: one starts
// the player without a display, the other runs the desktop's own tools over the written files. The
// translation test changes the application object shared by the process and removes its
// translators at the end.
TEST(CommandLineTest, FirstArgumentBecomesAnAbsolutePath) {
    struct Case {
        QStringList arguments;
        QString current;
        std::optional<QString> path;
    };
    const Case cases[] = {
        {{}, "/home/h", std::nullopt},
        {{"/shows/a.ovx"}, "/home/h", "/shows/a.ovx"},
        // A path with blanks arrives as one argument, its quotes already gone.
        {{"/shows/with blank/婚礼 节目.ovx"}, "/", "/shows/with blank/婚礼 节目.ovx"},
        {{"rel/a.ovx"}, "/home/h", "/home/h/rel/a.ovx"},
        {{"../b.ovx"}, "/home/h/x", "/home/h/b.ovx"},
        {{"/a.ovx", "/b.ovx"}, "/", "/a.ovx"},       // only the first counts
        {{"", " ", "\t", "/c.ovx"}, "/", "/c.ovx"},  // blanks only separate
        {{"file:///tmp/%E5%A9%9A%E7%A4%BC.ovx"}, "/", "/tmp/婚礼.ovx"},
        {{"C:\\shows\\a.ovx"}, "/home/h", "/home/h/C:\\shows\\a.ovx"},
        // Options are not shows; after "--" everything is.
        {{"-x", "/a.ovx"}, "/", "/a.ovx"},
        {{"--", "--help"}, "/home/h", "/home/h/--help"},
        {{"--", "-"}, "/home/h", "/home/h/-"},
        {{"-"}, "/home/h", "/home/h/-"},
        {{"--", "--", "a.ovx"}, "/s", "/s/--"},
        {{"/a.ovx", "--", "/b.ovx"}, "/", "/a.ovx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join('|').toStdString());
        EXPECT_EQ(showArgument(c.arguments, c.current), c.path);
    }
}

TEST(CommandLineTest, HelpVersionAndUnknownOptions) {
    using Request = CommandLine::Request;
    struct Case {
        QStringList arguments;
        Request request;
        QString unknownOption;
    };
    // The first request wins, so "--version" before "--help" gives Version, and likewise the first
    // unknown option is the one kept: "--verbose", not "-q". Long names need two dashes: "-help"
    // is reported whole and is not read as "-h".
    const Case cases[] = {
        {{"--help"}, Request::Help, ""},
        {{"-h"}, Request::Help, ""},
        {{"show.ovx", "--version"}, Request::Version, ""},
        {{"--version", "--help"}, Request::Version, ""},
        {{"-x", "--help"}, Request::Help, "-x"},  // help wins over a wrong option before it
        {{"--", "--help", "--version"}, Request::Run, ""},
        {{"--verbose", "-q", "a.ovx"}, Request::Run, "--verbose"},
        {{"--", "-q"}, Request::Run, ""},
        {{"-help"}, Request::Run, "-help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join('|').toStdString());
        const CommandLine line = parseCommandLine(c.arguments, "/");
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.unknownOption, c.unknownOption);
    }
}

// The count includes the program name and stops at the first "--". In withEnd that is index 3, so
// the toolkit gets three arguments and never sees "-reverse". A count of 1 shows that the scan
// stays within the given length.
TEST(CommandLineTest, ToolkitSeesOnlyTheArgumentsBeforeTheEndOfOptions) {
    const char* withEnd[] = {"ovax-player", "-style", "fusion", "--", "-reverse", "--"};
    const char* withoutEnd[] = {"ovax-player", "-platform", "offscreen", "a.ovx"};
    EXPECT_EQ(toolkitArgumentCount(6, withEnd), 3);
    EXPECT_EQ(toolkitArgumentCount(4, withoutEnd), 4);
    EXPECT_EQ(toolkitArgumentCount(1, withEnd), 1);
}

// The program answers --help and --version before it needs a display: run it without one.
TEST(CommandLineTest, HelpAndVersionNeedNoDisplay) {
    struct Case {
        QStringList arguments;
        QString firstLine;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: ovax-player [OPTION...] [SHOW.ovx]"},
        {{"-platform", "xcb", "-h"}, "Usage: ovax-player [OPTION...] [SHOW.ovx]"},
        {{"show.ovx", "--version"}, "Ovax Media Player 2.6 正式版 Build 20110615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // The xcb platform cannot start without an X display, so a program that built its
        // application object before answering would fail here.
        env.insert("QT_QPA_PLATFORM", "xcb");
        player.setProcessEnvironment(env);
        player.start(OVAX_PLAYER_PROGRAM, c.arguments);
        // A program that hangs ends the test after 30 s, before its exit code is read.
        ASSERT_TRUE(player.waitForFinished(30000));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(player.readAllStandardOutput());
        // Only the first line is compared, which leaves the rest of the help text free to change.
        EXPECT_EQ(out.section(u'\n', 0, 0), c.firstLine);
    }
    EXPECT_EQ(versionText(), ui::ProgramTitle().trimmed() + "\n");
}

// The window title and the packaging's version are one fact written twice.
TEST(CommandLineTest, TitleShowsTheProjectVersion) {
    // The blank after %1 makes the version match as a whole word: "2.6" does not pass for a title
    // that says "2.60".
    EXPECT_TRUE(ui::ProgramTitle().startsWith(
        QStringLiteral("Ovax Media Player %1 ").arg(QString::fromLatin1(about::kVersion))))
        << ui::ProgramTitle().toStdString();
}

TEST(InstanceLockTest, OneHolderAtATime) {
    QTemporaryDir dir;
    std::unique_ptr<InstanceLock> first;
    std::unique_ptr<InstanceLock> second;
    // On success the lock is handed out through the pointer, and it is held for as long as that
    // object lives.
    ASSERT_EQ(InstanceLock::acquire(dir.path(), "ovax-player", &first),
              InstanceLock::Result::Acquired);
    EXPECT_EQ(first->path(), dir.filePath("ovax-player.lock"));
    // The refusal also holds inside one process, so the lock belongs to the object and not to the
    // process as a whole.
    EXPECT_EQ(InstanceLock::acquire(dir.path(), "ovax-player", &second),
              InstanceLock::Result::HeldElsewhere);
    EXPECT_EQ(second, nullptr);
    // Another executable name is another program.
    EXPECT_EQ(InstanceLock::acquire(dir.path(), "ovx", &second), InstanceLock::Result::Acquired);
    // Frees the pointer for the next acquire, which must fill it anew.
    second.reset();
    // Destroying the holder is what releases the lock; the next acquire succeeds at once.
    first.reset();
    EXPECT_EQ(InstanceLock::acquire(dir.path(), "ovax-player", &second),
              InstanceLock::Result::Acquired);
    // A folder that cannot hold the lock file does not stop the program.
    std::unique_ptr<InstanceLock> none;
    // The parent folders do not exist, so the file cannot be created. The result differs from
    // HeldElsewhere, which lets a caller tell a missing folder from a running instance.
    EXPECT_EQ(InstanceLock::acquire(dir.filePath("no/such/folder"), "ovax-player", &none),
              InstanceLock::Result::Unavailable);
}

// The program takes its lock before the toolkit starts, by the name the start-up uses.
TEST(InstanceLockTest, ExecutableNameWithoutTheToolkit) {
    // The test program is itself the running executable, so both sides must give its file name.
    EXPECT_EQ(InstanceLock::executableName(),
              QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

TEST(InstanceLockTest, ProgramsStartedMeanwhileDoNotInheritTheLock) {
    QTemporaryDir dir;
    std::unique_ptr<InstanceLock> lock;
    ASSERT_EQ(InstanceLock::acquire(dir.path(), "ovax-player", &lock),
              InstanceLock::Result::Acquired);
    QProcess child;  // like update-mime-database started at step 10
    child.start("sleep", {"5"});
    // The child must be running before the lock is released, or the test would not show what it
    // inherited.
    ASSERT_TRUE(child.waitForStarted());
    // Released while the child still sleeps. Had the child inherited the lock's open file, a lock
    // tied to that file could stay held until the child ended, and the next acquire would be
    // refused.
    lock.reset();
    std::unique_ptr<InstanceLock> next;
    EXPECT_EQ(InstanceLock::acquire(dir.path(), "ovax-player", &next),
              InstanceLock::Result::Acquired);
    // Stopped and waited for, so that the QProcess is not destroyed with its child still running.
    child.kill();
    child.waitForFinished();
}

TEST(FileAssociationTest, RewritesOnlyWhatChanged) {
    QTemporaryDir dir;
    QStringList runs;
    // Notes each tool call as one line of text instead of starting the tool, which makes both the
    // calls and their order comparable.
    const auto record = [&runs](const QString& program, const QStringList& arguments) {
        runs << program + " " + arguments.join(' ');
    };
    const AssociationPaths paths = associationPaths(dir.path());

    AssociationChanges changed = writeFileAssociation(dir.path(), "/opt/ovax/ovax-player", record);
    EXPECT_TRUE(changed.mimePackage && changed.desktopEntry && changed.icon);
    // One call for each database, each given the folder it indexes and not the single file
    // written.
    EXPECT_EQ(runs, (QStringList{"update-mime-database " + dir.filePath("mime"),
                                 "update-desktop-database " + dir.filePath("applications")}));
    QFile desktop(paths.desktopEntry);
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    // The "--" keeps a show whose name begins with a dash from being read as an option. The field
    // code %f stands outside the quotes so that the desktop replaces it.
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/ovax/ovax-player\" -- %f\n"));
    // A launcher hides the entry once the program it names is gone.
    EXPECT_TRUE(entry.contains("\nTryExec=/opt/ovax/ovax-player\n"));
    EXPECT_TRUE(entry.contains("\nIcon=io.github.ovax.MediaPlayer\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-ovax-show;\n"));
    QFile mime(paths.mimePackage);
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray mimeText = mime.readAll();
    EXPECT_TRUE(mimeText.contains("<glob pattern=\"*.ovx\"/>"));
    EXPECT_TRUE(mimeText.contains("<icon name=\"io.github.ovax.MediaPlayer\"/>"));
    // A missing file has size 0 too, so this covers both existence and content.
    EXPECT_GT(QFileInfo(paths.icon).size(), 0);

    runs.clear();
    const QDateTime written = QFileInfo(paths.mimePackage).lastModified();
    // The same folder and program again: the contents would be equal, so no file is written and no
    // tool is run. The unchanged time below confirms it for the MIME package.
    changed = writeFileAssociation(dir.path(), "/opt/ovax/ovax-player", record);
    EXPECT_FALSE(changed.mimePackage || changed.desktopEntry || changed.icon);
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(QFileInfo(paths.mimePackage).lastModified(), written);

    // The program moved: only its desktop entry follows.
    changed = writeFileAssociation(dir.path(), "/usr/bin/ovax-player", record);
    EXPECT_FALSE(changed.mimePackage);
    EXPECT_TRUE(changed.desktopEntry);
    // The list was cleared before the second call, which added nothing, so this single entry comes
    // from the third call. The MIME database is left alone because its package did not change.
    EXPECT_EQ(runs, (QStringList{"update-desktop-database " + dir.filePath("applications")}));
}

TEST(FileAssociationTest, FailuresAreIgnored) {
    QTemporaryDir dir;
    // A plain file in the way stops folders from being made even for a user who may write
    // anywhere, which a read-only folder would not.
    QFile blocker(dir.filePath("share"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int runs = 0;
    const AssociationChanges changed = writeFileAssociation(
        dir.filePath("share"), "/usr/bin/ovax-player", [&runs](auto&&...) { ++runs; });
    EXPECT_FALSE(changed.mimePackage || changed.desktopEntry || changed.icon);
    // Nothing was written, so there is nothing for the tools to index.
    EXPECT_EQ(runs, 0);
}

TEST(FileAssociationTest, ExecArgumentsAreQuotedForDesktopEntries) {
    // Two escapes are applied in turn. A quote first becomes \" for the quoted argument, then its
    // backslash is doubled for the entry's string value, giving \\". A lone backslash therefore
    // grows to four. A percent sign is doubled so that it is not taken for a field code. The
    // quotes are there even when the path has no blank.
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/ovax-player", R"("/usr/bin/ovax-player")"},
        {"/opt/My Apps/ovax-player", R"("/opt/My Apps/ovax-player")"},
        {R"(/x/a"b)", R"("/x/a\\"b")"},
        {"/x/$HOME/p", R"("/x/\\$HOME/p")"},
        {"/x/`p`", R"("/x/\\`p\\`")"},
        {R"(/x/back\slash)", R"("/x/back\\\\slash")"},
        {"/x/100%", R"("/x/100%%")"},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(quoteExecArgument(argument), quoted) << argument.toStdString();
    }
}

// An installed program relies on the system's association; a build folder never does.
TEST(FileAssociationTest, InstalledProgramIsAssociatedBySystem) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath("usr");
    const QString build = dir.filePath("build");
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/applications"));
    // The build tree gets a share folder but no desktop entry, so it differs from the installed
    // tree in just the point under test.
    ASSERT_TRUE(QDir().mkpath(build + "/share/ovax-player/help"));
    // Left empty: the presence of the entry is what counts here, not its content.
    QFile entry(associationPaths(prefix + "/share").desktopEntry);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    struct Case {
        const char* what;
        QString executable;
        QStringList dataFolders;
        bool associated;
    };
    // Both conditions must hold: the entry exists beside the program's prefix, and that share
    // folder is among the desktop's data folders. The second row lacks the listing and the third
    // lacks the entry. The first row's trailing slash must not spoil the match. The executables
    // are never created, so only their paths matter.
    const Case cases[] = {
        {"installed", prefix + "/bin/ovax-player", {"/nowhere", prefix + "/share/"}, true},
        {"prefix not read by the desktop", prefix + "/bin/ovax-player", {"/usr/share"}, false},
        {"build folder", build + "/bin/ovax-player", {build + "/share"}, false},
        {"no data folders", prefix + "/bin/ovax-player", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(associatedBySystem(c.executable, c.dataFolders), c.associated);
    }
}

// The desktop's own tools accept what we write.
TEST(FileAssociationTest, DesktopToolsAcceptTheFiles) {
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString mimeUpdate = QStandardPaths::findExecutable("update-mime-database");
    // The tools are optional on a build machine, so their absence skips the test and does not fail
    // it.
    if (validate.isEmpty() || mimeUpdate.isEmpty()) {
        GTEST_SKIP() << "desktop-file-utils or shared-mime-info missing";
    }
    QTemporaryDir dir;
    // The blank and the quotes in the path put the escaped Exec line before the real validator.
    writeFileAssociation(dir.path(), "/opt/My \"Apps\"/ovax-player", nullptr);
    QProcess check;
    check.start(validate, {associationPaths(dir.path()).desktopEntry});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
    QProcess update;
    update.start(mimeUpdate, {dir.filePath("mime")});  // its advice about XDG_DATA_DIRS stays here
    ASSERT_TRUE(update.waitForFinished(20000));
    EXPECT_EQ(update.exitCode(), 0);
    QFile globs(dir.filePath("mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    // Each line of this file starts with a weight, which the search leaves out.
    EXPECT_TRUE(globs.readAll().contains("application/x-ovax-show:*.ovx"));
    // A show without its extension is still known by its first four bytes.
    QFile magic(dir.filePath("mime/magic"));
    ASSERT_TRUE(magic.open(QIODevice::ReadOnly));
    // The length is given because the text holds a zero byte, where a plain C string would end. It
    // adds up as 29 bytes for the heading line, 3 for ">0=", 2 for the value's length, 4 for the
    // value and 1 for the line end: 39.
    EXPECT_TRUE(
        magic.readAll().contains(QByteArray("[50:application/x-ovax-show]\n>0=\0\x04WEDB\n", 39)));
    // The name every desktop falls back to is English; Chinese desktops get their own.
    const QString types = QString::fromUtf8(mimePackageText());
    // Matches only a comment element without a language attribute, which is the default name.
    const QRegularExpression comment("<comment>([^<]*)</comment>");
    ASSERT_TRUE(comment.match(types).hasMatch());
    EXPECT_FALSE(comment.match(types).captured(1).contains(QRegularExpression("\\p{Han}")));
    EXPECT_TRUE(types.contains(QRegularExpression("<comment xml:lang=\"zh_CN\">[^<]*\\p{Han}")));
}

// Qt's standard buttons and dialogs speak Chinese once its translations are in.
TEST(QtTranslationsTest, StandardTextsInChinese) {
    QTemporaryDir empty;
    // A folder without catalogues installs none and is no error; the source text then stays in
    // place.
    EXPECT_EQ(installQtTranslations(empty.path()), 0);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");

    // The result is the number of catalogues loaded, and both are needed for the two texts below.
    EXPECT_EQ(installQtTranslations(), 2) << defaultQtTranslationsFolder().toStdString()
                                          << " lacks qt6-translations-l10n's Chinese catalogues";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "查找范围：");
    // Back to English for the other tests.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(
        QString(), Qt::FindDirectChildrenOnly));
    // Deleting a translator also takes it out of the application, so the lookup falls back to the
    // source text.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

}  // namespace
}  // namespace ovax::shell
