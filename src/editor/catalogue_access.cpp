/*
 * Runs the storage check on the catalogue, gathers what it reports into a single warning box and
 * passes on whether the catalogue is open.
 */
#include "editor/catalogue_access.h"

#include <QFile>

#include "editor/editor_message.h"
#include "editor/editor_texts.h"
#include "storage/show_document.h"
#include "ui/file_path.h"

namespace ovax::editor {

bool OpenCatalogueTelling(QWidget* window, const QString& dataFolder) {
    const storage::CatalogueCheck check = storage::CheckCatalogue(ui::fileSystemPath(dataFolder));
    // The reason text decides about the box, not open: a catalogue that did open can still have
    // something to tell.
    if (!check.why.empty()) {
        QString text = QString::fromStdString(check.why);
        if (!check.setAside.empty()) {
            text += texts::kCatalogueSetAside.arg(
                QFile::decodeName(QByteArray::fromStdString(check.setAside)));
        }
        if (check.open && check.fromTemplate) {
            text += texts::kCatalogueRemade;
        }
        EditorMessage(window, text, ui::Icon::Warning, texts::kTitleWarning);
    }
    return check.open;
}

}  // namespace ovax::editor
