#pragma once
// Acts on the next modal window of type T once it is shown: a timer looks every 20 ms, so a
// dialog slow to appear (a loaded machine) is still answered rather than left open.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace ovax::ui {

template <class T>
void whenModalShows(std::function<void(T*)> act) {
    auto* look = new QTimer;
    look->setInterval(20);
    QObject::connect(look, &QTimer::timeout, [look, act = std::move(act)] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr) {
            return;
        }
        look->stop();
        look->deleteLater();
        act(modal);
    });
    look->start();
}

}  // namespace ovax::ui
