#pragma once
// An edit box with spinner buttons that keeps whatever text it is given (no clamping, no
// reformatting) and only reports spinner presses; the owner decides what a press does.
// The mouse wheel steps it only while it has the keyboard focus: a scroll that merely
// passes over it during a show changes nothing.

#include <QAbstractSpinBox>

namespace ovax::ui {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // A spinner press (button, arrow key or wheel): emits spinPressed(+1 or -1).
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void spinPressed(int direction);
    // The text changed, typed by the host or set.
    void textChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace ovax::ui
