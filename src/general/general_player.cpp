#include "general/general_player.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <initializer_list>
#include <thread>
#include <vector>

#include "audio/audio_channel.h"
#include "audio/song_probe.h"
#include "general/gridfile/grid_file.h"
#include "general/media_component.h"
#include "general/media_duration.h"
#include "general/media_player_host.h"
#include "general/play_order.h"
#include "general/playlist_drop.h"
#include "general/playlist_grid.h"
#include "general/playlist_texts.h"
#include "storage/file_aside.h"
#include "storage/file_identity.h"
#include "ui/file_path.h"
#include "ui/picture_button.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "ui/window_flags.h"

namespace ovax::general {
namespace {

// The size a refit passes through.
constexpr QSize kRefitSize(500, 400);
// The room of the default window, which the places of the controls are given for.
constexpr QRect kDefaultArea(0, 85, 800, 419);

ui::PictureButton* pictureButton(QWidget* window, const QString& name, const QString& picture,
                                 int x) {
    auto* button = new ui::PictureButton(window);
    button->setObjectName(name);
    button->addFace(QIcon(picture));
    button->setGeometry(x, 476, 24, 24);
    return button;
}

// RAII for a flag and the window's close blocking during a drop.
class DropScope {
public:
    DropScope(bool& dropping, const std::function<void(bool)>& blockClose)
        : dropping_(dropping), blockClose_(blockClose) {
        dropping_ = true;
        if (blockClose_) {
            blockClose_(true);
        }
    }
    ~DropScope() {
        if (blockClose_) {
            blockClose_(false);
        }
        dropping_ = false;
    }
    DropScope(const DropScope&) = delete;
    DropScope& operator=(const DropScope&) = delete;

private:
    bool& dropping_;
    const std::function<void(bool)>& blockClose_;
};

// RAII for the flag, the controls that change or save the list, and the window's close
// blocking, while the playlist file is read.
class LoadScope {
public:
    LoadScope(bool& loading, std::initializer_list<QWidget*> controls,
              const std::function<void(bool)>& blockClose)
        : loading_(loading), blockClose_(blockClose) {
        loading_ = true;
        for (QWidget* control : controls) {
            if (control->isEnabled()) {
                control->setEnabled(false);
                disabled_.push_back(control);
            }
        }
        if (blockClose_) {
            blockClose_(true);
        }
    }
    ~LoadScope() {
        if (blockClose_) {
            blockClose_(false);
        }
        for (QWidget* control : disabled_) {
            control->setEnabled(true);
        }
        loading_ = false;
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    bool& loading_;
    const std::function<void(bool)>& blockClose_;
    std::vector<QWidget*> disabled_;
};

}  // namespace

GeneralPlayer::GeneralPlayer(QWidget* window, MediaPlayerHost& host, QTimer& playOrderTimer,
                             GeneralHooks hooks)
    : window_(window), host_(host), hooks_(std::move(hooks)) {
    grid_ = new PlaylistGrid(window);
    grid_->setGeometry(558, 85, 237, 385);
    grid_->setAccessibleName(tr("播放列表"));

    modeLabel_ = new QLabel(texts::kModeLabel, window);
    modeLabel_->setObjectName(QStringLiteral("标签19"));
    modeLabel_->move(560, 475);
    modeLabel_->setFixedHeight(24);
    modeLabel_->adjustSize();

    modeBox_ = new QComboBox(window);
    modeBox_->setObjectName(QStringLiteral("组合框1"));
    placeModeBox(589, 478);
    modeBox_->addItems(texts::modes());
    modeBox_->setCurrentIndex(PlayOrder::kDefault);
    modeLabel_->setBuddy(modeBox_);
    modeBox_->setAccessibleName(tr("播放模式"));

    save_ = pictureButton(window, QStringLiteral("保存按钮"), QStringLiteral(":/general/save.svg"),
                          664);
    up_ = pictureButton(window, QStringLiteral("按钮1"), QStringLiteral(":/general/up.svg"), 687);
    down_ =
        pictureButton(window, QStringLiteral("按钮2"), QStringLiteral(":/general/down.svg"), 711);
    save_->setToolTip(tr("保存播放列表"));
    up_->setToolTip(tr("上移一行"));
    down_->setToolTip(tr("下移一行"));
    for (ui::PictureButton* button : {save_, up_, down_}) {
        button->setAccessibleName(button->toolTip());
    }
    clear_ = new QPushButton(texts::kClearList, window);
    clear_->setObjectName(QStringLiteral("清空列表按钮"));
    clear_->setGeometry(735, 476, 60, 24);

    media_ = std::make_unique<HostedMedia>(host_);
    order_ =
        new PlayOrder(*grid_, *modeBox_, playOrderTimer, *media_, hooks_.stopDedicatedPlayer, this);

    order_->setNothingPlayableHandler([this] {
        tell(texts::kNothingPlayable, texts::kNothingPlayableTitle, ui::Icon::Information);
    });

    connect(grid_, &PlaylistGrid::cellDoubleClicked, order_, &PlayOrder::StartSelected);
    connect(save_, &QAbstractButton::clicked, this, &GeneralPlayer::savePlaylist);
    connect(grid_, &PlaylistGrid::addFilesRequested, this, &GeneralPlayer::addFiles);
    connect(up_, &QAbstractButton::clicked, grid_, &PlaylistGrid::moveUp);
    connect(down_, &QAbstractButton::clicked, grid_, &PlaylistGrid::moveDown);
    connect(clear_, &QAbstractButton::clicked, grid_, &PlaylistGrid::clearList);
}

GeneralPlayer::~GeneralPlayer() {
    if (warmUp_.joinable()) {
        warmUp_.join();
    }
}

QString GeneralPlayer::playlistPath() {
    return ui::DataFolder() + QStringLiteral("/") + texts::kPlaylistFileName;
}

void GeneralPlayer::tell(const QString& text, const QString& title, ui::Icon icon) {
    // The window stays on top under the general tab; the box must not hide behind it.
    ui::OnTopPause pause(window_);
    ui::prompts().message(window_, text, title, icon);
}

void GeneralPlayer::loadPlaylist() {
    // Songs dropped or rows changed since the last save or load stay: reading the file
    // would throw them away without a word. They reach the file only through Save.
    if (grid_->hasUnsavedEdits()) {
        return;
    }
    // The tab shown again while a long list is read: the first reading goes on.
    if (loading_) {
        return;
    }
    playlistFileRead_ = true;
    // No file yet leaves the grid as it was, silently. A file that does not load is refused
    // with a message that says why, and is kept aside, so that no Save writes over it.
    const QString path = playlistPath();
    GridFileProblem problem = GridFileProblem::None;
    bool loaded = false;
    {
        // The file is read aside while the window answers (a show row plays on); meanwhile
        // nothing may change the list the file is about to replace, nor close the window.
        LoadScope scope(loading_, {grid_, save_, up_, down_, clear_}, hooks_.blockClose);
        loaded = grid_->load(path, &problem, [] { QCoreApplication::processEvents(); });
    }
    if (loaded) {
        refusedFile_.clear();
        return;
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return;
    }
    const QString stamp = QString::number(info.size()) + QLatin1Char(' ') +
                          QString::number(info.lastModified().toMSecsSinceEpoch());
    if (stamp == refusedFile_) {
        return;  // told already, and it could not be moved
    }
    QString why;
    switch (problem) {
        case GridFileProblem::BeyondLimits:
            why = texts::kLoadTooLarge.arg(kMaxGridRows)
                      .arg(kMaxGridColumns)
                      .arg(kMaxGridCells)
                      .arg(kMaxGridFileBytes >> 20);
            break;
        case GridFileProblem::Missing:
            why = texts::kLoadNotOpened;
            break;
        default:
            why = texts::kLoadDamaged.arg(info.size());
            break;
    }
    tell(why + QLatin1Char('\n') + path + QLatin1Char('\n') + keepPlaylistAside(path),
         texts::kErrorTitle, ui::Icon::Error);
    if (unreadFileInPlace_) {
        refusedFile_ = stamp;
    }
}

QString GeneralPlayer::keepPlaylistAside(const QString& path) {
    std::string error;
    const std::string aside = storage::KeepFileAside(ui::fileSystemPath(path), error);
    unreadFileInPlace_ = aside.empty();
    if (unreadFileInPlace_) {
        return texts::kNotSetAside.arg(QString::fromStdString(error));
    }
    return texts::kSetAside.arg(QFile::decodeName(QByteArray::fromStdString(aside)));
}

void GeneralPlayer::writePlaylistHeader() {
    grid_->writeHeader();
}

void GeneralPlayer::prepareHostedPlayer() {
    if (hostedPlayerOpened_ || warmUp_.joinable()) {
        return;
    }
    // Not while a box or the editor waits for the user: the program may be ended from
    // there at any moment, and its end waits for the warm-up.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kPrepareRetryMs, this, &GeneralPlayer::prepareHostedPlayer);
        return;
    }
    // Asked here: the windowing system's OpenGL support is set up on the UI thread.
    const bool graphics = QOpenGLContext::supportsThreadedOpenGL();
    warmUp_ = std::thread([this, graphics] {
        warmUpMediaLibrary(graphics);
        // Back on the UI thread; dropped if the player has gone meanwhile.
        QMetaObject::invokeMethod(this, &GeneralPlayer::prepareOnUiThread, Qt::QueuedConnection);
    });
}

bool GeneralPlayer::waitForAQuietMoment(void (GeneralPlayer::*step)()) {
    // The UI thread's steps hold it for a moment: never while a show row sounds or fades,
    // whose ramps run on this thread.
    if (!hostedPlayerOpened_ && hooks_.showIsBusy && hooks_.showIsBusy()) {
        QTimer::singleShot(kPrepareRetryMs, this, step);
        return true;
    }
    return false;
}

void GeneralPlayer::prepareOnUiThread() {
    // Two steps, each in a turn of the event loop of its own, so that timers and a playing
    // show row's work come between them.
    if (waitForAQuietMoment(&GeneralPlayer::prepareOnUiThread)) {
        return;
    }
    if (!hostedPlayerOpened_) {
        warmUpMediaLibraryOnUiThread();
    }
    QTimer::singleShot(0, this, &GeneralPlayer::makeHostedPlayerAhead);
}

void GeneralPlayer::makeHostedPlayerAhead() {
    if (waitForAQuietMoment(&GeneralPlayer::makeHostedPlayerAhead)) {
        return;
    }
    if (!hostedPlayerOpened_) {
        host_.prepare(window_);
    }
    emit hostedPlayerPrepared();
}

void GeneralPlayer::openHostedPlayer(QWidget* window) {
    hostedPlayerOpened_ = true;
    host_.create(window, hostPlace_.x(), hostPlace_.y(), hostPlace_.width(), hostPlace_.height(),
                 0);
    host_.volume(100);
    host_.uiMode(QStringLiteral("full"));
    host_.autoStart(false);
}

void GeneralPlayer::closeHostedPlayer() {
    host_.stop();
    host_.close();
}

void GeneralPlayer::refitHostedPlayer() {
    // Without the component (dedicated tab) there is nothing to resize.
    if (host_.window() == nullptr) {
        return;
    }
    host_.width(kRefitSize.width());
    host_.height(kRefitSize.height());
    QThread::msleep(1);
    host_.width(hostPlace_.width());
    host_.height(hostPlace_.height());
    QCoreApplication::processEvents();
}

// The box keeps its right edge and follows its label: where the layout puts it after 模式, as
// much later as a longer label (English) needs.
void GeneralPlayer::placeModeBox(int left, int y) {
    const int x = std::max(left, modeLabel_->geometry().right() + 3);
    modeBox_->setGeometry(x, y, 75 - (x - left), 20);
}

void GeneralPlayer::layOut(const QRect& area) {
    const int wider = area.width() - kDefaultArea.width();
    const int gridWider = std::max(0, wider / 2);
    const int dx = wider - gridWider;  // the component's share, and the right column's shift
    const int dy = area.height() - kDefaultArea.height();
    const int top = area.y();
    const int row = area.bottom() + 1 - 28;  // the row of controls under the grid

    hostPlace_ = QRect(1, top, 555 + dx, area.height() + 1);
    grid_->setGeometry(558 + dx, top, 237 + gridWider, 385 + dy);
    modeLabel_->move(560 + dx + gridWider, row - 1);
    placeModeBox(589 + dx + gridWider, row + 2);
    save_->move(664 + dx + gridWider, row);
    up_->move(687 + dx + gridWider, row);
    down_->move(711 + dx + gridWider, row);
    clear_->move(735 + dx + gridWider, row);
    if (host_.window() != nullptr && host_.window()->parentWidget() == window_) {
        host_.window()->setGeometry(hostPlace_);
    }
}

QString GeneralPlayer::audioDuration(const QString& path) {
    // With a decoder of its own, off the UI thread and with a time limit (a song on a dead
    // share must not freeze the window). The show channel and the engine are not involved:
    // a host preparing the next playlist while a show row plays must never hear it stop.
    const audio::MeasuredSong song =
        audio::measureSongWithin(ui::fileSystemPath(path), audio::kSongOpenLimitMs,
                                 [] { QCoreApplication::processEvents(); });
    return QString::fromStdString(audio::LengthText(song.lengthBytes));
}

DropMeasures GeneralPlayer::measures() {
    DropMeasures measures;
    measures.mediaDuration = [](const QString& path) {
        return QString::fromStdString(audio::TimeText(mediaDurationSeconds(path)));
    };
    measures.audioDuration = [this](const QString& path) { return audioDuration(path); };
    measures.letEventsRun = [] { QCoreApplication::processEvents(); };
    return measures;
}

void GeneralPlayer::filesDropped(const QStringList& paths) {
    if (dropping_ || loading_) {
        return;
    }
    DropScope scope(dropping_, hooks_.blockClose);
    DropOnPlaylist(*grid_, paths, measures());
}

void GeneralPlayer::addFiles() {
    if (dropping_ || loading_) {
        return;
    }
    const QStringList files =
        ui::prompts().openFiles(window_, texts::kAddFilesCaption,
                                QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
                                texts::kAddFilesFilter, ui::FileKind::Songs);
    if (files.isEmpty()) {
        return;
    }
    DropScope scope(dropping_, hooks_.blockClose);
    AppendToPlaylist(*grid_, files, measures());
}

void GeneralPlayer::keepPlaylist(bool mayAsk) {
    if (!playlistFileRead_ || !grid_->hasUnsavedEdits() || unreadFileInPlace_) {
        return;
    }
    const QString path = playlistPath();
    GridFileProblem problem = GridFileProblem::None;
    int writeError = 0;
    if (grid_->save(path, &problem, &writeError)) {
        return;
    }
    QString why;
    if (problem == GridFileProblem::BeyondLimits) {
        why = texts::kSaveTooLarge.arg(kMaxGridRows).arg(kMaxGridColumns).arg(kMaxGridCells);
    } else if (writeError != 0) {
        why = QString::fromStdString(
            storage::DescribeWriteError(writeError, ui::fileSystemPath(ui::DataFolder())));
    }
    const QString text = texts::notKeptAtEnd() + QLatin1Char('\n') +
                         (why.isEmpty() ? QString() : why + QLatin1Char('\n')) + path;
    if (mayAsk) {
        tell(text, texts::kErrorTitle, ui::Icon::Warning);
    } else {
        std::fprintf(stderr, "ovax-player: %s\n", text.toLocal8Bit().constData());
    }
}

void GeneralPlayer::savePlaylist() {
    // Never the list the file being read is about to replace.
    if (loading_) {
        return;
    }
    const QString path = playlistPath();
    // A file that did not load and could not be moved then: moved now, or not written over.
    if (unreadFileInPlace_ && QFileInfo(path).isFile()) {
        const QString aside = keepPlaylistAside(path);
        if (unreadFileInPlace_) {
            tell(texts::kNotSaved + aside + QLatin1Char('\n') + path, texts::kErrorTitle,
                 ui::Icon::Error);
            return;
        }
        refusedFile_.clear();
    }
    GridFileProblem problem = GridFileProblem::None;
    if (grid_->save(path, &problem)) {
        tell(texts::kSaved, texts::kSavedTitle, ui::Icon::Information);
        return;
    }
    QString why = texts::kNotSaved;
    if (problem == GridFileProblem::BeyondLimits) {
        why = texts::kSaveTooLarge.arg(kMaxGridRows).arg(kMaxGridColumns).arg(kMaxGridCells);
    } else if (problem == GridFileProblem::WriteFailed) {
        why = texts::kSaveFailed;
    }
    tell(why + QLatin1Char('\n') + path, texts::kErrorTitle, ui::Icon::Error);
}

}  // namespace ovax::general
