// At QT_SCALE_FACTOR=2 on a 1920 x 1080 screen, which the program sees as 960 x 540: the
// main window, the editor and its dialogs fit the screen with every control whole. The
// program runs with that screen and scale (tests/shell/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "audio/audio_channel.h"
#include "editor/editor_window.h"
#include "editor/row_editor_dialog.h"
#include "editor/row_preview.h"
#include "editor/segment_catalogue_dialog.h"
#include "shell/layout_check.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "storage/table_engine.h"
#include "ui/qt_print.h"
#include "ui/scripted_prompts.h"
#include "ui/texts.h"

namespace ovax::shell {
namespace {

class NoPreview final : public editor::RowPreview {
public:
    void create(QWidget*, int, int, int, int) override {}
    void setAutoStart(bool) override {}
    void setVolume(int) override {}
    void setUrl(const QString&) override {}
    QString positionText() override { return {}; }
    void close() override {}
};

QRect screenFree() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Every named child of window (buttons, edits, grids, labels, sliders) whole inside the
// window, but for pictures that may reach past its edges.
QStringList controlsOutside(const QWidget& window, const QStringList& overhanging = {}) {
    QStringList outside;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window) || child->objectName().isEmpty() ||
            child->objectName().startsWith("qt_") || overhanging.contains(child->objectName())) {
            continue;
        }
        if (!window.rect().contains(testing::placeInWindow(child, &window))) {
            outside << child->objectName();
        }
    }
    return outside;
}

class ScaleTwoTest : public ::testing::Test {
protected:
    void TearDown() override { storage::TableEngine::instance().closeAll(); }
    ui::ScriptedPrompts prompts_;
};

TEST_F(ScaleTwoTest, TheScreenIsHalfItsPixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry(), QRect(0, 0, 960, 540));
    EXPECT_EQ(screen->devicePixelRatio(), 2.0);
}

TEST_F(ScaleTwoTest, TheMainWindowFitsTheScreenWithEveryControlWhole) {
    PlayerObjects objects;
    MainWindow window(objects);
    window.placeVertically();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.scroller(), nullptr);
    // The title bar and borders of a real desktop (26 pixels) still fit above and around.
    EXPECT_LE(window.height() + MainWindow::kOuterHeight - MainWindow::kClientHeight,
              screenFree().height());
    EXPECT_TRUE(screenFree().contains(window.geometry())) << window.geometry().y();
    EXPECT_EQ(
        testing::layoutFaults(
            window, {"超级链接框1", "选择夹2", "高级表格1", "分组框2", "分组框1", "进入编辑器按钮",
                     "打开ovx文件按钮", "播放暂停按钮", "停止按钮", "主持模式按钮", "清除格式按钮",
                     "标签2", "播放进度条", "透明标签2", "状态条1"}),
        QStringList());
    // The banner pictures reach a pixel past the left edge and 5 past the right, as laid out.
    EXPECT_EQ(controlsOutside(window, {"图片框1", "图片框2"}), QStringList());
    // Drawn at twice its pixels: what the host sees is the layout, not a scaled picture.
    EXPECT_EQ(window.grab().size(), window.size() * 2);
}

TEST_F(ScaleTwoTest, TheEditorAndItsDialogsFitTheScreen) {
    audio::AudioChannel importChannel;
    audio::AudioChannel rowChannel;
    editor::EditorWindow editor(ui::DataFolder(), importChannel);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_TRUE(screenFree().contains(editor.geometry()));
    EXPECT_EQ(controlsOutside(editor), QStringList());

    NoPreview preview;
    editor::RowEditorDialog rowEditor(editor, rowChannel, preview);
    rowEditor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rowEditor));
    EXPECT_TRUE(screenFree().contains(rowEditor.frameGeometry()));
    EXPECT_EQ(controlsOutside(rowEditor), QStringList());
    rowEditor.close();

    editor::SegmentCatalogueDialog catalogue(ui::DataFolder(), &editor);
    catalogue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&catalogue));
    EXPECT_TRUE(screenFree().contains(catalogue.frameGeometry()));
    EXPECT_EQ(controlsOutside(catalogue), QStringList());
    catalogue.close();
}

}  // namespace
}  // namespace ovax::shell
