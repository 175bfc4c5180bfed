/*
 * Builds the right-click menu that chooses the main sound output, the pre-listen output and the
 * interface language, and turns the engine's output reports into status bar messages. A menu is
 * made afresh for each request from the routes' present choices; its output actions lead to the
 * choose methods, which save the name, hand it to the route and confirm it. Reports come in
 * through the OutputNews signal, and a serial number kept for each role tells which of them are
 * new. An empty output name means the system default for the main output, but no output for
 * pre-listen.
 */
#include "shell/output_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>
#include <QWidget>

#include "audio/backend.h"
#include "audio/output_news.h"
#include "audio/output_route.h"
#include "player/prelisten.h"
#include "shell/language.h"
#include "shell/output_settings.h"
#include "shell/output_texts.h"
#include "ui/program_settings.h"
#include "ui/prompts.h"

namespace ovax::shell {
namespace {

// Given to showMessage as its timeout: a message clears after 20 seconds unless another replaces
// it first.
constexpr int kMessageMs = 20000;

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Handed to lister_ as a function, not as a finished list, so the backend is asked again for each
// menu.
QStringList engineOutputs() {
    QStringList names;
    for (const std::string& name : audio::Backend::instance().outputNames()) {
        names << fromUtf8(name);
    }
    return names;
}

// The output that plays now, as the engine last reported it; empty when none is open.
QString outputInUse(const audio::OutputReport& report) {
    // There is no default label, so that a compiler warning about unhandled enumerators points
    // here when OutputNote grows. After a fallback the name comes from playing and not from
    // chosen: ChosenMissing with an empty playing gives the system default's label.
    switch (report.note) {
        case audio::OutputNote::OnChosen:
        case audio::OutputNote::BackOnChosen:
            return fromUtf8(report.chosen);
        case audio::OutputNote::SystemDefault:
        case audio::OutputNote::ChosenMissing:
        case audio::OutputNote::Lost:
        case audio::OutputNote::ChosenReturned:
        case audio::OutputNote::BackFadedIn:
        case audio::OutputNote::BackPaused:
            return report.playing.empty() ? texts::kSystemDefaultOutput : fromUtf8(report.playing);
        case audio::OutputNote::None:
        case audio::OutputNote::Failed:
        case audio::OutputNote::Off:  // pre-listen's only
        case audio::OutputNote::ServerLost:
        case audio::OutputNote::OnlyPrelistenLeft:
            break;
    }
    return {};
}

// The output pre-listen plays to now. It never falls back, so it is the chosen one or none.
QString prelistenInUse(const audio::OutputReport& report) {
    switch (report.note) {
        case audio::OutputNote::OnChosen:
        case audio::OutputNote::BackOnChosen:
            return fromUtf8(report.chosen);
        case audio::OutputNote::Off:
            return texts::kPrelistenNone;
        // With no note the choice decides: an empty one means that pre-listen is not wanted, a
        // name means that it is wanted but not open.
        case audio::OutputNote::None:
            return report.chosen.empty() ? texts::kPrelistenNone : texts::kOutputNotOpen;
        case audio::OutputNote::SystemDefault:
        case audio::OutputNote::ChosenMissing:
        case audio::OutputNote::Lost:
        case audio::OutputNote::Failed:
        case audio::OutputNote::ChosenReturned:  // the main output's only, from here on
        case audio::OutputNote::OnlyPrelistenLeft:
        case audio::OutputNote::ServerLost:
        case audio::OutputNote::BackFadedIn:
        case audio::OutputNote::BackPaused:
            break;
    }
    return texts::kOutputNotOpen;
}

}  // namespace

// Puts the main route's last report into words. An empty result means that there is nothing to
// tell, and tellReports then leaves the status bar as it is.
QString outputReportText() {
    const audio::OutputReport report = audio::OutputRoute::instance().last();
    const QString chosen = fromUtf8(report.chosen);
    const QString playing =
        report.playing.empty() ? texts::kSystemDefaultOutput : fromUtf8(report.playing);
    const QString lost = report.lost.empty() ? texts::kSystemDefaultOutput : fromUtf8(report.lost);
    switch (report.note) {
        case audio::OutputNote::None:
            return {};
        case audio::OutputNote::OnChosen:
            return texts::kOutputOnChosen.arg(chosen);
        case audio::OutputNote::SystemDefault:
            // An empty playing means the default output itself; a name means that the sound went
            // to a particular output, and the text has to say which.
            return report.playing.empty() ? texts::kOutputSystemDefault
                                          : texts::kOutputNotOnPrelisten().arg(playing);
        case audio::OutputNote::ChosenMissing:
            return report.playing.empty() ? texts::kOutputChosenMissing.arg(chosen)
                                          : texts::kOutputNotOnPrelisten().arg(playing);
        case audio::OutputNote::Lost:
            // A named replacement is dealt with first, as its text needs both names; lost already
            // reads as the system default where the report has none. Without a replacement name,
            // the loss of the default output has a text of its own.
            if (!report.playing.empty()) {
                return texts::kOutputLostNotOnPrelisten().arg(lost, playing);
            }
            return report.lost.empty() ? texts::kOutputDefaultLost
                                       : texts::kOutputLost.arg(fromUtf8(report.lost));
        case audio::OutputNote::ChosenReturned:
            return texts::kOutputChosenReturned().arg(chosen, playing);
        case audio::OutputNote::OnlyPrelistenLeft:
            // The output that is left is pre-listen's, so its name is taken from that role's route
            // and not from this report.
            return texts::kOnlyPrelistenLeft().arg(
                lost, fromUtf8(audio::OutputRoute::of(audio::OutputRole::Prelisten).chosen()));
        case audio::OutputNote::ServerLost:
            return texts::kServerLost();
        case audio::OutputNote::BackFadedIn:
            return texts::kOutputBackFadedIn().arg(playing);
        case audio::OutputNote::BackPaused:
            // The gap is kept in milliseconds and told in seconds.
            return texts::kOutputBackPaused().arg(playing).arg(audio::Backend::kShortGapMs / 1000);
        case audio::OutputNote::BackOnChosen:
            return texts::kOutputBack.arg(chosen);
        case audio::OutputNote::Failed:
            return texts::kOutputFailed;
        case audio::OutputNote::Off:  // pre-listen's only
            break;
    }
    return {};
}

OutputMenu::OutputMenu(QStatusBar* statusBar, std::initializer_list<QWidget*> openers,
                       QObject* parent)
    : QObject(parent), statusBar_(statusBar), lister_(engineOutputs) {
    for (QWidget* opener : openers) {
        // Without this policy Qt does not emit customContextMenuRequested, and a right click would
        // not reach the lambda below.
        opener->setContextMenuPolicy(Qt::CustomContextMenu);
        opener->setToolTip(texts::kOutputMenuHint);
        connect(opener, &QWidget::customContextMenuRequested, this, [this, opener](QPoint at) {
            QMenu* menu = buildMenu(opener);
            // popup() returns at once, so the menu has to outlive this lambda. It deletes itself
            // on closing; otherwise each right click would leave another menu behind until the
            // opener is destroyed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(opener->mapToGlobal(at));
        });
    }
    connect(&audio::OutputNews::instance(), &audio::OutputNews::reported, this,
            &OutputMenu::tellReports);
}

// The menu belongs to parent and is returned without being shown; the caller decides where it
// opens and when it is deleted.
QMenu* OutputMenu::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(texts::kOutputMenuTitle, parent);
    menu->setObjectName(QStringLiteral("声音输出菜单"));
    const QString inUse = outputInUse(audio::OutputRoute::instance().last());
    menu->addSection(texts::kOutputInUse.arg(inUse.isEmpty() ? texts::kOutputNotOpen : inUse));
    const QString chosen = fromUtf8(audio::OutputRoute::instance().chosen());
    const QString prelisten =
        fromUtf8(audio::OutputRoute::of(audio::OutputRole::Prelisten).chosen());
    // Listed once for both roles, so that the main and the pre-listen choices of one menu offer
    // the same outputs.
    QStringList names = lister_();
    // Fills a menu with one exclusive group: first noneLabel, which carries the empty name, then
    // the outputs, with current checked. take is the method that receives the picked name, which
    // lets both roles share this code.
    auto addChoices = [&](QMenu* to, const QString& noneLabel, const QString& current,
                          void (OutputMenu::*take)(const QString&)) {
        auto* group = new QActionGroup(to);
        auto add = [&](const QString& label, const QString& name) {
            QAction* action = to->addAction(label);
            action->setCheckable(true);
            action->setChecked(name == current);
            action->setData(name);
            group->addAction(action);
            // take and name are captured by value because the action fires long after addChoices
            // has returned.
            connect(action, &QAction::triggered, this, [this, take, name] { (this->*take)(name); });
        };
        add(noneLabel, QString());
        // The absent choice goes into a copy, since names serves the other role too. With outputs
        // A and B and the choice C, this menu offers A, B and C with C checked; without the
        // addition no row would be checked.
        QStringList offered = names;
        if (!current.isEmpty() && !offered.contains(current)) {
            offered << current;  // absent now, still the choice
        }
        for (const QString& name : offered) {
            add(name, name);
        }
    };
    addChoices(menu, texts::kSystemDefaultOutput, chosen, &OutputMenu::choose);
    menu->addSeparator();
    QMenu* prelistenMenu = menu->addMenu(texts::kPrelistenMenuTitle);
    prelistenMenu->setObjectName(QStringLiteral("试听输出菜单"));
    prelistenMenu->addSection(texts::kOutputInUse.arg(
        prelistenInUse(audio::OutputRoute::of(audio::OutputRole::Prelisten).last())));
    addChoices(prelistenMenu, texts::kPrelistenNone, prelisten, &OutputMenu::choosePrelisten);
    menu->addSeparator();
    addLanguageChoice(menu);
    return menu;
}

void OutputMenu::addLanguageChoice(QMenu* menu) {
    QMenu* languages = menu->addMenu(tr("界面语言"));
    languages->setObjectName(QStringLiteral("界面语言菜单"));
    auto* group = new QActionGroup(languages);
    // The check mark follows the kept language, which differs from the one in use between a new
    // choice and the next start. Where none is kept, the language in use is marked.
    const Language shown = keptLanguage(ui::programSettings()).value_or(currentLanguage());
    // Each language by its own name, whatever the one in use.
    for (const auto& [language, name] : {std::pair{Language::Chinese, QStringLiteral("中文")},
                                         std::pair{Language::English, QStringLiteral("English")}}) {
        QAction* action = languages->addAction(name);
        action->setCheckable(true);
        action->setChecked(language == shown);
        group->addAction(action);
        // The init captures copy the two structured bindings: the list they refer to is gone when
        // the action fires, and C++17 does not let a lambda capture such names directly.
        connect(action, &QAction::triggered, this, [this, language = language, name = name] {
            QSettings settings = ui::programSettings();
            keepLanguage(settings, language);
            statusBar_->showMessage(tr("下次启动时改用%1界面。").arg(name), kMessageMs);
        });
    }
}

// The empty name is saved and passed on as it is; only the message puts the system default's label
// in its place. The message confirms the choice, while how the output fares is told by the route's
// reports.
void OutputMenu::choose(const QString& name) {
    saveMainOutput(name);
    audio::OutputRoute::instance().choose(name.toStdString());
    statusBar_->showMessage(
        texts::kOutputChosen.arg(name.isEmpty() ? texts::kSystemDefaultOutput : name), kMessageMs);
}

// Here an empty name switches pre-listen off and does not select the system default, hence the
// separate message.
void OutputMenu::choosePrelisten(const QString& name) {
    savePrelistenOutput(name);
    audio::OutputRoute::of(audio::OutputRole::Prelisten).choose(name.toStdString());
    statusBar_->showMessage(
        name.isEmpty() ? texts::kPrelistenChosenNone : texts::kPrelistenChosen.arg(name),
        kMessageMs);
}

// One signal serves both roles, so both serials are compared to find out whose report is new.
void OutputMenu::tellReports() {
    auto tell = [this](audio::OutputRole output, unsigned& seen, const QString& text) {
        const unsigned serial = audio::OutputRoute::of(output).serial();
        if (serial == seen) {
            return;
        }
        // Marked as seen even when the text is empty, so that a report without words is not looked
        // at again.
        seen = serial;
        if (!text.isEmpty()) {
            statusBar_->showMessage(text, kMessageMs);
        }
    };
    // Remembers whether this call brings a new main report. If seen_ goes from 4 to 5 with
    // OnlyPrelistenLeft, the box opens; when a pre-listen report follows and the main serial is
    // still 5, the note is unchanged but the box does not open again.
    const unsigned before = seen_;
    tell(audio::OutputRole::Main, seen_, outputReportText());
    if (seen_ != before &&
        audio::OutputRoute::instance().last().note == audio::OutputNote::OnlyPrelistenLeft) {
        // Nothing reaches the room: a box as well, one that leaves the keys to the player.
        ui::prompts().notice(statusBar_->window(), outputReportText(),
                             texts::kOnlyPrelistenLeftTitle(), ui::Icon::Warning);
    }
    tell(audio::OutputRole::Prelisten, seenPrelisten_, player::prelistenReportText());
}

}  // namespace ovax::shell
