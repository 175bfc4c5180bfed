// 检查节目… in the player: the open show checked while no row plays, refused while one does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "check/show_check_dialog.h"
#include "player/live_harness.h"

namespace ovax::player::testing {
namespace {

class ShowCheckActionTest : public LivePlayerTest {};

TEST_F(ShowCheckActionTest, ChecksTheShowOnlyWhileNoRowPlays) {
    openShow({RowSpec{levelSong()}, RowSpec{path(QStringLiteral("gone.wav"))}});
    QAction* action = nullptr;
    // There is no break, so the last action with this name would win.
    for (QAction* candidate : panel_->actions()) {
        if (candidate->objectName() == QStringLiteral("检查节目")) {
            action = candidate;
        }
    }
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    auto* dialog = panel_->window()->findChild<check::ShowCheckDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The check finishes in its own time, so the results are read only once finished() is true.
    ASSERT_TRUE(waitFor([dialog] { return dialog->finished(); }, 30000));
    ASSERT_EQ(dialog->results().size(), 2u);
    EXPECT_NE(dialog->results()[0].status, check::RowStatus::Error);
    EXPECT_EQ(dialog->results()[1].status, check::RowStatus::Error);
    // Deleted so that the search at the end can find a dialog only if the second trigger opened
    // one.
    delete dialog;

    doubleClickRow(1);
    ASSERT_TRUE(controller_->transport().sounding());
    EXPECT_FALSE(action->isEnabled());
    // A disabled action ignores trigger(); events are processed so that a dialog opened through
    // the queue would still be seen.
    action->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel_->window()->findChild<check::ShowCheckDialog*>(), nullptr);
}

}  // namespace
}  // namespace ovax::player::testing
