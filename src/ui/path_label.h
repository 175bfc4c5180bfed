#pragma once
// A label for a file's path: its text is the whole path (for the program and screen readers),
// and what it draws is cut in the middle when the path is wider than the label, so that the
// file's name at the end stays readable.

#include <QLabel>

namespace ovax::ui {

class PathLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // What the label draws: the text, or "start…end" of it at the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ovax::ui
