// The row commands, the import of dropped files and the catalogue button.
#include <QCoreApplication>

#include "editor/audio_import.h"
#include "editor/drop_target.h"
#include "editor/editor_grid.h"
#include "editor/editor_message.h"
#include "editor/editor_texts.h"
#include "editor/editor_window.h"
#include "editor/segment_catalogue_dialog.h"

namespace ovax::editor {

// Every row command first puts a text still being typed in place into its cell: the
// buttons take no focus, so the cell's editor would otherwise outlive the command and
// write its text into whatever row is then under it, or lose it.
void EditorWindow::insertRow() {
    grid_->commitInPlaceEdit();
    grid_->insertRowAtCursor();
}

void EditorWindow::deleteRow() {
    grid_->commitInPlaceEdit();
    grid_->deleteCursorRow();
}

void EditorWindow::moveRowUp() {
    grid_->commitInPlaceEdit();
    grid_->moveCursorRow(-1);
}

void EditorWindow::moveRowDown() {
    grid_->commitInPlaceEdit();
    grid_->moveCursorRow(+1);
}

void EditorWindow::editCatalogue() {
    SegmentCatalogueDialog dialog(dataFolder_, this);
    dialog.exec();
}

void EditorWindow::importDroppedItems(const QStringList& items) {
    if (importing_ || !dropTarget_->acceptsFiles()) {
        return;
    }
    // The window refuses to close meanwhile, and the commands that would change the rows
    // under the import wait for it.
    importing_ = true;
    dropTarget_->setAcceptsFiles(false);
    setCommandsEnabled(false);
    const ImportResult result =
        ImportDrop(*grid_, items, importChannel_, [] { QCoreApplication::processEvents(); });
    dropTarget_->setAcceptsFiles(true);
    restoreCommandStates();
    importing_ = false;
    if (!result.tooLong.isEmpty()) {
        EditorMessage(this, texts::kTooLongPaths + result.tooLong.join(QLatin1Char('\n')),
                      ui::Icon::Warning, texts::kTitleWarning);
    }
    if (!result.refused.isEmpty()) {
        EditorMessage(this, texts::kRefusedSongs + result.refused.join(QLatin1Char('\n')),
                      ui::Icon::Warning, texts::kTitleWarning);
    }
    emit importFinished();
}

}  // namespace ovax::editor
