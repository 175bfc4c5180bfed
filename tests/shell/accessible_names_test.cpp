// What a screen reader hears of the main window: every control has a name of its own, from
// its label or its tooltip; the picture buttons say what a click does now; the tooltips are
// there as descriptions before any mouse move; the help link takes the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include "player/info_group.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "shell/general_player_side.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "storage/table_engine.h"
#include "ui/accessible_controls.h"
#include "ui/picture_button.h"
#include "ui/scripted_prompts.h"
#include "ui/spin_edit.h"

namespace ovax::shell {
namespace {

using ovax::testing::accessibleText;
using ovax::testing::controlsOf;
using ovax::testing::unnamedControls;

class AccessibleNamesTest : public ::testing::Test {
protected:
    void TearDown() override { storage::TableEngine::instance().closeAll(); }

    QString nameOf(const char* objectName) {
        QWidget* w = window_.findChild<QWidget*>(QString::fromUtf8(objectName));
        EXPECT_NE(w, nullptr) << objectName;
        return w ? accessibleText(w, QAccessible::Name) : QString();
    }

    ui::ScriptedPrompts prompts_;
    PlayerObjects objects_;
    MainWindow window_{objects_};
    GeneralPlayerSide general_{window_, objects_};
};

TEST_F(AccessibleNamesTest, EveryControlOnBothTabsHasANameOfItsOwn) {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    EXPECT_GE(controlsOf(&window_).size(), 20);
    EXPECT_EQ(unnamedControls(&window_).join('\n').toStdString(), "");
    // The general tab with its media player and the player's own transport bar.
    window_.tabBar()->setCurrentIndex(1);
    EXPECT_TRUE(window_.findChild<QWidget*>(QStringLiteral("mediaSeek")));
    EXPECT_EQ(unnamedControls(&window_).join('\n').toStdString(), "");
    window_.tabBar()->setCurrentIndex(0);
}

TEST_F(AccessibleNamesTest, NamesComeFromTheControlsOwnLabelsAndTooltips) {
    const std::pair<const char*, const char*> names[] = {
        {"进入编辑器按钮", "进入编辑器"},
        {"打开ovx文件按钮", "打开ovx文件"},
        {"播放暂停按钮", "播放"},
        {"停止按钮", "停止"},
        {"主持模式按钮", "主持模式"},
        {"清除格式按钮", "清除格式"},
        {"循环次数编辑框", "循环次数"},
        {"淡入时间编辑框", "淡入时间（毫秒）"},
        {"淡出时间编辑框", "淡出时间（毫秒）"},
        {"歌曲音量编辑框", "歌曲音量（%）"},
        {"主持音量编辑框", "主持音量（%）"},
        {"播放进度条", "播放进度"},
        {"超级链接框1", "本机帮助：使用说明"},
        {"高级表格2", "播放列表"},
        {"保存按钮", "保存播放列表"},
        {"按钮1", "上移一行"},
        {"按钮2", "下移一行"},
    };
    for (const auto& [objectName, name] : names) {
        EXPECT_EQ(nameOf(objectName).toStdString(), name) << objectName;
    }
    // On Linux a drop-down list is named by its choice, and by the label it is related to.
    QWidget* mode = window_.findChild<QWidget*>(QStringLiteral("组合框1"));
    ASSERT_NE(mode, nullptr);
    QStringList labels;
    for (const auto& [other, relation] :
         QAccessible::queryAccessibleInterface(mode)->relations(QAccessible::Label)) {
        labels << other->text(QAccessible::Name);
    }
    EXPECT_EQ(labels, QStringList{QStringLiteral("模式")});
    // The link is reached with the keyboard like the buttons.
    QWidget* link = window_.findChild<QWidget*>(QStringLiteral("超级链接框1"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(link)->state().focusable);
    EXPECT_NE(link->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(AccessibleNamesTest, PictureButtonsSayWhatAClickDoesNowAndTheirTooltips) {
    player::PlayerPanel& panel = window_.playerPanel();
    player::PlayerState& state = window_.player().state();
    const auto name = [](QWidget* w) { return accessibleText(w, QAccessible::Name).toStdString(); };
    state.setPlayFace(player::PlayFace::Pause);
    state.setHostFace(player::HostFace::On);
    EXPECT_EQ(name(panel.playPauseButton()), "暂停");
    EXPECT_EQ(name(panel.hostModeButton()), "退出主持模式");
    state.setPlayFace(player::PlayFace::Play);
    state.setHostFace(player::HostFace::Off);
    EXPECT_EQ(name(panel.playPauseButton()), "播放");
    EXPECT_EQ(name(panel.hostModeButton()), "主持模式");

    // No mouse has moved over them: the descriptions are the tooltips they would show.
    EXPECT_EQ(
        accessibleText(panel.stopButton(), QAccessible::Description).toStdString(),
        "由于停止时要进行声音淡出，所以该按钮存在一起的\n延迟现象。延迟程度取决于淡出设定值。");
    panel.info()->hostVolumeEdit()->setText(QStringLiteral("30"));
    EXPECT_EQ(accessibleText(panel.hostModeButton(), QAccessible::Description).toStdString(),
              "音量一键降低为歌曲音量的30%，再次点击恢复音量。用于主持人解说\n时降低背景音量。");
}

}  // namespace
}  // namespace ovax::shell
