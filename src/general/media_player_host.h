#pragma once
// MediaPlayerHost: one media component placed as a child of a window at a given rectangle,
// driven through a small set of operations. A property operation takes an optional new
// value, writes it first when given, then returns the current value. Without a live
// component (before Create, after Close, or when the parent window has gone) reads give
// 0, false or an empty text and writes do nothing; nothing is ever raised.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "audio/output_route.h"

class QWidget;

namespace ovax::general {

class MediaComponent;

class MediaPlayerHost {
public:
    MediaPlayerHost() = default;
    ~MediaPlayerHost();
    MediaPlayerHost(const MediaPlayerHost&) = delete;
    MediaPlayerHost& operator=(const MediaPlayerHost&) = delete;

    // Makes the component as a child of parent at (left, top), width x height; a live
    // component is closed first. Returns the component's window, nullptr without a parent
    // or when the media library cannot be loaded.
    // The child id of the callers has no meaning for Qt widgets and is ignored.
    QWidget* create(QWidget* parent, int left = 0, int top = 0, int width = 400, int height = 300,
                    int childId = 0);
    // Makes a component for parent ahead of time, hidden, so that the next Create for the
    // same parent only places it. Nothing when a component is live or already prepared, or
    // the library cannot be loaded.
    void prepare(QWidget* parent);
    bool prepared() const { return !spareWidget_.isNull(); }
    int width(std::optional<int> newWidth = std::nullopt);
    int height(std::optional<int> newHeight = std::nullopt);
    // Stops playback and removes the component; harmless when there is none.
    void close();

    // A file path (or a URL with a scheme). Returns once the media has been opened or has
    // failed to open (at most a few seconds), so Duration is known right after it.
    QString url(std::optional<QString> path = std::nullopt);
    // "full" shows the transport bar, "mini" too, "none" hides it, "invisible" hides the
    // whole component; other texts are refused.
    QString uiMode(std::optional<QString> mode = std::nullopt);
    void play();  // also resumes a paused media where it stood
    void stop();
    // Controls.pause and playState: what the desktop's media controls need besides.
    enum class PlayState { Stopped, Playing, Paused };
    void pause();
    PlayState playState() const;
    QString positionText();  // mm:ss of the current position, empty without media
    double position(std::optional<double> seconds = std::nullopt);
    int duration();  // whole seconds, truncated
    int volume(std::optional<int> percent = std::nullopt);
    bool autoStart(std::optional<bool> on = std::nullopt);

    // The live component's window, or nullptr.
    QWidget* window() const;

    // Which of the engine's outputs the component plays to: the one chosen for it then,
    // taken at Create and at every new media (never in the middle of one). The pre-listen
    // output, when none is chosen, is the main one: the component has nothing else to play.
    void setOutput(audio::OutputRole output) { output_ = output; }
    // The name of the output the next media plays to; empty for the system default.
    QString outputName() const;

private:
    // The component, while its widget lives.
    MediaComponent* live() const { return widget_ ? component_ : nullptr; }

    void applyOutput();

    QPointer<QWidget> widget_;
    MediaComponent* component_ = nullptr;
    // A component made by prepare, not yet placed.
    QPointer<QWidget> spareWidget_;
    MediaComponent* spare_ = nullptr;
    audio::OutputRole output_ = audio::OutputRole::Main;
};

}  // namespace ovax::general
