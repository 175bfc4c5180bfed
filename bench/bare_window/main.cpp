// A bare Qt window the size of the player's main window: the floor that the player's
// start-up is measured against (bench/startup.sh).
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(800, 571);
    window.show();
    return QApplication::exec();
}
