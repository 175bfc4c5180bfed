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
#include <QSettings>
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
#include "player/player_panel.h"
#include "player/player_state.h"
#include "player/prelisten.h"
#include "shell/general_side.h"
#include "shell/language.h"
#include "shell/output_menu.h"
#include "shell/pictures.h"
#include "shell/player_objects.h"
#include "shell/window_texts.h"
#include "ui/picture_button.h"
#include "ui/placement.h"
#include "ui/prompts.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"
#include "ui/tr_text.h"
#include "ui/window_flags.h"

namespace ovax::shell {
namespace {

static_assert(MainWindow::kSpectrumGive == player::PlayerPanel::kSpectrumGive);

// A banner picture for a banner of another size: a lower banner shows the picture scaled
// down whole, a wider one continues the picture's right edge.
QPixmap fittedBanner(const QPixmap& picture, QSize size) {
    if (picture.isNull() || picture.size() == size) {
        return picture;
    }
    const QPixmap scaled = size.height() < picture.height()
                               ? picture.scaledToHeight(size.height(), Qt::SmoothTransformation)
                               : picture;
    QPixmap fitted(size);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.drawPixmap(0, 0, scaled);
    if (scaled.width() < size.width()) {
        const QRect edge(scaled.width() - 1, 0, 1, scaled.height());
        painter.drawPixmap(QRect(scaled.width(), 0, size.width() - scaled.width(), scaled.height()),
                           scaled, edge);
    }
    return fitted;
}

// Sized in pixels, not points, so the text keeps its proportion to the layout's pixel coordinates
// whatever the screen's DPI.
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
    // Everything the window shows lies on one surface of the window's size, which scrolls
    // on a screen too small for the smallest layout.
    canvas_ = new QWidget(this);

    panel_ = new player::PlayerPanel(canvas_);
    // Opaque, so that it hides the general player's controls that lie beneath it.
    panel_->setAutoFillBackground(true);
    player_ = new player::PlayerController(*panel_, objects_.sharedShowChannel(), this);

    buildBanners();

    tabBar_ = new QTabBar(canvas_);
    tabBar_->setObjectName(QStringLiteral("选择夹2"));
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    tabBar_->addTab(texts::kTabDedicated);
    tabBar_->addTab(texts::kTabGeneral);
    tabBar_->setCurrentIndex(0);
    connect(tabBar_, &QTabBar::currentChanged, this, &MainWindow::SwitchTab);
    tabBar_->setAccessibleName(tr("播放器"));

    statusBar_ = new QStatusBar(canvas_);
    statusBar_->setObjectName(QStringLiteral("状态条1"));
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

    setMinimumSize(kMinimumSize);
    resize(kClientWidth, kClientHeight);
    layOut();

    playOrderTimer_ = new QTimer(this);
    playOrderTimer_->setObjectName(QStringLiteral("播放顺序时钟"));

    // The tooltips of the stop and host-mode buttons are rebuilt at every mouse move.
    for (QWidget* button : {static_cast<QWidget*>(panel_->stopButton()),
                            static_cast<QWidget*>(panel_->hostModeButton())}) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
    // What the two tooltips say, for screen readers also before any mouse move.
    panel_->stopButton()->setAccessibleDescription(texts::kStopTip.trimmed());
    const auto describeHostMode = [this] {
        panel_->hostModeButton()->setAccessibleDescription(
            (texts::kHostTipBefore + player_->state().text(player::PlayerState::Field::HostVolume) +
             texts::kHostTipAfter)
                .trimmed());
    };
    describeHostMode();
    connect(panel_->info()->hostVolumeEdit(), &ui::SpinEdit::textChanged, this, describeHostMode);

    // F1, as everywhere on the desktop: the manual.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &MainWindow::openHelp);
    installKeys();

    connect(panel_->enterEditorButton(), &QAbstractButton::clicked, this, [this] {
        if (!player_->mayEndMusic(
                OVAX_TR("MainWindow", "正在播放。进入编辑器会停止播放，要停止吗？"),
                OVAX_TR("MainWindow", "停止并进入编辑器"))) {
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

// Does not call shutDown, which needs player_ and objects_ and so has to run earlier. The raw
// widget pointers need no delete: their Qt parents own them.
MainWindow::~MainWindow() = default;

void MainWindow::buildBanners() {
    banner_ = new QLabel(canvas_);
    banner_->setObjectName(QStringLiteral("图片框1"));
    version_ = new QLabel(texts::kVersion, banner_);
    version_->setObjectName(QStringLiteral("透明标签1"));
    // Dark: the banner is light blue where the version stands, and lighter in a wider window.
    version_->setStyleSheet(QStringLiteral("color: #061c46; background: transparent;"));
    version_->adjustSize();

    linkBox_ = new QLabel(canvas_);
    linkBox_->setObjectName(QStringLiteral("超级链接框1"));
    linkBox_->setTextFormat(Qt::RichText);
    linkBox_->setText(QStringLiteral("<a href=\"%1\" style=\"color:#fff8c0;\">%2</a>")
                          .arg(helpUrl().toString().toHtmlEscaped(), texts::kHelpLink));
    linkBox_->setToolTip(helpPagePath());
    linkBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linkBox_->setOpenExternalLinks(false);
    // Reached with Tab and opened with Enter, like any link.
    linkBox_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(linkBox_, &QLabel::linkActivated, this, [this] { openHelp(); });

    bottomBanner_ = new QLabel(canvas_);
    bottomBanner_->setObjectName(QStringLiteral("图片框2"));
    bottomText_ =
        new QLabel(texts::kSlogan + QStringLiteral("   ") + texts::kCredits, bottomBanner_);
    bottomText_->setObjectName(QStringLiteral("透明标签2"));
    bottomText_->setStyleSheet(QStringLiteral("color: #0b3f96; background: transparent;"));
    bottomText_->setCursor(Qt::PointingHandCursor);
    bottomText_->installEventFilter(this);
    // The bottom banner lies over the panel's empty lower edge.
    bottomBanner_->raise();
}

// The layout's places are those of the default size (kClientWidth x kClientHeight). A
// larger window gives the extra room to the grids and the video; the banners, the tab bar
// and the status bar span the width, the right-hand controls keep to the right edge. A
// window lower than the default takes the room from the top banner first, then from the
// bottom banner, then from the spectrum, down to kMinimumSize.
void MainWindow::layOut() {
    // Below the smallest layout, the layout of the default size scrolls.
    const QSize area = scroller_ ? size().expandedTo({kClientWidth, kClientHeight}) : size();
    canvas_->setGeometry(QRect({0, 0}, area));
    if (scroller_) {
        scroller_->setGeometry(rect());
    }
    const int dx = area.width() - kClientWidth;
    int shortBy = std::max(0, kClientHeight - area.height());
    const auto give = [&shortBy](int most) {
        const int taken = std::min(shortBy, most);
        shortBy -= taken;
        return taken;
    };
    const int topHeight = kTopBannerHeight - give(kTopBannerGive);
    const int bottomHeight = kBottomBannerHeight - give(kBottomBannerGive);

    banner_->setGeometry(0, 0, area.width() + 5, topHeight);
    banner_->setPixmap(fittedBanner(topBanner(), banner_->size()));
    version_->move(547 + dx, std::min(29, topHeight - version_->height() - 2));
    linkBox_->setGeometry(593 + dx, 9, 192, 24);
    tabBar_->setGeometry(0, topHeight, area.width(), 22);

    const int statusTop = area.height() - 20;
    const int bottomTop = statusTop - 3 - bottomHeight;
    bottomBanner_->setGeometry(-1, bottomTop, area.width() + 5, bottomHeight);
    bottomBanner_->setPixmap(fittedBanner(bottomBanner(), bottomBanner_->size()));
    bottomText_->setGeometry(40, 8 - (kBottomBannerHeight - bottomHeight) / 2, 712 + dx, 28);
    statusBar_->setGeometry(0, statusTop, area.width(), 20);

    // The panel reaches 21 pixels under the bottom banner, over the empty edge below its
    // progress row; the general player fills what lies between the tab bar and the banner.
    const int panelTop = topHeight + 21;
    panel_->setGeometry(0, panelTop, area.width(), bottomTop + 21 - panelTop);
    panel_->layOut(panel_->size());  // also while the window is hidden (no resize events)
    if (general_) {
        general_->layOut(QRect(0, topHeight + 22, area.width(), bottomTop - topHeight - 22));
    }
}

QString MainWindow::statusText() const {
    return statusLabel_->text();
}

void MainWindow::setStatusText(const QString& text) {
    statusLabel_->setText(text);
}

void MainWindow::setGeneralSide(GeneralSide* side) {
    general_ = side;
    layOut();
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
    const int top = ui::verticallyCentredTop(frame.height());
    const int left = full.x() + (full.width() - frameGeometry().width()) / 2;
    move(ui::keptOnScreen({left, full.y() + top}, QRect({0, 0}, frame),
                          screen->availableGeometry()));
}

void MainWindow::fitToScreen(const QRect& available) {
    const QSize decoration(kOuterWidth - kClientWidth, kOuterHeight - kClientHeight);
    const QSize room = available.size() - decoration;
    if (room.width() >= kMinimumSize.width() && room.height() >= kMinimumSize.height()) {
        // The layout shrinks to the screen, down to its smallest.
        resize(size().boundedTo(room));
        layOut();
        return;
    }
    // Smaller than the smallest layout: the window takes what the screen has, and the
    // layout scrolls in it, so that every control can still be reached.
    if (!scroller_) {
        scroller_ = new QScrollArea(this);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setWidget(canvas_);
    }
    setMinimumSize(room.boundedTo(kMinimumSize));
    resize(size().boundedTo(room));
    layOut();
}

void MainWindow::restoreKeptSize(const QSettings& settings) {
    const QSize kept = settings.value(kSizeKey).toSize();
    if (kept.isValid()) {
        resize(kept.expandedTo(minimumSize()));
        layOut();
    }
}

void MainWindow::keepSize(QSettings& settings) const {
    // A maximised or full-screen window keeps the size it goes back to.
    const QSize kept = (isMaximized() || isFullScreen()) ? normalGeometry().size() : size();
    if (kept.isValid()) {
        settings.setValue(kSizeKey, kept);
    }
}

void MainWindow::setDropTarget(bool registered) {
    setAcceptDrops(registered);
}

QString MainWindow::helpPagePath() {
    // The English manual lies in help/en, beside the Chinese one.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           (currentLanguage() == Language::English
                                ? QStringLiteral("/../share/ovax-player/help/en/index.html")
                                : QStringLiteral("/../share/ovax-player/help/index.html")));
}

QUrl MainWindow::helpUrl() const {
    return QUrl::fromLocalFile(helpPagePath());
}

void MainWindow::openHelp() {
    if (openUrl_ && !openUrl_(helpUrl())) {
        tellWhereHelpIs();
    }
}

void MainWindow::tellWhereHelpIs() {
    player::PlayerBox box(*panel_);
    ui::prompts().message(this, texts::kHelpNotOpened + QLatin1Char('\n') + helpPagePath(),
                          texts::kHelpNotOpenedTitle, ui::Icon::Information);
}

// Index 0 is the dedicated tab; any other value takes the general branch.
void MainWindow::SwitchTab(int index) {
    if (index == 0) {
        // The panel is opaque, so showing and raising it first covers the general player's
        // controls before the hosted player is closed.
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
        // Lets pending events run before the header is written. Their handlers may change
        // general_, so it is tested again.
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
            panel_->hostModeButton()->setToolTip(
                texts::kHostTipBefore +
                player_->state().text(player::PlayerState::Field::HostVolume) +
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
    layOut();
    refit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Tested before the origin of the close, so the program's own closes are refused too.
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
    // Asks the tab bar and not acceptDrops(), so the answer does not depend on how far SwitchTab
    // has got.
    return tabBar_->currentIndex() == kGeneralTab;
}

// Dropped files belong to the general player, and only while its tab is shown.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is enough here; dropEvent sorts out the local files.
    if (generalTabShown() && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Tested again, because the tab may have changed since the drag came in.
    if (!generalTabShown()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Other URLs are skipped: two local files and a web link give two paths. If none is local,
        // filesDropped is not called, though the drop is still accepted.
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
