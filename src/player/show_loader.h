#pragma once
// How a show gets into the dedicated player: opening it (button or command line), resetting
// the player, filling the grid, the row tooltip and copying a row's settings into the
// 播放信息 group. The show is held by the table engine under the alias "opened".

#include <QString>
#include <functional>
#include <map>
#include <string>

#include "storage/file_identity.h"
#include "storage/player_hold.h"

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
    // 起点 of row n as a start would take it (with this session's live changes); "00:00"
    // when no show is open or there is no such row.
    QString RowStartText(int n);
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
    // Start-up with the show named on the command line. The title names it once it has
    // opened, never while it is being opened (a box may be saying that it does not open).
    void openAtStartup(const QString& path);
    // The grid's current cell changed: the row's description becomes the grid's tooltip.
    void describeCurrentRow();
    // Shutdown: close the show, nothing else.
    void closeShow();

    // A live change of one of the five settings of row (from 1): written into the show when
    // the file at its path is still the one the player opened, or once the player has
    // read the file now there afresh (another program replaced it or wrote over it), and
    // only while the file may be written (its mode is asked each time); otherwise kept for this
    // session, and the first such change says once that changes will not be saved.
    // True when it reached the file.
    bool writeLiveSetting(int row, const std::string& field, const QString& text);
    // True when the show is open read-only (a write-protected file, read-only media).
    bool showIsReadOnly() const { return readOnly_; }

private:
    // Opens path under "opened"; refuses (with a message) a table that is not a show.
    bool openShow(const QString& path);
    // The open button's steps after its dialog.
    bool openChosen(const QString& path);
    QString readText(const std::string& field);
    // The field of record n, the cursor standing on it: a change kept for the session wins.
    QString rowText(int n, const std::string& field);
    // After a successful open: what the player now holds.
    void holdOpenedShow(const std::string& path);
    void releaseShow();
    // When the file at the show's path is no longer the one held, or was written over or
    // had its mode changed since, opens the one there afresh and shows its rows. False (with *why) when the show held cannot be kept in step with the
    // file: it stays as it was, and nothing more is written into it.
    bool followFileOnDisk(QString* why);
    // The grid's row texts from the show, leaving its current cell where it is.
    void refreshGridTexts();
    void tellChangesNotSaved(const QString& why);

    PlayerPanel& panel_;
    PlayerState& state_;
    audio::AudioChannel& showChannel_;
    std::function<void()> beforeReset_;

    std::string showPath_;  // as opened, for the file system
    storage::FileIdentity heldFile_;
    storage::PlayerHold hold_;
    bool readOnly_ = false;
    bool toldNotSaved_ = false;
    // Live changes that did not reach the file, by row and field.
    std::map<int, std::map<std::string, QString>> sessionChanges_;
};

}  // namespace ovax::player
