/*
 * Builds the player's page, places its controls and offers small operations that keep several
 * widgets in step. The constructor makes the widgets in the state of a player without a show, with
 * the grid and the buttons that need one disabled. layOut alone decides the final places; it runs
 * at the end of the constructor and again at every resize. The timers are made stopped and
 * unconnected: startClocks sets them going, stopDisplay halts the two that feed the display, and
 * stopClocks halts the loop timer as well.
 */
#include "player/player_panel.h"

#include <algorithm>
#include <array>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>

#include "audio/bar_spectrum_view.h"
#include "player/info_group.h"
#include "player/time_points.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/seek_slider.h"
#include "ui/tr_text.h"

namespace ovax::player {
namespace {
// The button row's top at the default size; layOut moves it up by what the spectrum gives away.
constexpr int kButtonY = 325;
constexpr int kButtonSide = 60;
constexpr int kLoopPeriodMs = 100;
constexpr int kProgressPeriodMs = 500;
constexpr int kSpectrumPeriodMs = 100;

// The timer belongs to parent and gets its period only when started. The names hold Chinese
// characters, hence the reading as UTF-8.
QTimer* makeTimer(const char* name, QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromUtf8(name));
    return timer;
}
}  // namespace

PlayerPanel::PlayerPanel(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("选择夹1"));
    setTabBarAutoHide(true);  // one page: the main window's tab bar stands in for its tab
    setDocumentMode(true);    // no frame: the page's coordinates are the panel's
    // Made without a parent: addTab hands the page to the tab widget, and the controls made on it
    // are deleted with it.
    page_ = new QWidget();
    addTab(page_, OVAX_TR("Player", "专用播放器"));

    grid_ = new ui::Grid(4, page_);
    grid_->setObjectName(QStringLiteral("高级表格1"));
    grid_->setFixedColumns(1);
    grid_->setEnabled(false);
    grid_->setTabKeyNavigation(false);  // Tab leaves the grid for the buttons; rows: Up, Down
    grid_->setAccessibleName(tr("节目单"));

    spectrumGroup_ = new QGroupBox(OVAX_TR("Player", "音乐频谱"), page_);
    spectrumGroup_->setObjectName(QStringLiteral("分组框2"));
    spectrumBox_ = new audio::SpectrumView(spectrumGroup_);
    spectrumBox_->setObjectName(QStringLiteral("图片框3"));
    spectrumBox_->setAccessibleName(spectrumGroup_->title());
    blankSpectrum();

    info_ = new InfoGroup(page_);

    enterEditor_ = pictureButton("进入编辑器按钮", 497, {QStringLiteral("editor.svg")});
    enterEditor_->setToolTip(OVAX_TR("Player", "进入编辑器"));
    enterEditor_->setAccessibleName(enterEditor_->toolTip());
    open_ = pictureButton("打开ovx文件按钮", 557, {QStringLiteral("open.svg")});
    open_->setToolTip(OVAX_TR("Player", "打开ovx文件"));
    open_->setAccessibleName(open_->toolTip());
    playPause_ = pictureButton("播放暂停按钮", 617,
                               {QStringLiteral("play.svg"), QStringLiteral("pause.svg")});
    stop_ = pictureButton("停止按钮", 677, {QStringLiteral("stop.svg")});
    hostMode_ = pictureButton("主持模式按钮", 737,
                              {QStringLiteral("host-off.svg"), QStringLiteral("host-on.svg")});
    stop_->setAccessibleName(tr("停止"));
    // These calls also give the two buttons their first accessible names.
    showPlayFace(PlayFace::Play);
    showHostFace(HostFace::Off);
    // Matches the false that canPlayPause, canStop and canHostMode start with in PlayerState. Its
    // setters signal only a difference, so setting false again would not correct a button left
    // enabled here.
    playPause_->setEnabled(false);
    stop_->setEnabled(false);
    hostMode_->setEnabled(false);

    clearFormat_ = new QPushButton(OVAX_TR("Player", "清除格式"), page_);
    clearFormat_->setObjectName(QStringLiteral("清除格式按钮"));
    clearFormat_->setEnabled(false);
    clearFormat_->setFocusPolicy(Qt::TabFocus);  // a click leaves the keys where they were
    clearFormat_->setAccessibleDescription(tr("清除播放背景色"));

    progressCaption_ = new QLabel(OVAX_TR("Player", "播放进度"), page_);
    progressCaption_->setObjectName(QStringLiteral("标签2"));
    progress_ = new ui::SeekSlider(page_);
    progress_->setObjectName(QStringLiteral("播放进度条"));
    // An empty range holds the slider at 0 until showSongLength gives it a length.
    progress_->setRange(0, 0);
    progress_->setAccessibleName(progressCaption_->text());

    loopTimer_ = makeTimer("循环播放时钟", this);
    progressTimer_ = makeTimer("更新播放进度条时钟", this);
    spectrumTimer_ = makeTimer("频谱时钟", this);
    // Must come last, as layOut uses nearly all the widgets made above.
    layOut(kDefaultSize);
}

// The layout's places are those of the default size. Extra width and height go to the grid;
// the spectrum, 播放信息 and the buttons keep their size on the right, the progress row keeps
// to the bottom edge. Below the default height the spectrum gives up its room first.
void PlayerPanel::layOut(QSize size) {
    // At 1000 x 600, dx is 200, shorter 0 and bottom 159, so the grid becomes 695 x 545. At 800 x
    // 431, shorter is 10 and bottom -10: the spectrum group shrinks from 71 to 61, the buttons
    // rise from 325 to 315 and the progress row from 392 to 382.
    const int dx = size.width() - kDefaultSize.width();
    // The clamp ends the shrinking at a panel height of 420. There the buttons end at y 364 and
    // the clear-format button begins at 365; any lower and the two would overlap.
    const int shorter = std::clamp(kDefaultSize.height() - size.height(), 0, kSpectrumGive);
    const int bottom = size.height() - kDefaultSize.height();  // the progress row's shift

    grid_->setGeometry(1, 2, kGridDesignWidth + dx, 386 + bottom);
    spectrumGroup_->setGeometry(500 + dx, 6, 295, 71 - shorter);
    spectrumBox_->setGeometry(3, 13, 289, 55 - shorter);
    info_->setGeometry(498 + dx, 79 - shorter, 299, 242);
    // The order here is the order on the screen, from left to right in steps of kButtonSide.
    const std::array buttons{enterEditor_, open_, playPause_, stop_, hostMode_};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setGeometry(497 + dx + int(i) * kButtonSide, kButtonY - shorter, kButtonSide,
                                kButtonSide);
    }
    clearFormat_->setGeometry(736 + dx, 386 + bottom, 61, 32);
    progressCaption_->setGeometry(10, 392 + bottom, progressCaption_->sizeHint().width(), 23);
    progress_->setGeometry(66, 392 + bottom, 670 + dx, 23);
}

void PlayerPanel::resizeEvent(QResizeEvent* event) {
    // The base class first fits the tab page to the new size; the controls are then placed on it.
    QTabWidget::resizeEvent(event);
    layOut(event->size());
}

// The x values passed in are the places at the default size, the same that layOut computes as 497
// + i * 60: 497, 557, 617, 677, 737. A change to one needs the other. The order of faces matters
// too, as it gives each its index.
ui::PictureButton* PlayerPanel::pictureButton(const char* name, int x, const QStringList& faces) {
    auto* button = new ui::PictureButton(page_);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(x, kButtonY, kButtonSide, kButtonSide);
    for (const QString& face : faces) {
        button->addFace(QIcon(QStringLiteral(":/player/") + face));
    }
    return button;
}

void PlayerPanel::showPlayFace(PlayFace face) {
    // The enum's value is the face's index: play.svg was added first as 0, pause.svg second as 1.
    playPause_->setFace(static_cast<int>(face));
    playPause_->setAccessibleName(face == PlayFace::Play ? tr("播放") : tr("暂停"));
}

void PlayerPanel::showHostFace(HostFace face) {
    hostMode_->setFace(static_cast<int>(face));
    hostMode_->setAccessibleName(face == HostFace::Off ? tr("主持模式") : tr("退出主持模式"));
}

void PlayerPanel::blankSpectrum() {
    spectrumBox_->setBlack();
}

// A call while the clocks run restarts their periods.
void PlayerPanel::startClocks() {
    loopTimer_->start(kLoopPeriodMs);
    progressTimer_->start(kProgressPeriodMs);
    spectrumTimer_->start(kSpectrumPeriodMs);
}

void PlayerPanel::stopDisplay() {
    progressTimer_->stop();
    spectrumTimer_->stop();
    blankSpectrum();
}

void PlayerPanel::stopClocks() {
    loopTimer_->stop();
    stopDisplay();
}

void PlayerPanel::showSongLength(int seconds) {
    // A slider value beyond the new maximum is pulled down to it.
    progress_->setMaximum(seconds);
}

void PlayerPanel::rewindProgress() {
    progress_->setValue(0);
}

void PlayerPanel::markCurrentRowPlayed() {
    const int row = grid_->currentGridRow();
    // Below 1 there is no row to colour: row 0 is the heading.
    if (row >= 1) {
        grid_->setCellBackground(row, kColumnNumber, row, kColumnSong,
                                 ui::colourFromBgr(ROW_PLAYED_COLOUR));
    }
}

void PlayerPanel::clearColouring() {
    // Rows count from the heading at 0, so a count of 11 gives rows 1 to 10.
    const int last = grid_->gridRowCount() - 1;
    // The white of the classic desktop is the palette's cell background here, with its text.
    grid_->setCellBackground(1, 1, last, grid_->columnCount() - 1, QColor());
    // The number column is reset apart from the others: markCurrentRowPlayed colours it too, but
    // its resting colour is that of the fixed cells.
    grid_->setCellBackground(1, kColumnNumber, last, kColumnNumber, grid_->fixedCellColour());
}

}  // namespace ovax::player
