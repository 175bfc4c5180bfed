#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ovax Media Player 2.6 正式版 Build 20110615  "));
    window.resize(806, 597);
    window.show();
    return app.exec();
}
