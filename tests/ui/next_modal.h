#pragma once
// Acting on dialogs the way a user does, each wait with a deadline.
// - whenModalShows<T>(act): acts on the next modal window of type T once it is shown; a timer
//   looks every 20 ms, so a dialog slow to appear (a loaded machine) is still answered. When
//   none shows within the deadline the test fails with a message and the look stops, so it
//   can never answer a dialog of a later test.
// - chooseInFileDialog(dialog, name): clicks the entry shown as name in the dialog's list and
//   presses its Open button, as a user does; selectFile() is not that (while the dialog's
//   name field has the focus, it leaves the field as it was).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <typeinfo>

namespace ovax::ui {

constexpr int kModalDeadlineMs = 20000;

template <class T>
void whenModalShows(std::function<void(T*)> act, int deadlineMs = kModalDeadlineMs) {
    auto* look = new QTimer;
    look->setInterval(20);
    QElapsedTimer since;
    since.start();
    QObject::connect(look, &QTimer::timeout, [look, since, deadlineMs, act = std::move(act)] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr) {
            if (since.elapsed() > deadlineMs) {
                look->stop();
                look->deleteLater();
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " showed within "
                              << deadlineMs << " ms";
            }
            return;
        }
        look->stop();
        look->deleteLater();
        act(modal);
    });
    look->start();
}

// The list (or detail list) the dialog shows its folder in, or the view of that name.
inline QAbstractItemView* fileDialogView(QFileDialog* dialog, const char* viewName = nullptr) {
    if (viewName != nullptr) {
        return dialog->findChild<QAbstractItemView*>(QLatin1String(viewName));
    }
    for (const char* name : {"treeView", "listView"}) {
        auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(name));
        if (view && view->isVisible()) {
            return view;
        }
    }
    return nullptr;
}

// Clicks the entry shown as shownName, once the dialog has listed it (within 10 s), then the
// dialog's Open (or Save) button. False, with a failure, when the entry never showed.
inline bool chooseInFileDialog(QFileDialog* dialog, const QString& shownName,
                               const char* viewName = nullptr) {
    QAbstractItemView* view = fileDialogView(dialog, viewName);
    if (view == nullptr) {
        ADD_FAILURE() << "the file dialog shows no list";
        return false;
    }
    QModelIndex entry;
    const bool listed = QTest::qWaitFor(
        [&] {
            const QAbstractItemModel* model = view->model();
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                const QModelIndex at = model->index(r, 0, view->rootIndex());
                if (at.data().toString() == shownName) {
                    entry = at;
                    return true;
                }
            }
            return false;
        },
        10000);
    if (!listed) {
        QStringList shown;
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            shown << model->index(r, 0, view->rootIndex()).data().toString();
        }
        ADD_FAILURE() << "the file dialog did not list " << shownName.toStdString() << " in "
                      << dialog->directory().absolutePath().toStdString() << "; it lists: "
                      << shown.join(QStringLiteral(" | ")).toStdString();
        return false;
    }
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QAbstractButton* open = nullptr;
    if (buttons) {
        open = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                   ? QDialogButtonBox::Save
                                   : QDialogButtonBox::Open);
    }
    if (open == nullptr || !open->isEnabled()) {
        ADD_FAILURE() << "the file dialog's Open button is missing or disabled after the click";
        return false;
    }
    QTest::mouseClick(open, Qt::LeftButton);
    return true;
}

}  // namespace ovax::ui
