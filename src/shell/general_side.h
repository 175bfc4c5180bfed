#pragma once
// What the general player ("通用播放器") does at the main window's fixed places: when its
// tab is shown or left, when the window moves, when files are dropped, and at shutdown.
// The main window calls these in the order of its tab switch and shutdown sequences; the
// general player's controls (高级表格2, 组合框1, ...) are its own children of the window.

#include <QRect>
#include <QStringList>

class QWidget;

namespace ovax::shell {

class GeneralSide {
public:
    virtual ~GeneralSide() = default;

    // Dedicated tab shown, step 2 (and shutdown, step 1): stop the embedded media player,
    // release it and close its window.
    virtual void closeHostedPlayer() = 0;

    // General tab shown, step 4: load the playlist file into 高级表格2.
    virtual void loadPlaylist() = 0;
    // General tab shown, step 6: create the embedded media player in the main window.
    virtual void openHostedPlayer(QWidget* mainWindow) = 0;
    // General tab shown, step 8: the playlist grid's header texts and column widths.
    virtual void writePlaylistHeader() = 0;

    // The main window moved or was resized (RefitHostedPlayer).
    virtual void refitHostedPlayer() = 0;
    // The room between the tab bar and the bottom banner, in the window's layout, for the
    // general player's controls; at every resize of the window.
    virtual void layOut(const QRect& area) { (void)area; }
    // Files dropped on the main window while it is a drop target.
    virtual void filesDropped(const QStringList& paths) = 0;
    // At the program's end: keeps the playlist for the next start; what cannot be kept is
    // told in a box when mayAsk, else on stderr.
    virtual void keepPlaylist(bool /*mayAsk*/) {}
};

}  // namespace ovax::shell
