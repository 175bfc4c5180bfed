/*
 * Watches a window's events and turns a drop of local files or folders into one signal carrying
 * their paths. Drags and drops go through the same test, so the cursor shows during the drag
 * whether a drop would be taken.
 */
#include "editor/drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "ui/file_path.h"

namespace ovax::editor {

DropTarget::DropTarget(QWidget* window) : QObject(window) {
    setObjectName(QStringLiteral("拖放对象1"));
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QStringList DropTarget::localPaths(const QMimeData* data) {
    QStringList paths;
    if (!data) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths << ui::pathFromUrl(url);
        }
    }
    return paths;
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (acceptsFiles_ && !localPaths(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            // A refused drag is consumed too, so the window's own handlers do not see it.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = localPaths(drop->mimeData());
            if (!acceptsFiles_ || paths.isEmpty()) {
                drop->ignore();
                return true;
            }
            // Accepted before the signal, because directly connected slots run inside the emit.
            drop->acceptProposedAction();
            emit itemsDropped(paths);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace ovax::editor
