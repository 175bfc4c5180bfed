#pragma once
// The sound output choice in the main window: a right click on the status bar or on the
// 音乐频谱 box opens a menu of the outputs, the one in use marked, with a submenu for the
// pre-listen output (headphones) and one for the language of the next start; the status bar tells
// which output plays whenever the engine opens, loses or takes back one.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QStatusBar;
class QWidget;

namespace ovax::shell {

class OutputMenu : public QObject {
    Q_OBJECT
public:
    // Messages go to statusBar for a while; the menu opens from each of the widgets.
    OutputMenu(QStatusBar* statusBar, std::initializer_list<QWidget*> openers,
               QObject* parent = nullptr);

    // The outputs the menu offers; the engine's list unless a test sets another.
    void setOutputLister(std::function<QStringList()> lister) { lister_ = std::move(lister); }
    // Builds the menu as it would open now (for tests and for the right click).
    QMenu* buildMenu(QWidget* parent);
    // Takes the name (empty: the system default) as the main output and keeps it.
    void choose(const QString& name);
    // Takes the name (empty: none, pre-listen off) as the pre-listen output and keeps it.
    void choosePrelisten(const QString& name);
    // Tells in the status bar what the routes reported since the last look; called whenever
    // a new report comes in.
    void tellReports();

private:
    // The language of the next starts, kept in the settings.
    void addLanguageChoice(QMenu* menu);

    QStatusBar* statusBar_;
    unsigned seen_ = 0;
    unsigned seenPrelisten_ = 0;
    std::function<QStringList()> lister_;
};

// The status text for the engine's last report; empty when there is nothing to say.
QString outputReportText();

}  // namespace ovax::shell
