#include "shell/main_window.h"

#include "ui/file_path.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "editor/enter_editor.h"
#include "editor/row_preview.h"
#include "general/media_player_host.h"
#include "player/info_group.h"
#include "player/live_control.h"
#include "player/player_box.h"
#include "player/player_controller.h"
#include "player/player_state.h"
#include "player/player_panel.h"
#include "player/prelisten.h"
#include "shell/general_side.h"
#include "shell/output_menu.h"
#include "shell/pictures.h"
#include "shell/player_objects.h"
#include "shell/window_texts.h"
#include "ui/picture_button.h"
#include "ui/placement.h"
#include "ui/prompts.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"
#include "ui/window_flags.h"

namespace ovax::shell {
namespace {

QFont windowFont() {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    return font;
}

}  // namespace

MainWindow::MainWindow(PlayerObjects& objects, QWidget* parent)
    : QWidget(parent), objects_(objects), openUrl_(&QDesktopServices::openUrl) {
    setObjectName(QStringLiteral("主窗口"));
    setFont(windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    // Everything the window shows lies on one surface of the layout's size, which scrolls
    // on a screen too small for it.
    canvas_ = new QWidget(this);
    canvas_->setGeometry(0, 0, kClientWidth, kClientHeight);

    panel_ = new player::PlayerPanel(canvas_);
    panel_->setGeometry(0, 84, 800, 441);
    // Opaque, so that it hides the general player's controls that lie beneath it.
    panel_->setAutoFillBackground(true);
    player_ = new player::PlayerController(*panel_, objects_.sharedShowChannel(), this);

    buildBanners();

    tabBar_ = new QTabBar(canvas_);
    tabBar_->setObjectName(QStringLiteral("选择夹2"));
    tabBar_->setGeometry(0, 63, 800, 22);
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    tabBar_->addTab(texts::kTabDedicated);
    tabBar_->addTab(texts::kTabGeneral);
    tabBar_->setCurrentIndex(0);
    connect(tabBar_, &QTabBar::currentChanged, this, &MainWindow::SwitchTab);

    statusBar_ = new QStatusBar(canvas_);
    statusBar_->setObjectName(QStringLiteral("状态条1"));
    statusBar_->setGeometry(0, 551, 800, 20);
    statusBar_->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(statusBar_);
    statusLabel_->setTextFormat(Qt::PlainText);
    QFont statusFont = font();
    statusFont.setPixelSize(11);  // the dedicated tab's long text fits the bar whole
    statusLabel_->setFont(statusFont);
    statusBar_->addWidget(statusLabel_, 1);
    setStatusText(texts::kStatusDedicated);
    outputMenu_ = new OutputMenu(statusBar_, {statusBar_, panel_->spectrumGroup()}, this);
    connect(&player_->prelisten(), &player::Prelisten::message, this, [this](const QString& text) {
        constexpr int kPrelistenMessageMs = 20000;
        statusBar_->showMessage(text, kPrelistenMessageMs);
    });

    playOrderTimer_ = new QTimer(this);
    playOrderTimer_->setObjectName(QStringLiteral("播放顺序时钟"));

    // The tooltips of the stop and host-mode buttons are rebuilt at every mouse move.
    for (QWidget* button : {static_cast<QWidget*>(panel_->stopButton()),
                            static_cast<QWidget*>(panel_->hostModeButton())}) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }

    // F1, as everywhere on the desktop: the manual.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &MainWindow::openHelp);

    connect(panel_->enterEditorButton(), &QAbstractButton::clicked, this, [this] {
        if (!player_->mayEndMusic(QStringLiteral("正在播放。进入编辑器会停止播放，要停止吗？"),
                                  QStringLiteral("停止并进入编辑器"))) {
            return;
        }
        editor::HostedRowPreview preview(objects_.rowEditorPlayerHost());
        editor::EnterEditor(*this, ui::DataFolder(), objects_.importChannel(),
                            objects_.rowEditorChannel(), preview, [this] {
                                player_->loader().ResetPlayer();
                                panel_->clearFormatButton()->setEnabled(false);
                            });
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildBanners() {
    banner_ = new QLabel(canvas_);
    banner_->setObjectName(QStringLiteral("图片框1"));
    banner_->setGeometry(0, 0, 805, 63);
    banner_->setPixmap(topBanner());
    auto* version = new QLabel(texts::kVersion, banner_);
    version->setObjectName(QStringLiteral("透明标签1"));
    version->move(547, 29);
    version->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    version->adjustSize();

    linkBox_ = new QLabel(canvas_);
    linkBox_->setObjectName(QStringLiteral("超级链接框1"));
    linkBox_->setGeometry(593, 9, 192, 24);
    linkBox_->setTextFormat(Qt::RichText);
    linkBox_->setText(QStringLiteral("<a href=\"%1\" style=\"color:#fff8c0;\">%2</a>")
                          .arg(helpUrl().toString().toHtmlEscaped(), texts::kHelpLink));
    linkBox_->setToolTip(helpPagePath());
    linkBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linkBox_->setOpenExternalLinks(false);
    connect(linkBox_, &QLabel::linkActivated, this, [this] { openHelp(); });

    bottomBanner_ = new QLabel(canvas_);
    bottomBanner_->setObjectName(QStringLiteral("图片框2"));
    bottomBanner_->setGeometry(-1, 504, 805, 44);
    bottomBanner_->setPixmap(bottomBanner());
    bottomText_ =
        new QLabel(texts::kSlogan + QStringLiteral("   ") + texts::kCredits, bottomBanner_);
    bottomText_->setObjectName(QStringLiteral("透明标签2"));
    bottomText_->setGeometry(40, 8, 712, 28);
    bottomText_->setStyleSheet(QStringLiteral("color: #0b3f96; background: transparent;"));
    bottomText_->setCursor(Qt::PointingHandCursor);
    bottomText_->installEventFilter(this);
    // The bottom banner lies over the panel's empty lower edge.
    bottomBanner_->raise();
}

QString MainWindow::statusText() const {
    return statusLabel_->text();
}

void MainWindow::setStatusText(const QString& text) {
    statusLabel_->setText(text);
}

void MainWindow::setGeneralSide(GeneralSide* side) {
    general_ = side;
    // The dedicated panel lies over the general player's controls and hides them.
    panel_->raise();
    tabBar_->raise();
    bottomBanner_->raise();
}

void MainWindow::placeVertically() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    fitToScreen(screen->availableGeometry());
    // The title bar and borders as the window manager draws them once the window is shown;
    // before that, those of the layout's own window.
    const QSize frame =
        isVisible() ? frameGeometry().size()
                    : size() + QSize(kOuterWidth - kClientWidth, kOuterHeight - kClientHeight);
    const QRect full = screen->geometry();
    const int top = ui::verticallyCentredTop(kOuterHeight);
    const int left = full.x() + (full.width() - frameGeometry().width()) / 2;
    move(ui::keptOnScreen({left, full.y() + top}, QRect({0, 0}, frame),
                          screen->availableGeometry()));
}

void MainWindow::fitToScreen(const QRect& available) {
    const QSize decoration(kOuterWidth - kClientWidth, kOuterHeight - kClientHeight);
    const QSize room = available.size() - decoration;
    if (room.width() >= kClientWidth && room.height() >= kClientHeight) {
        return;
    }
    // Smaller than the layout: the window takes what the screen has, and the layout
    // scrolls in it, so that every control can still be reached.
    if (!scroller_) {
        scroller_ = new QScrollArea(this);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setWidget(canvas_);
    }
    setFixedSize(std::min(room.width(), kClientWidth), std::min(room.height(), kClientHeight));
    scroller_->setGeometry(rect());
}

void MainWindow::setDropTarget(bool registered) {
    setAcceptDrops(registered);
}

QString MainWindow::helpPagePath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/ovax-player/help/index.html"));
}

QUrl MainWindow::helpUrl() const {
    return QUrl::fromLocalFile(helpPagePath());
}

void MainWindow::openHelp() {
    if (openUrl_ && !openUrl_(helpUrl())) {
        player::PlayerBox box(*panel_);
        ui::prompts().message(this, texts::kHelpNotOpened + QLatin1Char('\n') + helpPagePath(),
                              texts::kHelpNotOpenedTitle, ui::Icon::Information);
    }
}

void MainWindow::SwitchTab(int index) {
    if (index == 0) {
        panel_->show();
        panel_->raise();
        bottomBanner_->raise();
        if (general_) {
            general_->closeHostedPlayer();
        }
        setDropTarget(false);
        ui::setStaysOnTop(this, false);
        playOrderTimer_->stop();
        setStatusText(texts::kStatusDedicated);
    } else {
        ui::setStaysOnTop(this, true);
        panel_->hide();
        setStatusText(texts::kStatusGeneral);
        if (general_) {
            general_->loadPlaylist();
        }
        setDropTarget(true);
        if (general_) {
            general_->openHostedPlayer(canvas_);
        }
        QCoreApplication::processEvents();
        if (general_) {
            general_->writePlaylistHeader();
        }
    }
    QCoreApplication::processEvents();
}

void MainWindow::shutDown() {
    if (shutDownDone_) {
        return;
    }
    shutDownDone_ = true;
    if (general_) {
        general_->closeHostedPlayer();
        // Made to end by a signal, the program asks nothing: the boxes are swept away.
        general_->keepPlaylist(!endedFromOutside_);
    }
    setDropTarget(false);
    player_->shutDown();
    objects_.showChannel().stop();
    objects_.showChannel().freeBackend();
}

void MainWindow::endFromOutside() {
    endedFromOutside_ = true;
    // A fade-out letting events run gives up at its next step, so the handler under it
    // returns and the event loop can end.
    player_->cancelFades();
    close();
    QCoreApplication::exit(0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == panel_->stopButton()) {
            panel_->stopButton()->setToolTip(texts::kStopTip);
        } else if (watched == panel_->hostModeButton()) {
            panel_->hostModeButton()->setToolTip(texts::kHostTipBefore +
                                                 player_->state().text(
                                                     player::PlayerState::Field::HostVolume) +
                                                 texts::kHostTipAfter);
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == bottomText_) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            openHelp();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::refit() {
    if (general_) {
        general_->refitHostedPlayer();
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    refit();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeBlocked_) {
        event->ignore();
        return;
    }
    // Only a close that comes from the user (the title bar, the window manager's keys) is
    // questioned; the program's own closes (the media controls' Quit, the end of a
    // session, a signal to terminate) are not.
    if (event->spontaneous() && !(qGuiApp && qGuiApp->isSavingSession()) &&
        !confirmCloseWhilePlaying()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool MainWindow::confirmCloseWhilePlaying() {
    player::LiveControl& live = player_->live();
    if (live.status() != player::LiveStatus::Playing) {
        return true;
    }
    const std::optional<player::LiveRow> row = live.row(live.currentRow());
    const QString text =
        texts::kCloseWhilePlaying.arg(live.currentRow()).arg(row ? row->song : QString());
    player::PlayerBox box(*panel_);
    return ui::prompts().ask(this, text, texts::kCloseWhilePlayingTitle, ui::Icon::Question,
                             {ui::Answer::Yes, ui::Answer::No}, ui::Answer::No) == ui::Answer::Yes;
}

bool MainWindow::generalTabShown() const {
    return tabBar_->currentIndex() == kGeneralTab;
}

// Dropped files belong to the general player, and only while its tab is shown.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (generalTabShown() && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!generalTabShown()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << ui::pathFromUrl(url);
        }
    }
    if (general_ && !paths.isEmpty()) {
        general_->filesDropped(paths);
    }
    event->acceptProposedAction();
}

}  // namespace ovax::shell
