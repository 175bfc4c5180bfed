#pragma once
// Every message box, question and file dialog the dedicated player shows over its window is
// shown while a PlayerBox lives. While the box is up, the window does not stay on top (the
// box would open behind it). Once the box has closed, however it was closed, the window is
// made the active one again and the keyboard goes back to the player's grid (高级表格1):
// the window system does not always hand the focus back to the window a box came from
// (without a window manager it never does; some do not after a click on the box), and the
// host's next key, Enter or Space, must reach the player.

#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/prompts.h"

class QWidget;

namespace ovax::player {

class PlayerPanel;

class PlayerBox final : public QObject {
public:
    enum class OnTopAfter {
        AsBefore,  // the window stays on top afterwards when it did before
        On,        // the window stays on top afterwards in any case
    };

    explicit PlayerBox(PlayerPanel& panel, OnTopAfter after = OnTopAfter::AsBefore);
    ~PlayerBox() override;

    // The window the box belongs to: its parent.
    QWidget* window() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveKeysToGrid();

    QPointer<PlayerPanel> panel_;
    QPointer<QWidget> window_;
    bool onTopAfter_ = false;
    bool dialogShown_ = false;  // a function that may ask nothing leaves the focus alone
};

// A message box with one OK button over the player's window, which stays on top afterwards.
void showPlayerMessage(PlayerPanel& panel, const QString& text, const QString& title,
                       ui::Icon icon);

}  // namespace ovax::player
