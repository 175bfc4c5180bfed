/*
 * Builds the modal show editor window, lays out its controls and tracks whether the grid holds
 * unsaved work. The constructor makes the toolbar, grid and status bar first, then adds the
 * commands and the drop target, reads the segment names and lays everything out. Changes in the
 * grid's model pass through markChanged to setChanged, which emits unsavedWorkChanged for
 * listeners. Every resize passes through applySizeLayout, and showCommandsOn_ decides which
 * buttons restoreCommandStates leaves usable.
 */
#include "editor/editor_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "editor/catalogue_access.h"
#include "editor/drop_target.h"
#include "editor/editor_grid.h"
#include "editor/editor_message.h"
#include "editor/editor_recovery.h"
#include "editor/editor_texts.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"

namespace ovax::editor {
namespace {

constexpr int kFrameWidth = 752;
constexpr int kFrameHeight = 48;
constexpr int kFrameTop = 14;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 40;
constexpr int kButtonTop = 4;
// Left edges 109 apart, so 80 wide buttons stand 29 apart and the last ends at 742 of the frame's
// 752. placeToolbar takes its step from the first two entries alone, so the spacing has to stay
// even.
constexpr int kButtonLefts[] = {8, 117, 226, 335, 444, 553, 662};
constexpr int kStatusBarHeight = 20;

// A static inside a function is built on the first call, so it is ready whenever it is asked for.
// It stays empty until setDefaultRowEditorOpener fills it.
EditorWindow::RowEditorOpener& defaultRowEditorOpener() {
    static EditorWindow::RowEditorOpener opener;
    return opener;
}

int primaryScreenHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

}  // namespace

// Each window copies the opener in its constructor, so a change here reaches only windows made
// afterwards.
void EditorWindow::setDefaultRowEditorOpener(RowEditorOpener opener) {
    defaultRowEditorOpener() = std::move(opener);
}

// buildControls has to run before the steps that use grid_ and the buttons. The resize ahead of it
// is harmless to that order: Qt holds back a hidden widget's resizeEvent until it is shown, so
// applySizeLayout does not meet null controls.
EditorWindow::EditorWindow(const QString& dataFolder, audio::AudioChannel& importChannel,
                           QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      dataFolder_(dataFolder),
      importChannel_(importChannel),
      rowEditorOpener_(defaultRowEditorOpener()) {
    setObjectName(QStringLiteral("EditorWindow"));
    setModal(true);
    resize(1024, 596);
    setWindowState(Qt::WindowMaximized);
    buildControls();
    addShowCheck();
    addAudioExport();
    dropTarget_ = new DropTarget(this);
    // Queued, so the import starts from the event loop, after the code that emitted itemsDropped
    // has returned.
    connect(dropTarget_, &DropTarget::itemsDropped, this, &EditorWindow::importDroppedItems,
            Qt::QueuedConnection);
    buildSongsCommand();
    readCatalogueNames();
    setCaptionNew();
    restoreCommandStates();
    applySizeLayout();
    // Comes last because watch may put restored work into this window, which needs the grid and
    // commands in place. active() gives null when no recovery object exists.
    if (EditorRecovery* recovery = EditorRecovery::active()) {
        recovery->watch(*this);
    }
}

// The table engine is shared by the process and outlives the window, so the edited file must be
// closed here.
EditorWindow::~EditorWindow() {
    closeEditedFile();
}

void EditorWindow::buildControls() {
    toolbar_ = new QFrame(this);
    toolbar_->setObjectName(QStringLiteral("外形框1"));
    toolbar_->setFrameShape(QFrame::StyledPanel);
    // Without this, a double click on the toolbar would pass to the window, whose
    // mouseDoubleClickEvent switches always-on-top. The status bar has it for the same reason.
    toolbar_->setAttribute(Qt::WA_NoMousePropagation);
    toolbar_->resize(kFrameWidth, kFrameHeight);

    struct ButtonSpec {
        QPushButton** button;
        const char* name;
        const char* text;
        // The type takes only slots that return void. saveShow and saveShowAs return bool, so
        // their entries hold nullptr and are connected below through lambdas that drop the result.
        void (EditorWindow::*slot)();
    };
    // The order is the order on screen, left to right: each entry takes the next place in
    // kButtonLefts, and placeToolbar lists the buttons in the same order.
    const ButtonSpec specs[] = {
        {&newButton_, "新建按钮", QT_TRANSLATE_NOOP("Editor", "新建"), &EditorWindow::newShow},
        {&openButton_, "按钮3", QT_TRANSLATE_NOOP("Editor", "打开"), &EditorWindow::openShow},
        {&saveButton_, "按钮4", QT_TRANSLATE_NOOP("Editor", "保存"), nullptr},
        {&saveAsButton_, "按钮5", QT_TRANSLATE_NOOP("Editor", "另存"), nullptr},
        {&catalogueButton_, "按钮1", QT_TRANSLATE_NOOP("Editor", "设置"), &EditorWindow::editCatalogue},
        {&insertButton_, "按钮6", QT_TRANSLATE_NOOP("Editor", "插入行"), &EditorWindow::insertRow},
        {&deleteButton_, "按钮7", QT_TRANSLATE_NOOP("Editor", "删除行"), &EditorWindow::deleteRow},
    };
    int i = 0;
    for (const ButtonSpec& spec : specs) {
        auto* button = new QPushButton(QCoreApplication::translate("Editor", spec.text), toolbar_);
        button->setObjectName(QString::fromUtf8(spec.name));
        button->setGeometry(kButtonLefts[i++], kButtonTop, kButtonWidth, kButtonHeight);
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them.
        button->setAutoDefault(false);
        if (spec.slot) {
            connect(button, &QPushButton::clicked, this, spec.slot);
        }
        *spec.button = button;
    }
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveShow(); });
    connect(saveAsButton_, &QPushButton::clicked, this, [this] { saveShowAs(); });

    auto makeArrow = [this](const char* name, QStyle::StandardPixmap icon,
                            void (EditorWindow::*slot)()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromUtf8(name));
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize(QSize(32, 32));
        button->resize(48, 80);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    upButton_ = makeArrow("up按钮", QStyle::SP_ArrowUp, &EditorWindow::moveRowUp);
    downButton_ = makeArrow("down按钮", QStyle::SP_ArrowDown, &EditorWindow::moveRowDown);
    upButton_->setToolTip(tr("上移一行"));
    downButton_->setToolTip(tr("下移一行"));
    // The arrows show only an icon, so a screen reader needs a name to read out.
    for (QToolButton* arrow : {upButton_, downButton_}) {
        arrow->setAccessibleName(arrow->toolTip());
    }

    grid_ = new EditorGrid(this);
    grid_->setObjectName(QStringLiteral("高级表格1"));
    grid_->setEnabled(false);
    grid_->setAccessibleName(tr("节目单"));
    // The opener is looked up at each request, so one set later still counts. Requests are ignored
    // while an import runs.
    connect(grid_, &EditorGrid::rowEditorRequested, this, [this](int row) {
        if (rowEditorOpener_ && !importing_) {
            rowEditorOpener_(*this, row);
        }
    });
    QAbstractItemModel* model = grid_->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &EditorWindow::markChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &EditorWindow::markChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EditorWindow::markChanged);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("状态条1"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setAttribute(Qt::WA_NoMousePropagation);
}

// Records and fields count from 1. If the catalogue cannot be selected, the grid gets an empty
// list. On success the catalogue stays the engine's current table, so later code has to select its
// own alias.
void EditorWindow::readCatalogueNames() {
    auto& engine = storage::TableEngine::instance();
    QStringList names;
    OpenCatalogueTelling(this, dataFolder_);
    if (engine.setCurrentAlias(storage::ALIAS_CATALOGUE)) {
        const int count = engine.recordCount();
        for (int r = 1; r <= count; ++r) {
            engine.goTo(r);
            names << QString::fromStdString(storage::fromStored(engine.readField(1)));
        }
    }
    grid_->setSegmentNames(names);
}

void EditorWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applySizeLayout();
}

void EditorWindow::placeToolbar(int windowWidth) {
    // In a window narrower than the toolbar (a large scale on a small screen) the buttons
    // move closer together and, where they must, narrow, so that every one stays in sight.
    const int frameWidth = std::min(kFrameWidth, std::max(windowWidth - 2 * kButtonLefts[0], 0));
    toolbar_->resize(frameWidth, kFrameHeight);
    toolbar_->move((windowWidth - frameWidth) / 2, kFrameTop);
    const int count = int(std::size(kButtonLefts));
    const int room = frameWidth - 2 * kButtonLefts[0];
    const int fullStep = kButtonLefts[1] - kButtonLefts[0];
    // The full step needs 6 * 109 + 80 = 734, which the full frame's room of 736 allows. In a
    // window 600 wide the frame is 584 and the room 568, so the step becomes 568 / 7 = 81 and the
    // buttons 77 wide.
    const int step = room >= (count - 1) * fullStep + kButtonWidth ? fullStep : room / count;
    const int buttonWidth = std::min(kButtonWidth, std::max(step - 4, 0));
    int i = 0;
    for (QPushButton* button : {newButton_, openButton_, saveButton_, saveAsButton_,
                                catalogueButton_, insertButton_, deleteButton_}) {
        button->setGeometry(kButtonLefts[0] + i++ * step, kButtonTop, buttonWidth, kButtonHeight);
    }
}

void EditorWindow::applySizeLayout() {
    // The resize below can bring on a resizeEvent, which calls this method again; the flag ends
    // that inner call.
    if (inSizeLayout_) {
        return;
    }
    inSizeLayout_ = true;
    // Applies only to a visible window in its normal state. On a screen 1080 high the outer height
    // becomes 771 and the top 265, at the left edge. As this runs on every resize, only the width
    // stays as the host drags it.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
        isVisible()) {
        const int screenHeight = primaryScreenHeight();
        const int outerHeight = screenHeight * 5 / 7;
        const int decoration = frameGeometry().height() - height();
        resize(width(), std::max(1, outerHeight - decoration));
        move(0, static_cast<int>(screenHeight * 2.0 / 7.0 - 43.0));
    }
    // Read after the resize above, which may have changed the height.
    const int w = width();
    const int h = height();
    placeToolbar(w);
    // Starts below the toolbar, which ends at 62, and leaves 71 at the right for the 48 wide
    // arrows and 60 at the bottom, where the status bar takes 20.
    grid_->setGeometry(12, 75, w - 83, h - 135);
    const int upTop = grid_->height() / 2;
    upButton_->move(w - 67, upTop);
    downButton_->move(w - 67, upTop + 100);
    statusBar_->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    grid_->layoutColumns();
    inSizeLayout_ = false;
}

void EditorWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    setAlwaysOnTop(this, !isAlwaysOnTop(this));
    event->accept();
}

bool EditorWindow::acceptsDrops() const {
    return dropTarget_->acceptsFiles();
}

// With trackChanges_ off, rows can be put into the grid without counting as the host's edits.
void EditorWindow::markChanged() {
    if (trackChanges_) {
        setChanged(true);
    }
}

// Emits even when the flag keeps its value, so a listener hears of each further edit and not only
// the first.
void EditorWindow::setChanged(bool changed) {
    changed_ = changed;
    emit unsavedWorkChanged();
}

void EditorWindow::setCaptionNew() {
    setWindowTitle(texts::kCaptionNew);
}

void EditorWindow::setCaptionFile(const QString& path) {
    setWindowTitle(texts::kCaptionFilePrefix + path);
}

void EditorWindow::setCommandsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             newButton_, openButton_, saveButton_, saveAsButton_, catalogueButton_, insertButton_,
             deleteButton_, upButton_, downButton_}) {
        w->setEnabled(on);
    }
}

// New, Open and the catalogue button always come back on; the six commands that work on a show
// follow showCommandsOn_, which starts false.
void EditorWindow::restoreCommandStates() {
    setCommandsEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{saveButton_, saveAsButton_, insertButton_,
                                                      deleteButton_, upButton_, downButton_}) {
        w->setEnabled(showCommandsOn_);
    }
}

}  // namespace ovax::editor
