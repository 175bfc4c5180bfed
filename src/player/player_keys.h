#pragma once
// The dedicated player's keys, while its tab is shown and its window has the focus:
//   Up / Down      the grid's current row
//   Enter, Return  start the current row, as a double click
//   Space          播放暂停按钮
//   Esc            停止按钮 (with its fade-out)
//   H              主持模式按钮
//   P              pre-listen the current row on the headphones (again: stop)
// Keys typed into a spin edit, a line edit or an in-place editor stay there. With the focus
// on a button (reached with Tab), Space and Enter press that button; the other keys keep
// their meaning. A held key does not repeat a start, a pause, a stop or host mode; Up and
// Down repeat.

#include <QObject>

class QKeyEvent;
class QWidget;

namespace ovax::player {

class LiveControl;
class PlayerPanel;
class Prelisten;

class PlayerKeys : public QObject {
    Q_OBJECT
public:
    // Watches the application's key presses for as long as it lives.
    PlayerKeys(LiveControl& live, PlayerPanel& panel, Prelisten& prelisten,
               QObject* parent = nullptr);
    ~PlayerKeys() override;

    // True when a key pressed with focus on widget stays with that widget.
    static bool keepsKeys(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(const QKeyEvent& key);
    static bool pressesButton(const QKeyEvent& key);

    LiveControl& live_;
    PlayerPanel& panel_;
    Prelisten& prelisten_;
};

}  // namespace ovax::player
