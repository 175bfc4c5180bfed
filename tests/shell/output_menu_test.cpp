// The sound output choice of the main window: the menu, the settings file, the command
// line, and the engine's reports on the status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "audio/output_route.h"
#include "player/prelisten_texts.h"
#include "shell/command_line.h"
#include "shell/language.h"
#include "shell/output_menu.h"
#include "shell/output_settings.h"
#include "shell/output_texts.h"
#include "ui/program_settings.h"
#include "ui/scripted_prompts.h"

namespace ovax::shell {
namespace {

// The second argument of parseCommandLine, "/", is the folder that relative names are resolved
// against, so a bare word taken as a file comes back as "/word".
TEST(OutputChoiceTest, AudioDeviceOptionNamesTheOutputForThisRun) {
    struct Case {
        QStringList arguments;
        std::optional<QString> device;
        std::optional<QString> show;
    };
    // The value may follow as its own argument or after an equals sign, and the option may stand
    // before or after the file. After "--" nothing counts as an option: "--audio-device" is then a
    // file name, resolved to "/--audio-device", and the device stays unset.
    const Case cases[] = {
        {{"--audio-device", "USB Audio", "/a.ovx"}, "USB Audio", "/a.ovx"},
        {{"--audio-device=hall"}, "hall", std::nullopt},
        {{"/a.ovx", "--audio-device", "hall"}, "hall", "/a.ovx"},
        {{"--", "--audio-device", "hall"}, std::nullopt, "/--audio-device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join('|').toStdString());
        const CommandLine line = parseCommandLine(c.arguments, "/");
        EXPECT_EQ(line.audioDevice, c.device);
        EXPECT_EQ(line.show, c.show);
        EXPECT_TRUE(line.unknownOption.isEmpty());
    }
}

// Looks only at the menu's own actions, not inside submenus, so the main outputs and a submenu's
// choices never mix. Menu order is kept, which the tests need when they take the first, the last
// or an indexed choice.
QList<QAction*> checkable(const QMenu& menu) {
    QList<QAction*> found;
    for (QAction* action : menu.actions()) {
        if (action->isCheckable()) {
            found << action;
        }
    }
    return found;
}

class OutputMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no choice is saved unless
        // the temporary folder exists.
        ASSERT_TRUE(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        // The route is shared by the whole process, so a choice left by an earlier test would
        // otherwise decide which entry is ticked here.
        audio::OutputRoute::instance().choose({});
        // A fixed list replaces the machine's real devices, so the expected labels are the same
        // wherever the test runs.
        menu_.setOutputLister([] { return QStringList{"desk", "hall"}; });
    }
    void TearDown() override {
        audio::OutputRoute::instance().choose({});
        audio::OutputRoute::of(audio::OutputRole::Prelisten).choose({});
    }

    QTemporaryDir config_;
    // Must stay declared before menu_, whose initializer takes its address. Members are destroyed
    // in reverse order, so the bar also outlives the menu object.
    QStatusBar bar_;
    OutputMenu menu_{&bar_, {&bar_}};
};

TEST_F(OutputMenuTest, ChoiceIsMarkedKeptInTheConfigFolderAndTakenByTheEngine) {
    // Built without a parent, so the test owns the menu. A built menu is a snapshot of the choice
    // at that moment, which is why a second one is built further down.
    std::unique_ptr<QMenu> menu(menu_.buildMenu(nullptr));
    QStringList labels;
    QString checked;
    for (QAction* action : menu->actions()) {
        if (action->isCheckable()) {
            labels << action->text();
            if (action->isChecked()) {
                checked = action->text();
            }
        }
    }
    // The system default comes first, then the outputs in the order the lister gives them.
    EXPECT_EQ(labels, (QStringList{texts::kSystemDefaultOutput, "desk", "hall"}));
    EXPECT_EQ(checked, texts::kSystemDefaultOutput);

    for (QAction* action : menu->actions()) {
        if (action->text() == "hall") {
            action->trigger();
        }
    }
    // One trigger has to reach three places: the route the engine reads, the status bar and the
    // settings file.
    EXPECT_EQ(audio::OutputRoute::instance().chosen(), "hall");
    EXPECT_EQ(bar_.currentMessage(), texts::kOutputChosen.arg("hall"));
    EXPECT_TRUE(QFile::exists(config_.path() + "/ovax/ovax-player.conf"));
    EXPECT_EQ(savedMainOutput(), "hall");

    // The next start takes the kept choice; --audio-device wins for one run, unsaved.
    audio::OutputRoute::instance().choose({});
    // The route was just emptied, so "hall" can only come from the settings file here. nullopt
    // stands for a command line without the option.
    applyOutputChoice(std::nullopt);
    EXPECT_EQ(audio::OutputRoute::instance().chosen(), "hall");
    applyOutputChoice(QStringLiteral("phones"));
    EXPECT_EQ(audio::OutputRoute::instance().chosen(), "phones");
    EXPECT_EQ(savedMainOutput(), "hall");

    // A chosen output that is absent now stays in the menu, marked.
    std::unique_ptr<QMenu> again(menu_.buildMenu(nullptr));
    const QList<QAction*> choices = checkable(*again);
    ASSERT_FALSE(choices.isEmpty());
    // The lister still gives only "desk" and "hall", so "phones" is added after them. The tick
    // follows the route, not the file, which still holds "hall".
    EXPECT_EQ(choices.last()->text(), "phones");
    EXPECT_TRUE(choices.last()->isChecked());
}

// The headphones' output: chosen in its submenu, kept apart from the main one, off when
// none is chosen.
TEST_F(OutputMenuTest, PrelistenOutputIsChosenInItsSubmenuAndKept) {
    audio::OutputRoute& prelisten = audio::OutputRoute::of(audio::OutputRole::Prelisten);
    std::unique_ptr<QMenu> menu(menu_.buildMenu(nullptr));
    // The submenu is found by its object name, not its title, and belongs to the outer menu, so it
    // lives only as long as that one.
    auto* submenu = menu->findChild<QMenu*>(QStringLiteral("试听输出菜单"));
    ASSERT_NE(submenu, nullptr);
    QStringList labels;
    for (QAction* action : checkable(*submenu)) {
        labels << action->text();
        EXPECT_EQ(action->isChecked(), action->text() == texts::kPrelistenNone);
    }
    EXPECT_EQ(labels, (QStringList{texts::kPrelistenNone, "desk", "hall"}));
    checkable(*submenu).last()->trigger();
    EXPECT_EQ(prelisten.chosen(), "hall");
    EXPECT_EQ(audio::OutputRoute::instance().chosen(), "") << "the main output moved";
    EXPECT_EQ(bar_.currentMessage(), texts::kPrelistenChosen.arg("hall"));
    EXPECT_EQ(savedPrelistenOutput(), "hall");
    EXPECT_EQ(savedMainOutput(), "");

    prelisten.choose({});
    // The option names the main output only: the headphones' route, emptied just before, still
    // gets "hall" back from the settings.
    applyOutputChoice(QStringLiteral("desk"));
    EXPECT_EQ(prelisten.chosen(), "hall");

    // The first entry is the "none" choice. Triggering it must also empty the saved name, or the
    // next start would bring "hall" back.
    checkable(*submenu).first()->trigger();
    EXPECT_EQ(prelisten.chosen(), "");
    EXPECT_EQ(savedPrelistenOutput(), "");
}

// The first line of each menu says which output plays now, as the engine last reported it.
TEST_F(OutputMenuTest, EachMenuNamesTheOutputInUse) {
    using audio::OutputNote;
    using audio::OutputRole;
    // The line wanted is a separator that carries text; plain separators have none and are passed
    // over. An empty result matches no expected text, so a missing line fails the case.
    auto inUse = [](const QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() && !action->text().isEmpty()) {
                return action->text();
            }
        }
        return QString();
    };
    struct Case {
        OutputRole role;
        std::string chosen;
        OutputNote note;
        QString shown;
    };
    // The same note reads differently for the two roles. With "hall" missing or lost, the main
    // output is shown on the system default, while the headphones have no fallback and are shown
    // as not open. With no headphones chosen, the line says so whatever the note.
    const Case cases[] = {
        {OutputRole::Main, "", OutputNote::None, texts::kOutputNotOpen},
        {OutputRole::Main, "hall", OutputNote::OnChosen, "hall"},
        {OutputRole::Main, "hall", OutputNote::ChosenMissing, texts::kSystemDefaultOutput},
        {OutputRole::Main, "hall", OutputNote::Lost, texts::kSystemDefaultOutput},
        {OutputRole::Prelisten, "", OutputNote::None, texts::kPrelistenNone},
        {OutputRole::Prelisten, "", OutputNote::Off, texts::kPrelistenNone},
        {OutputRole::Prelisten, "phones", OutputNote::None, texts::kOutputNotOpen},
        {OutputRole::Prelisten, "phones", OutputNote::OnChosen, "phones"},
        {OutputRole::Prelisten, "phones", OutputNote::BackOnChosen, "phones"},
        {OutputRole::Prelisten, "phones", OutputNote::ChosenMissing, texts::kOutputNotOpen},
        {OutputRole::Prelisten, "phones", OutputNote::Lost, texts::kOutputNotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString() + " " + c.chosen);
        audio::OutputRoute& route = audio::OutputRoute::of(c.role);
        route.choose(c.chosen);
        // Only a loss carries the name of the output that went away; the other notes go with an
        // empty name.
        route.report(c.note, c.note == OutputNote::Lost ? c.chosen : std::string());
        std::unique_ptr<QMenu> menu(menu_.buildMenu(nullptr));
        auto* submenu = menu->findChild<QMenu*>(QStringLiteral("试听输出菜单"));
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(inUse(c.role == OutputRole::Main ? *menu : *submenu),
                  texts::kOutputInUse.arg(c.shown));
        route.choose({});
        route.report(OutputNote::None);
    }
}

// The menu also keeps the language of the next start; the window in use keeps its own.
TEST_F(OutputMenuTest, TheLanguageOfTheNextStartIsChosenThereAndKept) {
    // Rebuilds the menu and returns its language entries. The caller holds the menu because the
    // entries die with it: after each call, entries from the call before must not be used. An
    // ASSERT cannot stand in a lambda that returns a value, hence the empty list, which the
    // callers' size check catches.
    auto languages = [this](std::unique_ptr<QMenu>& menu) {
        menu.reset(menu_.buildMenu(nullptr));
        auto* sub = menu->findChild<QMenu*>(QStringLiteral("界面语言菜单"));
        EXPECT_NE(sub, nullptr);
        return sub != nullptr ? checkable(*sub) : QList<QAction*>();
    };
    std::unique_ptr<QMenu> menu;
    QList<QAction*> choices = languages(menu);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0]->text(), "中文");
    EXPECT_EQ(choices[1]->text(), "English");
    EXPECT_EQ(choices[0]->isChecked(), currentLanguage() == Language::Chinese);

    choices[1]->trigger();
    EXPECT_TRUE(bar_.currentMessage().contains("English")) << bar_.currentMessage().toStdString();
    // The order of precedence is the explicit argument, then the saved choice, then the system's
    // languages. Saved English therefore beats "zh-CN" here, and "zh" as the argument beats saved
    // English on the next line.
    EXPECT_EQ(chooseLanguage(std::nullopt, ui::programSettings(), {"zh-CN"}), Language::English);
    EXPECT_EQ(chooseLanguage(QStringLiteral("zh"), ui::programSettings(), {}), Language::Chinese);
    choices = languages(menu);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_TRUE(choices[1]->isChecked());
    choices[0]->trigger();
    EXPECT_EQ(chooseLanguage(std::nullopt, ui::programSettings(), {"en-GB"}), Language::Chinese);
}

TEST_F(OutputMenuTest, LostPrelistenOutputShowsOnTheStatusBar) {
    audio::OutputRoute& prelisten = audio::OutputRoute::of(audio::OutputRole::Prelisten);
    prelisten.choose("phones");
    prelisten.report(audio::OutputNote::None);
    // Takes up any news still waiting, so that after the bar is cleared only the loss below can
    // put text on it.
    menu_.tellReports();
    bar_.clearMessage();
    prelisten.report(audio::OutputNote::Lost, "phones");  // told as it comes in
    // The test does not call tellReports after the loss, so the text has to arrive by itself.
    // qWaitFor keeps the event loop running meanwhile, for two seconds at most.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return bar_.currentMessage() == player::texts::kPrelistenLost.arg("phones"); }, 2000))
        << bar_.currentMessage().toStdString();
}

TEST_F(OutputMenuTest, EngineReportsShowOnTheStatusBar) {
    audio::OutputRoute& route = audio::OutputRoute::instance();
    struct Case {
        std::string chosen;
        audio::OutputNote note;
        std::string lost;
        QString text;
    };
    // A loss with a name gives the text for that output, as with "hall"; a loss with an empty name
    // means the system default went away and has its own text.
    const Case cases[] = {
        {"", audio::OutputNote::SystemDefault, "", texts::kOutputSystemDefault},
        {"hall", audio::OutputNote::ChosenMissing, "", texts::kOutputChosenMissing.arg("hall")},
        {"hall", audio::OutputNote::Lost, "hall", texts::kOutputLost.arg("hall")},
        {"", audio::OutputNote::Lost, "", texts::kOutputDefaultLost},
        {"hall", audio::OutputNote::BackOnChosen, "", texts::kOutputBack.arg("hall")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        route.report(audio::OutputNote::None);  // a report like the last is no news
        menu_.tellReports();
        bar_.clearMessage();
        route.choose(c.chosen);
        route.report(c.note, c.lost);
        menu_.tellReports();
        EXPECT_EQ(bar_.currentMessage(), c.text);
        // Said once: a later look with no news leaves the bar alone.
        bar_.clearMessage();
        menu_.tellReports();
        EXPECT_TRUE(bar_.currentMessage().isEmpty());
    }
}

// A time without a device, or an output that came back: each report replaces the text
// before it, and only the one that leaves nothing for the room also shows a box, which waits
// for nobody.
TEST_F(OutputMenuTest, ReportsOfLossAndReturnReplaceTheTextBeforeThem) {
    audio::OutputRoute& route = audio::OutputRoute::instance();
    // The box text for OnlyPrelistenLeft names the headphones' output, so one must be chosen
    // before the cases run.
    audio::OutputRoute::of(audio::OutputRole::Prelisten).choose("phones");
    ui::ScriptedPrompts prompts;
    menu_.tellReports();  // what earlier reports left
    struct Case {
        std::string chosen;
        audio::OutputNote note;
        std::string lost;
        std::string playing;
        QString text;
        bool box;
    };
    // The bar is not cleared between cases, so each text must replace the last one. Neighbouring
    // rows have different notes, so each counts as news. Where a text takes two names, the lost or
    // chosen output comes first and the one now playing second: "hall" lost with "desk" playing
    // gives arg("hall", "desk").
    const Case cases[] = {
        {"", audio::OutputNote::ServerLost, "", "", texts::kServerLost(), false},
        {"", audio::OutputNote::BackFadedIn, "", "",
         texts::kOutputBackFadedIn().arg("系统默认输出"), false},
        {"hall", audio::OutputNote::BackPaused, "", "hall",
         texts::kOutputBackPaused().arg("hall").arg(5), false},
        {"hall", audio::OutputNote::Lost, "hall", "desk",
         texts::kOutputLostNotOnPrelisten().arg("hall", "desk"), false},
        {"hall", audio::OutputNote::ChosenReturned, "", "desk",
         texts::kOutputChosenReturned().arg("hall", "desk"), false},
        {"hall", audio::OutputNote::OnlyPrelistenLeft, "hall", "",
         texts::kOnlyPrelistenLeft().arg("hall", "phones"), true},
        {"", audio::OutputNote::SystemDefault, "", "desk",
         texts::kOutputNotOnPrelisten().arg("desk"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Emptied for each case so that the count below covers this report alone.
        prompts.clear();
        route.choose(c.chosen);
        route.report(c.note, c.lost, c.playing);
        menu_.tellReports();
        EXPECT_EQ(bar_.currentMessage(), c.text);
        // Fatal on a mismatch, because the lines after it read the first entry of the list.
        ASSERT_EQ(prompts.shown().size(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(prompts.shown()[0].text, c.text);
            EXPECT_EQ(prompts.shown()[0].title, "警告");
        }
    }
    audio::OutputRoute::of(audio::OutputRole::Prelisten).choose({});
}

}  // namespace
}  // namespace ovax::shell
