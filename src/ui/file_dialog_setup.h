#pragma once
// What every file dialog of the program gets before it shows: a size at which names,
// sizes, types and dates can be read, with columns wide enough for them, and types and
// dates in Chinese.

#include <QFileIconProvider>
#include <QIdentityProxyModel>
#include <QSize>

class QFileDialog;
class QRect;

namespace ovax::ui {

// Qt's own dialog names types through its icon provider, whose texts ("Folder", "%1 File")
// Qt's Chinese catalogue does not translate; this one names them as the program does.
class ChineseFileTypes final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

// The dialog's date column in the form Chinese desktops use ("2026/01/15 09:26"), whatever
// the system's language; the other columns as the file system model gives them.
class ChineseDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// The dialog's size on a screen with this available area: large enough for the detail
// view's four columns, never larger than the screen.
QSize fileDialogSize(const QRect& available);

// Sizes dialog for the screen it will show on, widens its columns and has it name file
// types through types (which must outlive it) and dates in Chinese.
void prepareFileDialog(QFileDialog& dialog, ChineseFileTypes& types);

}  // namespace ovax::ui
