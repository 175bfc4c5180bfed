#pragma once
// Qt's file dialog leaves out every entry whose name is not UTF-8 (a GBK name from a
// Windows archive, a damaged name): Qt's folder listing skips such names, so a host could
// not see, let alone choose, such a song or show. An open dialog of the program lists
// those files under the folder's view, GBK names as their characters; one chosen there
// is the file of those bytes. A path the dialog hands back with replacement characters is
// matched back to its bytes too (ui/dialog_path.h).

#include <QFileDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace ovax::ui {

class ByteNameFileDialog : public QFileDialog {
public:
    ByteNameFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter);

    // The chosen files as the program holds their paths.
    QStringList chosenPaths() const;

    // An open dialog for several files that takes the folders chosen among them too.
    void setTakesFolders(bool on) { takesFolders_ = on; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void listOtherNames();
    void putInNameField(QListWidgetItem* item);
    QString typedName() const;

    QLabel* otherNamesLabel_ = nullptr;
    QListWidget* otherNames_ = nullptr;
    QStringList mended_;
    bool takesFolders_ = false;
};

}  // namespace ovax::ui
