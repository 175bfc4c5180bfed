/*
 * Lets the user add, delete and reorder names in a list box, then rewrites the catalogue table
 * from that list. The constructor opens the table and copies its records into list items; later
 * edits touch those items alone until confirm() runs. confirm() checks the list, keeps an
 * unreadable old file aside, builds a new file and swaps it in, and a failure on the way leaves
 * the dialog open with its list intact. Reordering runs through the event filter, which turns
 * mouse events into dragTo() calls. The table engine is one shared instance, so done() closes the
 * alias again.
 */
#include "editor/segment_catalogue_dialog.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <string>
#include <vector>

#include "editor/catalogue_access.h"
#include "editor/editor_message.h"
#include "editor/editor_texts.h"
#include "storage/file_aside.h"
#include "storage/show_document.h"
#include "storage/file_identity.h"
#include "storage/show_rewrite.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"
#include "ui/placement.h"

namespace ovax::editor {
namespace {

const std::string kCatalogueAlias(storage::ALIAS_CATALOGUE);
constexpr int kWidth = 176;
constexpr int kHeight = 354;

}  // namespace

SegmentCatalogueDialog::SegmentCatalogueDialog(const QString& dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SegmentCatalogueDialog"));
    setWindowTitle(texts::kCatalogueCaption);
    setModal(true);
    setFixedSize(kWidth, kHeight);

    auto* hint = new QLabel(texts::kCatalogueHint, this);
    hint->setObjectName(QStringLiteral("标签2"));
    hint->setGeometry(8, 8, 164, 20);
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("编辑框1"));
    entry_->setGeometry(12, 34, 103, 24);
    entry_->setAccessibleName(tr("新环节"));
    entry_->setAccessibleDescription(hint->text());
    addButton_ = new QPushButton(texts::kCatalogueAdd, this);
    addButton_->setObjectName(QStringLiteral("按钮1"));
    addButton_->setGeometry(124, 33, 40, 25);
    // Enter in the entry box adds the name, so several can be typed one after another.
    addButton_->setDefault(true);
    auto* heading = new QLabel(texts::kCatalogueList, this);
    heading->setObjectName(QStringLiteral("标签1"));
    heading->setGeometry(12, 68, 152, 20);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("环节列表框"));
    list_->setGeometry(12, 90, 152, 184);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAccessibleName(heading->text());
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss the drag.
    list_->viewport()->installEventFilter(this);
    confirmButton_ = new QPushButton(texts::kCatalogueConfirm, this);
    confirmButton_->setObjectName(QStringLiteral("按钮2"));
    confirmButton_->setGeometry(48, 292, 80, 32);
    // Without this, Enter would press this button whenever it has the focus, and the catalogue
    // would be written instead of a name added.
    confirmButton_->setAutoDefault(false);

    connect(addButton_, &QPushButton::clicked, this, &SegmentCatalogueDialog::addName);
    connect(confirmButton_, &QPushButton::clicked, this, &SegmentCatalogueDialog::confirm);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            &SegmentCatalogueDialog::deleteCurrentName);

    auto& engine = storage::TableEngine::instance();
    cataloguePath_ = QFile::decodeName(
        QByteArray::fromStdString(storage::CataloguePath(ui::fileSystemPath(dataFolder))));
    // The result is kept because an empty list can mean an empty catalogue or one that could not
    // be read; confirm() needs to tell them apart before it writes.
    catalogueRead_ = OpenCatalogueTelling(this, dataFolder);
    if (engine.setCurrentAlias(kCatalogueAlias)) {
        const int count = engine.recordCount();
        // Records count from 1 while list rows count from 0: record 1 becomes list row 0. Column 1
        // holds the name.
        for (int r = 1; r <= count; ++r) {
            engine.goTo(r);
            list_->addItem(QString::fromStdString(storage::fromStored(engine.readField(1))));
        }
    }

    move(50, ui::verticallyCentredTop(kHeight));
}

// Takes the text as typed, without trimming or a check for duplicates. Its length is dealt with in
// confirm(), where the stored form is made.
void SegmentCatalogueDialog::addName() {
    const QString name = entry_->text();
    if (name.isEmpty()) {
        return;
    }
    list_->addItem(name);
    entry_->clear();
}

// Runs on a double click. The first press was passed on to the list and made the clicked item
// current, so the current row is the one to delete.
void SegmentCatalogueDialog::deleteCurrentName() {
    const int row = list_->currentRow();
    if (row >= 0) {
        // takeItem() hands ownership to the caller, so the item has to be deleted here.
        delete list_->takeItem(row);
    }
}

// The list is checked before anything is written, and the catalogue is rewritten whole
// or not at all: the new file is written beside connection.set and takes its place in one
// step.
void SegmentCatalogueDialog::confirm() {
    if (list_->count() == 0) {
        EditorMessage(this, texts::kCatalogueEmpty, ui::Icon::Warning, texts::kTitleError);
        entry_->setFocus();
        return;
    }
    QStringList shortened;
    std::vector<std::string> names;
    for (int i = 0; i < list_->count(); ++i) {
        bool cut = false;
        // The width applies to the stored form of the name, so the cut is made during the
        // conversion; cut reports whether anything was lost.
        names.push_back(storage::toStoredWithin(list_->item(i)->text().toStdString(),
                                                storage::CATALOGUE_NAME_WIDTH, &cut));
        if (cut) {
            // The name is converted back from its stored form, so the warning shows what a later
            // read will give.
            shortened << QString::fromStdString(storage::fromStored(names.back()));
        }
    }
    // This comes before any writing, since the swap further down replaces the file at
    // cataloguePath_.
    if (!keepUnreadCatalogueAside()) {
        return;
    }
    auto& engine = storage::TableEngine::instance();
    // The two callbacks for WriteTableBeside: start lays down an empty-form catalogue at the new
    // path, and fill puts the names into the table opened under the alias it is given.
    const auto start = [](const std::string& path, std::string& error) {
        if (!storage::WriteCatalogueTemplate(path)) {
            error = QCoreApplication::translate("SegmentCatalogue", "无法写入新的环节文件。").toStdString();
            return false;
        }
        return true;
    };
    const auto fill = [&](std::string_view alias, std::string& error) {
        // The table is cleared first so that it ends up holding the names and nothing else, in
        // list order.
        if (!engine.setCurrentAlias(alias) || !engine.empty()) {
            error = QCoreApplication::translate("SegmentCatalogue", "无法清空环节表。").toStdString();
            return false;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!engine.addRecord({storage::FieldValue(names[i])})) {
                error = QCoreApplication::translate("SegmentCatalogue", "第 %1 个环节无法写入。")
                            .arg(i + 1)
                            .toStdString();
                return false;
            }
        }
        return true;
    };
    const std::string target = ui::fileSystemPath(cataloguePath_);
    // An empty string means that there is no objection to rewriting the target; otherwise it holds
    // the reason to show.
    std::string error = storage::WhyNotRewritable(storage::RewriteTargetOf(target));
    if (!error.empty()) {
        EditorMessage(this, texts::kCatalogueNotSaved + QString::fromStdString(error),
                      ui::Icon::Warning, texts::kTitleError);
        return;
    }
    const std::string written = storage::WriteTableBeside(target, start, fill, error);
    // The table open on the old file is let go before the new file takes its place.
    engine.closeAlias(kCatalogueAlias);
    // An empty path means that writing failed, and the swap is then not tried. Either way error
    // holds the reason, and the user can press the button again.
    if (written.empty() || !storage::ReplaceShowFile(written, target, error)) {
        EditorMessage(this, texts::kCatalogueNotSaved + QString::fromStdString(error),
                      ui::Icon::Warning, texts::kTitleError);
        return;
    }
    // Shortening is a warning and not a refusal: it is told once the new file is in place, and the
    // dialog then closes normally.
    if (!shortened.isEmpty()) {
        EditorMessage(this, texts::kCatalogueShortened + shortened.join(QLatin1Char('\n')),
                      ui::Icon::Warning, texts::kTitleWarning);
    }
    accept();
}

// A catalogue that could not be read when the dialog opened (locked, access denied) is
// not written over: it is kept aside first, or nothing is written.
bool SegmentCatalogueDialog::keepUnreadCatalogueAside() {
    // There is nothing to protect when the old catalogue was read into the list or when no file
    // exists.
    if (catalogueRead_ || !QFile::exists(cataloguePath_)) {
        return true;
    }
    std::string why;
    const std::string aside = storage::KeepFileAside(ui::fileSystemPath(cataloguePath_), why);
    if (aside.empty()) {
        EditorMessage(this,
                      texts::kCatalogueNotSetAside.arg(cataloguePath_, QString::fromStdString(why)),
                      ui::Icon::Warning, texts::kTitleError);
        return false;
    }
    EditorMessage(this,
                  texts::kCatalogueSetAside.arg(QFile::decodeName(QByteArray::fromStdString(aside)))
                      .trimmed(),
                  ui::Icon::Information, texts::kTitleWarning);
    // If a later step of confirm() fails and the user tries again, the file is not set aside a
    // second time.
    catalogueRead_ = true;
    return true;
}

// accept() and reject() both end here, so one call covers every result. After a successful
// confirm() the alias has already been closed, so closeAlias() must accept one that is not open.
void SegmentCatalogueDialog::done(int result) {
    storage::TableEngine::instance().closeAlias(kCatalogueAlias);
    QDialog::done(result);
}

// Moves the dragged name straight to index; the names in between shift by one place.
void SegmentCatalogueDialog::dragTo(int index) {
    // Many moves arrive while the pointer stays over one item; without this check each would take
    // the item out and put it back.
    if (index == dragIndex_) {
        return;
    }
    // The index needs no correction after the removal. With A B C D and A dragged from 0 to 2,
    // taking A leaves B C D, and inserting at 2 gives B C A D.
    QListWidgetItem* item = list_->takeItem(dragIndex_);
    list_->insertItem(index, item);
    // Taking the item out moves the current row to a neighbour, so it is set back to the dragged
    // name.
    list_->setCurrentRow(index);
    dragIndex_ = index;
}

bool SegmentCatalogueDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // A press on the blank area below the items finds no item and starts no drag.
                if (QListWidgetItem* item = list_->itemAt(mouse->position().toPoint())) {
                    dragging_ = true;
                    dragIndex_ = list_->row(item);
                    dragText_ = item->text();
                }
            }
            // The press goes on to the list, which still has to select the item and recognise
            // double clicks.
            break;
        }
        case QEvent::MouseMove: {
            if (!dragging_) {
                break;
            }
            // Outside the list, or below its last item, the pointer names no item.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            QListWidgetItem* item =
                list_->viewport()->rect().contains(at) ? list_->itemAt(at) : nullptr;
            // Without an item under the pointer the name stays at its last place, and the drag
            // goes on until the button is released.
            if (item) {
                list_->viewport()->setCursor(Qt::SizeVerCursor);
                dragTo(list_->row(item));
            }
            return true;  // the list's own rubber-band selection would fight the drag
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                dragging_ = false;
                list_->viewport()->unsetCursor();
            }
            // The release also reaches the list, so that its own press handling is completed.
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ovax::editor
