#pragma once
// What the window manager and the screen show, for tests that also run on a real display
// with a window manager (the *_x11 tests, see tests/run_under_x11.sh).

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace ovax::probe {

inline bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Whether the window manager keeps the native window above others (_NET_WM_STATE_ABOVE),
// as xprop reads it.
inline bool wmKeepsAbove(WId window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_STATE"});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput().contains("_NET_WM_STATE_ABOVE");
}

// The share of the pixels the screen shows in rect that are not black: a window that was
// mapped but never painted shows black.
inline double paintedShare(const QRect& rect) {
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                             .toImage();
    if (image.isNull() || image.width() * image.height() == 0) {
        return 0.0;
    }
    qint64 painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            painted += qGray(image.pixel(x, y)) > 24 ? 1 : 0;
        }
    }
    return double(painted) / (double(image.width()) * image.height());
}

}  // namespace ovax::probe
