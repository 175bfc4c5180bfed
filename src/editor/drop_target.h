#pragma once
// 拖放对象1: takes files and folders dropped from the desktop onto a window, once it has
// been told to accept them.

#include <QObject>
#include <QStringList>

class QMimeData;

namespace ovax::editor {

class DropTarget : public QObject {
    Q_OBJECT
public:
    // Registers itself on window (which must outlive it, normally its parent).
    explicit DropTarget(QWidget* window);

    void setAcceptsFiles(bool on) { acceptsFiles_ = on; }
    bool acceptsFiles() const { return acceptsFiles_; }

    // The local paths a drop carries, in delivery order.
    static QStringList localPaths(const QMimeData* data);

signals:
    void itemsDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptsFiles_ = false;
};

}  // namespace ovax::editor
