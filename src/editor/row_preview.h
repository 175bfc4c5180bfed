#pragma once
// The row editor's preview player, seen from the editor: the few operations of a hosted
// media component that the dialog uses. The program hands in its process-wide component
// through HostedRowPreview; the editor itself knows no media library.

#include <QString>

class QWidget;

namespace ovax::editor {

class RowPreview {
public:
    virtual ~RowPreview() = default;

    // Places a new component as a child of parent at the given rectangle.
    virtual void create(QWidget* parent, int left, int top, int width, int height) = 0;
    virtual void setAutoStart(bool on) = 0;
    virtual void setVolume(int percent) = 0;  // 0 to 100
    virtual void setUrl(const QString& path) = 0;
    // The current position as the component formats it (mm:ss while a song is loaded).
    virtual QString positionText() = 0;
    // Stops and removes the component; harmless when there is none.
    virtual void close() = 0;
    // The position in seconds (0 without a song), and a move there that keeps playing.
    virtual double positionSeconds() { return 0.0; }
    virtual void seekSeconds(double /*seconds*/) {}
};

// A RowPreview over a media host with the usual operations: create(parent, left, top,
// width, height), autoStart(bool), volume(int), url(QString), positionText(), close().
template <class Host>
class HostedRowPreview final : public RowPreview {
public:
    explicit HostedRowPreview(Host& host) : host_(host) {}

    void create(QWidget* parent, int left, int top, int width, int height) override {
        host_.create(parent, left, top, width, height);
    }
    void setAutoStart(bool on) override { host_.autoStart(on); }
    void setVolume(int percent) override { host_.volume(percent); }
    void setUrl(const QString& path) override { host_.url(path); }
    QString positionText() override { return host_.positionText(); }
    void close() override { host_.close(); }
    double positionSeconds() override { return host_.position(); }
    void seekSeconds(double seconds) override { host_.position(seconds); }

private:
    Host& host_;
};

}  // namespace ovax::editor
