#pragma once
// 检查节目… in the dedicated player: Ctrl+K on the player's tab and an item of the grid's
// right-click menu, open only while no row plays. The check reads the songs on threads of
// its own, so the window keeps answering; the dialog is the one the editor shows.

#include <QObject>
#include <vector>

#include "check/show_check.h"

class QAction;
class QMenu;

namespace ovax::player {

class PlayerPanel;
class ShowLoader;
class Transport;

class ShowCheckAction : public QObject {
    Q_OBJECT
public:
    ShowCheckAction(PlayerPanel& panel, ShowLoader& loader, Transport& transport,
                    QObject* parent = nullptr);

    QAction* action() const { return action_; }
    // Adds the item to a menu being built (the grid's right-click menu).
    void addTo(QMenu* menu) const;
    // Opens the check of the open show; nothing while a row plays or no show is open.
    void open();

private:
    std::vector<check::CheckRow> showRows();
    void updateEnabled();

    PlayerPanel& panel_;
    ShowLoader& loader_;
    Transport& transport_;
    QAction* action_ = nullptr;
};

}  // namespace ovax::player
