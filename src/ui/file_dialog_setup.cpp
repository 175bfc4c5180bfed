#include "ui/file_dialog_setup.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

#include "ui/tr_text.h"

namespace ovax::ui {
namespace {

// Room for a long song name beside its size, type and date.
constexpr QSize kWanted(900, 560);
// What is left to the window frame and the desktop's panels.
constexpr int kMargin = 40;
constexpr int kDateColumn = 3;
constexpr int kColumnPadding = 20;

// The widest text each column after the name shows.
const char* const kWidestColumnTexts[] = {"1023.99 MiB", "文件夹 MP3 文件", "2026/12/31 23:59"};

}  // namespace

QString ChineseFileTypes::type(const QFileInfo& info) const {
    if (info.isRoot()) {
        return OVAX_TR("FileDialog", "驱动器");
    }
    if (info.isDir()) {
        return OVAX_TR("FileDialog", "文件夹");
    }
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) {
        return OVAX_TR("FileDialog", "文件");
    }
    return suffix.toUpper() + OVAX_TR("FileDialog", " 文件");
}

QVariant ChineseDates::data(const QModelIndex& index, int role) const {
    if (index.column() == kDateColumn && role == Qt::DisplayRole) {
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
            const QDateTime modified = files->lastModified(mapToSource(index));
            return modified.isValid() ? modified.toString(QStringLiteral("yyyy/MM/dd HH:mm"))
                                      : QString();
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QSize fileDialogSize(const QRect& available) {
    return {std::min(kWanted.width(), available.width() - kMargin),
            std::min(kWanted.height(), available.height() - kMargin)};
}

void prepareFileDialog(QFileDialog& dialog, ChineseFileTypes& types) {
    // Qt's own dialog on every desktop: a desktop's dialog would speak the desktop's
    // language, and would neither take the types, the dates nor the size given here.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    dialog.setProxyModel(new ChineseDates(&dialog));
    const QWidget* parent = dialog.parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        dialog.resize(fileDialogSize(screen->availableGeometry()));
    }
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        const QFontMetrics metrics(details->font());
        for (int column = 1; column <= 3; ++column) {
            header->resizeSection(column, metrics.horizontalAdvance(
                                              QString::fromUtf8(kWidestColumnTexts[column - 1])) +
                                              kColumnPadding);
        }
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

}  // namespace ovax::ui
