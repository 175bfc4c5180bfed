#include "ui/byte_name_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <algorithm>
#include <filesystem>

#include "ui/dialog_path.h"
#include "ui/file_path.h"
#include "ui/tr_text.h"

namespace ovax::ui {
namespace {

constexpr int kPathRole = Qt::UserRole;

bool isUtf8(const QByteArray& name) {
    return QString::fromUtf8(name).toUtf8() == name;
}

// A held name as it can be shown: the escapes of bytes that are no character as U+FFFD.
QString shownName(QString held) {
    for (QChar& c : held) {
        if (c.isLowSurrogate() || c.isHighSurrogate()) {
            c = QChar::ReplacementCharacter;
        }
    }
    return held;
}

// "ovx文件 (*.ovx *.OVX)" -> {"*.ovx", "*.OVX"}; a filter without patterns matches all.
QStringList patternsOf(const QString& nameFilter) {
    static const QRegularExpression kPatterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = kPatterns.match(nameFilter);
    const QString patterns = match.hasMatch() ? match.captured(1) : nameFilter;
    QStringList list = patterns.split(u' ', Qt::SkipEmptyParts);
    return list.isEmpty() ? QStringList{QStringLiteral("*")} : list;
}

}  // namespace

ByteNameFileDialog::ByteNameFileDialog(QWidget* parent, const QString& caption,
                                       const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, folder, filter) {
    // Qt's own dialog: a desktop's would not take the list below.
    setOption(QFileDialog::DontUseNativeDialog);
    otherNamesLabel_ = new QLabel(OVAX_TR("ByteNameDialog", "文件名不是 UTF-8 编码的文件（如 Windows 压缩包中的 GBK 文件名）："), this);
    otherNames_ = new QListWidget(this);
    otherNames_->setObjectName(QStringLiteral("otherNamesView"));
    otherNames_->setMaximumHeight(otherNames_->fontMetrics().height() * 5);
    otherNamesLabel_->setBuddy(otherNames_);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(otherNamesLabel_, row, 0, 1, grid->columnCount());
        grid->addWidget(otherNames_, row + 1, 0, 1, grid->columnCount());
    }
    otherNamesLabel_->hide();
    otherNames_->hide();

    // Every way to another folder (a click, the path typed, back, up, the side bar) changes
    // the root of the dialog's own model; not all of them say directoryEntered.
    if (auto* model = findChild<QFileSystemModel*>()) {
        connect(model, &QFileSystemModel::rootPathChanged, this, [this] { listOtherNames(); });
    }
    connect(this, &QFileDialog::directoryEntered, this, [this] { listOtherNames(); });
    connect(this, &QFileDialog::filterSelected, this, [this] { listOtherNames(); });
    connect(otherNames_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        putInNameField(item);
    });
    connect(otherNames_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        putInNameField(item);
        accept();
    });
}

void ByteNameFileDialog::showEvent(QShowEvent* event) {
    listOtherNames();
    QFileDialog::showEvent(event);
}

void ByteNameFileDialog::listOtherNames() {
    otherNames_->clear();
    const bool opening = fileMode() == QFileDialog::ExistingFile ||
                         fileMode() == QFileDialog::ExistingFiles;
    if (opening) {
        namespace fs = std::filesystem;
        const QString folder = directory().absolutePath();
        const QStringList patterns = patternsOf(selectedNameFilter());
        std::error_code error;
        fs::directory_iterator it(fileSystemPath(folder), error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const QByteArray name = QByteArray::fromStdString(it->path().filename().string());
            std::error_code notFile;
            if (isUtf8(name) || !it->is_regular_file(notFile)) {
                continue;
            }
            const QString held = pathFromFileSystem(name);
            const QString shown = shownName(held);
            if (!QDir::match(patterns, shown)) {
                continue;
            }
            auto* item = new QListWidgetItem(shown, otherNames_);
            item->setData(kPathRole, QDir(folder).filePath(held));
        }
        otherNames_->sortItems();
    }
    const bool any = otherNames_->count() > 0;
    otherNamesLabel_->setVisible(any);
    otherNames_->setVisible(any);
}

void ByteNameFileDialog::putInNameField(QListWidgetItem* item) {
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        field->setText(item->text());
    }
    // The dialog has just greyed Open out: it finds no file of that name as it reads names.
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) {
            open->setEnabled(true);
        }
    }
}

QString ByteNameFileDialog::typedName() const {
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return field ? field->text() : QString();
}

QStringList ByteNameFileDialog::chosenPaths() const {
    if (!mended_.isEmpty()) {
        return mended_;
    }
    QStringList paths;
    for (const QString& shown : selectedFiles()) {
        paths << mendDialogPath(shown);
    }
    return paths;
}

void ByteNameFileDialog::accept() {
    if (fileMode() != QFileDialog::ExistingFile && fileMode() != QFileDialog::ExistingFiles) {
        QFileDialog::accept();
        return;
    }
    // A name from the list of files Qt does not list.
    const QString typed = typedName();
    for (int i = 0; i < otherNames_->count(); ++i) {
        if (otherNames_->item(i)->text() == typed) {
            mended_ = {otherNames_->item(i)->data(kPathRole).toString()};
            QDialog::accept();
            return;
        }
    }
    // A path handed back with replacement characters, or one that names its file by the
    // characters of a GBK name.
    QStringList mended;
    bool changed = false;
    bool allThere = true;
    for (const QString& shown : selectedFiles()) {
        mended << mendDialogPath(shown);
        changed = changed || mended.constLast() != shown || !QFileInfo::exists(shown);
        allThere = allThere && pathExists(mended.constLast());
    }
    if (!mended.isEmpty() && changed && allThere) {
        mended_ = mended;
        QDialog::accept();
        return;
    }
    // Folders chosen among the files are taken as they are (Qt's dialog would open them).
    if (takesFolders_ && !mended.isEmpty() && allThere &&
        std::any_of(mended.cbegin(), mended.cend(),
                    [](const QString& path) { return QFileInfo(path).isDir(); })) {
        mended_ = mended;
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

}  // namespace ovax::ui
