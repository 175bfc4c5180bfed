#pragma once
// SegmentCatalogueDialog (环节设置): edits the list of segment names in connection.set.
// The list box is the working copy; the file changes only on 确定. The catalogue table is
// closed whenever the dialog closes.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovax::editor {

class SegmentCatalogueDialog : public QDialog {
    Q_OBJECT
public:
    SegmentCatalogueDialog(const QString& dataFolder, QWidget* parent = nullptr);

    bool dragging() const { return dragging_; }

public slots:
    void addName();
    void confirm();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deleteCurrentName();
    void dragTo(int index);
    bool keepUnreadCatalogueAside();

    QLineEdit* entry_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* confirmButton_ = nullptr;

    QString cataloguePath_;
    bool catalogueRead_ = false;  // open when the dialog opened
    bool dragging_ = false;
    int dragIndex_ = -1;
    QString dragText_;
};

}  // namespace ovax::editor
