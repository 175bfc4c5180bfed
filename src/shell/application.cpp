#include "shell/application.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "editor/editor_recovery.h"
#include "player/player_panel.h"
#include "shell/about.h"
#include "shell/backend_checks.h"
#include "shell/backend_loading.h"
#include "shell/command_line.h"
#include "shell/desktop_controls.h"
#include "shell/end_signals.h"
#include "shell/general_player_side.h"
#include "shell/instance_handoff.h"
#include "shell/instance_lock.h"
#include "shell/language.h"
#include "shell/main_window.h"
#include "shell/output_settings.h"
#include "shell/pictures.h"
#include "shell/player_objects.h"
#include "shell/startup.h"
#include "shell/warm_up.h"
#include "ui/picture_button.h"
#include "ui/program_settings.h"

namespace ovax::shell {
namespace {

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
}

}  // namespace

int runApplication(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // Answered before the toolkit starts, so that they need no display.
    switch (parseCommandLine(arguments, QString()).request) {
        case CommandLine::Request::Help:
            print(stdout, helpText());
            return 0;
        case CommandLine::Request::Version:
            print(stdout, versionText());
            return 0;
        case CommandLine::Request::Run:
            break;
    }

    // The instance lock goes first of all: of two copies started close together, the one
    // started first takes it, however long each takes to start its toolkit.
    std::unique_ptr<InstanceLock> lock;  // held until the process ends
    InstanceLock::acquire(InstanceLock::defaultFolder(), InstanceLock::executableName(), &lock);

    WarmUp fonts(warmUpFonts);  // while the toolkit starts
    // Qt takes its own options out of the arguments before "--"; after it, all are ours.
    int toolkitArgc = toolkitArgumentCount(argc, argv);
    const QStringList afterOptions = arguments.mid(toolkitArgc - 1);
    QApplication app(toolkitArgc, argv);
    arguments = QCoreApplication::arguments().mid(1) + afterOptions;
    const CommandLine line = parseCommandLine(arguments, QString());
    if (!line.unknownOption.isEmpty()) {
        print(stderr, QStringLiteral("ovax-player: unknown option %1; see ovax-player --help\n")
                          .arg(line.unknownOption));
        return 2;
    }
    if (line.language && !languageNamed(*line.language)) {
        print(stderr, QStringLiteral("ovax-player: --lang takes zh or en, not %1\n")
                          .arg(*line.language));
        return 2;
    }
    applyOutputChoice(line.audioDevice);

    WarmUp pictures(warmUpPictures);  // while the window is built
    QApplication::setApplicationName(QStringLiteral("ovax-player"));
    QApplication::setApplicationVersion(QString::fromLatin1(about::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(about::kApplicationId));
    installLanguage(chooseLanguage(line.language, ui::programSettings(),
                                   QLocale::system().uiLanguages()));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    PlayerObjects objects;  // step 0, before the main window
    MainWindow window(objects);
    GeneralPlayerSide general(window, objects);
    // Unsaved editor work outlives a kill, a closed terminal and the end of the session.
    editor::EditorRecovery recovery(editor::EditorRecovery::defaultPath());
    EndSignals endSignals;
    ProgramEnd programEnd;
    QObject::connect(&endSignals, &EndSignals::received, &window, [&] {
        programEnd.begin([&] {
            recovery.keepForTheNextStart();
            window.endFromOutside();
        });
    });
    // Logout: asked through the session manager, as on closing the editor.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&recovery](QSessionManager& manager) {
                         const bool mayAsk = manager.allowsInteraction();
                         const bool goOn = recovery.settleAtLogout(mayAsk);
                         if (mayAsk) {
                             manager.release();
                         }
                         if (!goOn) {
                             manager.cancel();
                         }
                     });

    ChannelBackendChecks checks(objects.showChannel());
    StartupEnvironment env = StartupEnvironment::ofProcess(checks, arguments);
    // Only the copy that passed its checks takes shows from later starts, and from before
    // its own show opens (which may ask a question), so that none is turned away meanwhile.
    std::optional<ShowHandoff> handoff;
    env.running = [&] {
        handoff.emplace(window);
        handoff->start();
    };
    window.restoreKeptSize(ui::programSettings());
    StartupSequence startup(window, std::move(env));
    if (startup.beforeShowing(&lock) == StartupOutcome::Ended) {
        return 0;
    }
    if (programEnd.begun()) {  // a signal came while a box of the first frame was shown
        window.shutDown();
        return 0;
    }
    std::optional<DesktopControls> desktopControls;
    bool ended = false;    // the checks failed: the program ends as if it never ran
    bool leaving = false;  // the event loop is over; late news is not acted on
    BackendLoading backend(window, [&] {
        if (leaving || programEnd.begun()) {
            return;
        }
        if (startup.afterShowing(&lock) == StartupOutcome::Ended) {
            ended = true;
            QCoreApplication::exit(0);
            return;
        }
        // Only the copy that got past the single-instance check reaches the bus.
        desktopControls.emplace(window, general);
        desktopControls->start();
        // Only the copy that holds the instance lock may take or give up the kept work.
        if (recovery.offerKeptWork(&window) && !programEnd.begun()) {
            QTimer::singleShot(0, &window,
                               [&window] { window.playerPanel().enterEditorButton()->click(); });
        }
        handoff->startUpDone();
    });
    // The icon is read once the image plug-ins are in (warmUpPictures); every window of the
    // program takes it.
    QApplication::setWindowIcon(programIcon());
    window.show();
    if (!programEnd.begun()) {
        app.exec();
    }
    leaving = true;
    if (!ended) {
        QSettings settings = ui::programSettings();
        window.keepSize(settings);
        window.shutDown();
    }
    return 0;
}

}  // namespace ovax::shell
