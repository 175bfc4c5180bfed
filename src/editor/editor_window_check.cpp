// The show check from the editor: the rows as the grid holds them (saved or not), and the
// suggested song volumes taken into the grid's 歌曲音量 cells, which the host then saves.
#include <QAction>
#include <QDir>
#include <QFileInfo>

#include "check/show_check_dialog.h"
#include "editor/editor_grid.h"
#include "editor/editor_window.h"

namespace ovax::editor {

namespace {
// Shared by rowsForCheck, which reads the volume, and checkShow, which writes the suggested one
// back.
constexpr int kSongVolumeColumn = 11;
}  // namespace

// The action is added twice on purpose: on the window its shortcut works wherever the focus is
// inside it, and on the grid the ActionsContextMenu policy lists it in the right-click menu.
void EditorWindow::addShowCheck() {
    auto* action = new QAction(tr("检查节目…"), this);
    action->setObjectName(QStringLiteral("检查节目"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, &EditorWindow::checkShow);
    addAction(action);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addAction(action);
}

std::vector<check::CheckRow> EditorWindow::rowsForCheck() const {
    std::vector<check::CheckRow> rows;
    const QDir showFolder = QFileInfo(filePath_).absoluteDir();
    for (int r = 1; r <= grid_->dataRows(); ++r) {
        auto text = [&](int column) { return grid_->text(r, column).toStdString(); };
        QString file = grid_->text(r, 3);
        // A relative path counts from the show file's folder: with D:/shows/a.ovx open, song.mp3
        // is checked as D:/shows/song.mp3. The cell keeps its text.
        if (!file.isEmpty() && QFileInfo(file).isRelative()) {
            file = showFolder.absoluteFilePath(file);
        }
        rows.push_back({text(1), file.toStdString(), text(4), text(6), text(7), text(8), text(9),
                        text(kSongVolumeColumn)});
    }
    return rows;
}

void EditorWindow::checkShow() {
    if (importing_ || grid_->dataRows() == 0) {
        return;
    }
    // Has to come before rowsForCheck, or text still being typed in a cell would be left out.
    grid_->commitInPlaceEdit();
    auto* dialog = new check::ShowCheckDialog(rowsForCheck(), true, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &check::ShowCheckDialog::applySuggestedVolumes, this,
            [this](const QList<QPair<int, int>>& volumes) {
                for (const auto& [row, volume] : volumes) {
                    // The volumes arrive after open() has returned, so each row is tested against
                    // the grid's present size.
                    if (row >= 1 && row <= grid_->dataRows()) {
                        grid_->setText(row, kSongVolumeColumn, QString::number(volume));
                    }
                }
            });
    dialog->open();
}

}  // namespace ovax::editor
