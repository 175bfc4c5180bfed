#pragma once
// How a show gets into the dedicated player: opening it (button or command line), resetting
// the player, filling the grid, the row tooltip and copying a row's settings into the
// 播放信息 group. The show is held by the table engine under the alias "opened".

#include <QString>
#include <functional>
#include <string>

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::player {

class PlayerPanel;
class PlayerState;

inline constexpr const char* kShowAlias = "opened";

class ShowLoader {
public:
    ShowLoader(PlayerPanel& panel, PlayerState& state, audio::AudioChannel& showChannel);

    // True when "opened" could be made the current table (a show is open).
    bool makeShowCurrent();

    // 文件位置 of record n (a row number as text), or "0" when n is above the record count or
    // no show is open.
    QString RowFilePath(const QString& n);
    // Copies record n's settings into the 播放信息 group; nothing when no show is open.
    void LoadRowSettings(int n);
    // Closes the show and returns the player to its empty state (see show_loader.cpp).
    void ResetPlayer();
    // Runs first in every ResetPlayer: the transport ends the music and what it had pending.
    void setBeforeReset(std::function<void()> beforeReset) { beforeReset_ = std::move(beforeReset); }
    void FillPlayerGrid();
    // The row tooltip text for record n: every field of the row, one per line.
    QString ShowRowInfo(int n);

    // Start-up: the empty grid with its header.
    void setUpGrid();
    // 打开ovx文件按钮: closes the open show, asks for a file, opens it.
    void openFromButton();
    // A show chosen elsewhere (the desktop asks to open it): as if chosen in that dialog.
    bool openFile(const QString& path);
    // Start-up with a command-line path: the window title holds it after ProgramTitle.
    void openAtStartup();
    // The grid's current cell changed: the row's description becomes the grid's tooltip.
    void describeCurrentRow();
    // Shutdown: close the show, nothing else.
    void closeShow();

private:
    // Opens path under "opened"; refuses (with a message) a table that is not a show.
    bool openShow(const QString& path);
    // The open button's steps after its dialog.
    bool openChosen(const QString& path);
    QString readText(const std::string& field);

    PlayerPanel& panel_;
    PlayerState& state_;
    audio::AudioChannel& showChannel_;
    std::function<void()> beforeReset_;
};

}  // namespace ovax::player
