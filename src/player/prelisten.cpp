/*
 * Plays one row at a time for pre-listening, beginning at the row's start point. startRow checks
 * the output and the file, ends the row before, and records the new one in row_ only once it
 * plays. The toggle and the menu's stop entry rely on playingRow, which corrects row_ after a
 * stream has ended by itself. Results go out as message signals, and the volume is kept from one
 * row to the next.
 */
#include "player/prelisten.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QWidgetAction>
#include <algorithm>

#include "audio/output_route.h"
#include "player/player_panel.h"
#include "player/prelisten_texts.h"
#include "player/show_loader.h"
#include "player/time_points.h"
#include "ui/file_path.h"
#include "ui/grid.h"
#include "ui/texts.h"

namespace ovax::player {

// Puts the output's last report into words for the host; empty for a note that has nothing to tell
// here.
QString prelistenReportText() {
    const audio::OutputReport report = audio::OutputRoute::of(audio::OutputRole::Prelisten).last();
    const QString chosen = QString::fromStdString(report.chosen);
    switch (report.note) {
        case audio::OutputNote::ChosenMissing:
            return texts::kPrelistenMissing.arg(chosen);
        case audio::OutputNote::Lost:
            return texts::kPrelistenLost.arg(QString::fromStdString(report.lost));
        case audio::OutputNote::BackOnChosen:
            return texts::kPrelistenBack.arg(chosen);
        case audio::OutputNote::Off:
            return texts::kPrelistenOff;
        // Named one by one instead of a default, so a compiler can warn when a new note is not
        // handled.
        case audio::OutputNote::None:
        case audio::OutputNote::OnChosen:  // the start of a pre-listen says it
        case audio::OutputNote::SystemDefault:
        case audio::OutputNote::Failed:
        case audio::OutputNote::ChosenReturned:  // the main output's only
        case audio::OutputNote::OnlyPrelistenLeft:
        case audio::OutputNote::ServerLost:
        case audio::OutputNote::BackFadedIn:
        case audio::OutputNote::BackPaused:
            break;
    }
    return {};
}

Prelisten::Prelisten(PlayerPanel& panel, ShowLoader& loader, QObject* parent)
    : QObject(parent), panel_(panel), loader_(loader) {
    ui::Grid* grid = panel_.grid();
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](QPoint at) {
        QMenu* menu = buildMenu(grid);
        // popup returns at once, so the menu has to outlive this call and deletes itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // A scroll area reports the point in its viewport's coordinates, not in the grid's own.
        menu->popup(grid->viewport()->mapToGlobal(at));
    });
}

Prelisten::~Prelisten() {
    channel_.adopt(0);  // frees the stream
}

bool Prelisten::startRow(int number) {
    if (audio::OutputRoute::of(audio::OutputRole::Prelisten).chosen().empty()) {
        emit message(texts::kPrelistenOff);
        return false;
    }
    const QString path = loader_.RowFilePath(QString::number(number));
    if (number < 1 || path == QStringLiteral("0") || !ui::pathExists(path)) {
        emit message(texts::kPrelistenNoFile.arg(number));
        return false;
    }
    // Only after the checks does the earlier row end: a refused row leaves it playing. If load or
    // play fails from here on, row_ stays 0.
    stop();
    if (channel_.load(ui::fileSystemPath(path)) == 0) {
        emit message(texts::kPrelistenNoFile.arg(number));
        return false;
    }
    // Volume and position are set before play, so the first sound already has the chosen loudness
    // and comes from the start point.
    channel_.setVolume(volume_);
    channel_.setPosition(StartBytes(loader_.RowStartText(number)));
    if (!channel_.play(false)) {
        channel_.adopt(0);
        emit message(prelistenReportText());
        return false;
    }
    row_ = number;
    emit message(texts::kPrelistenPlaying.arg(number).arg(ui::FileNameOf(path)));
    return true;
}

void Prelisten::toggleCurrentRow() {
    const int current = panel_.grid()->currentGridRow();
    // Without the test for 1, no current row (0) and nothing playing (0) would match and count as
    // a stop. With another row playing, startRow replaces it.
    if (current >= 1 && current == playingRow()) {
        stop();
        emit message(texts::kPrelistenStopped);
        return;
    }
    startRow(current);
}

// Sends no message, since startRow also uses it to change rows; callers that end the listening
// announce it themselves.
void Prelisten::stop() {
    channel_.adopt(0);
    row_ = 0;
}

// Not a plain getter: it notices here that the channel has fallen silent and clears row_, so a
// later toggle starts the row afresh.
int Prelisten::playingRow() {
    if (row_ != 0 && !channel_.playing()) {
        row_ = 0;  // ran out, or its output went away
    }
    return row_;
}

void Prelisten::setVolume(int percent) {
    // Kept apart from the channel, so that startRow can give it to the next stream: 130 becomes
    // 100, -5 becomes 0.
    volume_ = std::clamp(percent, 0, 100);
    channel_.setVolume(volume_);
}

// Built anew for each request, so the stop entry and the slider show the state at that moment.
QMenu* Prelisten::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("试听菜单"));
    // The text after the tab is shown in the shortcut column only; the key itself comes through
    // PlayerKeys.
    QAction* start = menu->addAction(texts::kPrelistenRow + QStringLiteral("\tP"));
    start->setObjectName(QStringLiteral("试听选中行"));
    connect(start, &QAction::triggered, this,
            [this] { startRow(panel_.grid()->currentGridRow()); });
    QAction* stopAction = menu->addAction(texts::kPrelistenStop);
    stopAction->setObjectName(QStringLiteral("停止试听"));
    stopAction->setEnabled(playingRow() != 0);
    connect(stopAction, &QAction::triggered, this, [this] {
        stop();
        emit message(texts::kPrelistenStopped);
    });

    auto* volumeBox = new QWidget(menu);
    auto* layout = new QHBoxLayout(volumeBox);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(new QLabel(texts::kPrelistenVolume, volumeBox));
    auto* slider = new QSlider(Qt::Horizontal, volumeBox);
    slider->setObjectName(QStringLiteral("试听音量"));
    slider->setRange(0, 100);
    // Set before the connection below, so filling in the slider does not call setVolume.
    slider->setValue(volume_);
    layout->addWidget(slider);
    connect(slider, &QSlider::valueChanged, this, &Prelisten::setVolume);
    auto* volumeAction = new QWidgetAction(menu);
    volumeAction->setDefaultWidget(volumeBox);
    menu->addAction(volumeAction);
    // An optional hook: when set, it can add to the menu after the entries above are in place.
    if (extendMenu_) {
        extendMenu_(menu);
    }
    return menu;
}

}  // namespace ovax::player
