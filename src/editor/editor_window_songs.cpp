// 添加歌曲…: songs chosen in a file dialog, for a host who cannot drag them in (the editor
// stays maximised and on top of the file manager). They are imported exactly as a drop of
// the same files and folders would be.
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

#include "editor/audio_import.h"
#include "editor/drop_target.h"
#include "editor/editor_grid.h"
#include "editor/editor_window.h"
#include "ui/prompts.h"

namespace ovax::editor {
namespace {

QString songsFilter() {
    QStringList patterns;
    for (const QString& extension : AudioExtensions()) {
        patterns << QStringLiteral("*.") + extension;
    }
    return QCoreApplication::translate("ovax::editor::EditorWindow", "音频文件 (%1)")
        .arg(patterns.join(QLatin1Char(' ')));
}

}  // namespace

QKeySequence EditorWindow::addSongsKey() {
    return QKeySequence(Qt::CTRL | Qt::Key_I);
}

void EditorWindow::buildSongsCommand() {
    addSongsAction_ = new QAction(
        QCoreApplication::translate("ovax::editor::EditorWindow", "添加歌曲…"), this);
    addSongsAction_->setObjectName(QStringLiteral("添加歌曲"));
    addSongsAction_->setShortcut(addSongsKey());
    addSongsAction_->setShortcutContext(Qt::WindowShortcut);
    addSongsAction_->setToolTip(
        QCoreApplication::translate("ovax::editor::EditorWindow",
                                    "选择歌曲或文件夹，像拖入编辑器一样导入（%1）")
            .arg(addSongsKey().toString(QKeySequence::NativeText)));
    connect(addSongsAction_, &QAction::triggered, this, &EditorWindow::addSongs);
    // The row menu of the grid (a right click, or the menu key) and the key of the window.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addAction(addSongsAction_);
    addAction(addSongsAction_);
}

void EditorWindow::addSongs() {
    if (importing_ || !dropTarget_->acceptsFiles()) {
        return;
    }
    const QStringList chosen = ui::prompts().openFilesAndFolders(
        this, QCoreApplication::translate("ovax::editor::EditorWindow", "添加歌曲"), dataFolder_,
        songsFilter(), ui::FileKind::Songs);
    if (!chosen.isEmpty()) {
        importDroppedItems(chosen);
    }
}

}  // namespace ovax::editor
