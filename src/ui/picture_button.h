#pragma once
// A button that shows one of several pictures ("faces"); the face shown can stand for a
// state (the play/pause button shows Play or Pause). The Tab key reaches it, a click does
// not take the keyboard focus (the keys stay where the host had them), and while it has
// the focus a ring in the palette's highlight colour says so.

#include <QIcon>
#include <QList>
#include <QToolButton>

namespace ovax::ui {

class PictureButton : public QToolButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    // Adds a face; the first one added is shown.
    void addFace(const QIcon& picture);
    void setFace(int index);
    int face() const { return face_; }

    // The width of the focus ring, in pixels.
    static constexpr int kFocusRingWidth = 2;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QIcon> faces_;
    int face_ = 0;
};

}  // namespace ovax::ui
