// Work kept from an earlier run comes back into the editor as unsaved changes.
#include <QFileInfo>

#include "editor/drop_target.h"
#include "editor/editor_grid.h"
#include "editor/editor_window.h"

namespace ovax::editor {

void EditorWindow::restoreWork(const QString& showPath, const QList<QStringList>& rows) {
    // The show it belonged to is opened again, so that Save writes there; a show that is
    // gone (or does not open, and the user is told why) leaves a new show to be saved
    // under a name.
    const bool hasFile = !showPath.isEmpty() && QFileInfo::exists(showPath) &&
                         takeEditedFile(QFileInfo(showPath).absoluteFilePath());
    if (hasFile) {
        setCaptionFile(filePath_);
    } else {
        setCaptionNew();
    }
    newShowPending_ = !hasFile;
    trackChanges_ = false;
    grid_->setDataRows(int(rows.size()));
    for (int r = 1; r <= int(rows.size()); ++r) {
        grid_->setText(r, 0, QString::number(r));
        const QStringList& row = rows[r - 1];
        for (int c = 1; c < EditorGrid::kColumns && c <= int(row.size()); ++c) {
            grid_->setText(r, c, row[c - 1]);
        }
    }
    trackChanges_ = true;
    setChanged(true);
    showLoaded();
}

}  // namespace ovax::editor
