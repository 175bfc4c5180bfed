/*
 * Opens a show under one alias of the table engine, mirrors its records into the grid and the
 * player's state, and writes live changes back. The engine has one current table and one cursor,
 * so reads here first make the show current and go to the record. Before a row's path is read or a
 * live change is written, the file on disk is compared with the identity taken at the last open or
 * write, and reopened if it differs. Changes that cannot be written stay in sessionChanges_ and
 * override the record until the show is released.
 */
#include "player/show_loader.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "audio/audio_channel.h"
#include "player/info_group.h"
#include "player/player_box.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "storage/show_document.h"
#include "storage/show_rewrite.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"
#include "ui/grid.h"
#include "ui/moved_songs_prompt.h"
#include "ui/picture_button.h"
#include "ui/prompts.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"
#include "ui/tr_text.h"

namespace ovax::player {
namespace {

storage::TableEngine& engine() {
    return storage::TableEngine::instance();
}

}  // namespace

ShowLoader::ShowLoader(PlayerPanel& panel, PlayerState& state, audio::AudioChannel& showChannel)
    : panel_(panel), state_(state), showChannel_(showChannel) {}

bool ShowLoader::makeShowCurrent() {
    return engine().setCurrentAlias(kShowAlias);
}

// Reads the record the cursor stands on, so goTo must come first.
QString ShowLoader::readText(const std::string& field) {
    return QString::fromStdString(storage::fromStored(engine().readField(field)));
}

QString ShowLoader::RowFilePath(const QString& n) {
    // A row starts from the show as it is on disk now (ovx relink may have rewritten it).
    QString ignored;
    if (makeShowCurrent()) {
        // The reason is dropped because a failure does not stop the row: its path is then read
        // from the show as still held.
        followFileOnDisk(&ignored);
    }
    // Without the show, the record count would be another table's: answer "no file".
    if (!makeShowCurrent() || ui::leadingInt(n) > engine().recordCount()) {
        return QStringLiteral("0");
    }
    // Needed even after the check above, since following the file may have refilled the grid and
    // left the cursor on the last record.
    engine().goTo(ui::leadingInt(n));
    return ui::storedPathText(engine().readField(storage::FIELD_FILE));  // every byte kept
}

QString ShowLoader::RowStartText(int n) {
    if (!makeShowCurrent() || n < 1 || n > engine().recordCount()) {
        return QStringLiteral("00:00");
    }
    engine().goTo(n);
    return rowText(n, storage::FIELD_START);
}

// Looks up with find, not [], so that reading adds no empty entries to sessionChanges_. A row
// whose changes have all been saved may still have an empty map; it falls through to the record.
QString ShowLoader::rowText(int n, const std::string& field) {
    const auto row = sessionChanges_.find(n);
    if (row != sessionChanges_.end()) {
        const auto kept = row->second.find(field);
        if (kept != row->second.end()) {
            return kept->second;
        }
    }
    return readText(field);
}

void ShowLoader::LoadRowSettings(int n) {
    if (!makeShowCurrent()) {
        return;
    }
    engine().goTo(n);
    using Field = PlayerState::Field;
    state_.setSegmentName(readText(storage::FIELD_SEGMENT));
    state_.setSongName(ui::FileNameOf(readText(storage::FIELD_FILE)));
    // The loop count, both fades and both volumes go through rowText, because they can be changed
    // live and an unsaved change must win over the file. The other values come straight from the
    // record.
    state_.setText(Field::LoopCount, rowText(n, storage::FIELD_LOOPS));
    state_.setStartText(readText(storage::FIELD_START));
    state_.setEndText(readText(storage::FIELD_END));
    state_.setText(Field::FadeIn, rowText(n, storage::FIELD_FADE_IN));
    state_.setText(Field::FadeOut, rowText(n, storage::FIELD_FADE_OUT));
    state_.setDurationText(readText(storage::FIELD_DURATION));
    state_.setText(Field::HostVolume, rowText(n, storage::FIELD_HOST_VOLUME));
    state_.setText(Field::SongVolume, rowText(n, storage::FIELD_SONG_VOLUME));
}

// Leaves the other values of the 播放信息 group, PausePosition, the host-mode face and the
// progress slider as they are.
void ShowLoader::ResetPlayer() {
    // Runs while the show is still open and the channel still has its stream; both are gone a few
    // lines further on.
    if (beforeReset_) {
        beforeReset_();
    }
    releaseShow();
    // Grid row 0 is the header, so one row means an empty grid and grid row n shows record n.
    panel_.grid()->setGridRowCount(1);
    state_.setCurrentRow(QStringLiteral("0"));
    showChannel_.freeBackend();  // the music has ended with the transport's short ramp
    state_.setPassesDone(0);
    panel_.stopClocks();
    state_.setPlayFace(PlayFace::Play);
    state_.setCanPlayPause(false);
    state_.setCanStop(false);
    state_.setCanHostMode(false);
    panel_.grid()->setEnabled(false);
    panel_.window()->setWindowTitle(ui::ProgramTitle());
}

void ShowLoader::setUpGrid() {
    ui::Grid& grid = *panel_.grid();
    grid.clearContents();
    grid.setGridRowCount(1);
    grid.setHeaderTexts({OVAX_TR("Player", "序号"), OVAX_TR("Player", "环节"), OVAX_TR("Player", "播放提示"),
                         OVAX_TR("Player", "歌曲名称")});
    grid.setColumnWidths({40, 120, 140, 175});
    // A wider window gives its room to the cue and the song's name.
    grid.setGrowingColumns({kColumnCue, kColumnSong}, kGridDesignWidth);
    for (int c = 0; c < grid.columnCount(); ++c) {
        grid.horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    }
}

void ShowLoader::FillPlayerGrid() {
    refreshGridTexts();
    // refreshGridTexts leaves the current cell alone, so a newly opened show is put on its first
    // row here.
    panel_.grid()->setCurrentGridCell(1, kColumnSegment);
    state_.setCanPlayPause(true);
    panel_.grid()->setEnabled(true);
}

bool ShowLoader::openShow(const QString& path) {
    {
        // The box lives in its own block so that it is gone before the next one is made; the offer
        // comes before the engine opens the file.
        PlayerBox box(panel_);
        ui::OfferMovedSongs(path, box.window());
    }
    // A table without the show's fields (the catalogue chosen by mistake, say) cannot be
    // played; it is refused rather than read.
    std::string why;
    const std::string file = ui::fileSystemPath(path);
    if (!storage::OpenShow(file, kShowAlias, true, &why)) {
        PlayerBox box(panel_);
        ui::reportShowNotOpened(box.window(), path, QString::fromStdString(why));
        return false;
    }
    holdOpenedShow(file);
    PlayerBox box(panel_);
    ui::reportRepairOfLastOpen(box.window());
    return true;
}

// Must follow a successful open directly, as identity and read-only state are taken from the
// engine's current table. Session changes are keyed by row number alone and would otherwise apply
// to the new show's rows; clearing toldNotSaved_ lets this show give its own warning.
void ShowLoader::holdOpenedShow(const std::string& path) {
    showPath_ = path;
    heldFile_ = engine().currentIdentity();
    readOnly_ = engine().currentIsReadOnly();
    hold_ = storage::PlayerHold::take(heldFile_);
    toldNotSaved_ = false;
    sessionChanges_.clear();
}

void ShowLoader::releaseShow() {
    engine().closeAlias(kShowAlias);
    hold_.release();
    showPath_.clear();
    heldFile_ = {};
    readOnly_ = false;
    sessionChanges_.clear();
}

// Returns true at once when the file is untouched. After a reopen, the identity, the read-only
// state and the hold are all taken anew, while sessionChanges_ stays, so unsaved changes go on
// applying by row number. A reopen also moves the cursor, because the grid is refilled.
bool ShowLoader::followFileOnDisk(QString* why) {
    // Not only another file at the path: the same file written over in place (a copy onto
    // it) or made read-only is read afresh too, before anything is played or written.
    if (storage::IdentityOf(showPath_).untouchedSince(heldFile_)) {
        return true;
    }
    const std::vector<std::string> showFields(storage::SHOW_FIELDS.begin(),
                                              storage::SHOW_FIELDS.end());
    // The field list makes the reopen subject to the show's fields, as a file now at the path may
    // be some other table.
    if (!engine().reopenAlias(kShowAlias, showFields)) {
        *why = storage::IdentityOf(showPath_).exists
                   ? OVAX_TR("Player", "节目文件已被别的程序替换，替换后的文件无法打开（%1）")
                         .arg(QString::fromStdString(storage::EngineErrorText()))
                   : OVAX_TR("Player", "节目文件已被删除或移走");
        return false;
    }
    heldFile_ = engine().currentIdentity();
    readOnly_ = engine().currentIsReadOnly();
    hold_ = storage::PlayerHold::take(heldFile_);
    refreshGridTexts();
    return true;
}

void ShowLoader::refreshGridTexts() {
    ui::Grid& grid = *panel_.grid();
    const int count = engine().recordCount();
    // Painting is held back until all the cells are set, so a long show is drawn once and not cell
    // by cell.
    grid.setUpdatesEnabled(false);
    // One more than the records, for the header: 12 records need 13 grid rows.
    grid.setGridRowCount(count + 1);
    for (int n = 1; n <= count; ++n) {
        engine().goTo(n);
        grid.setCellText(n, kColumnNumber, QString::number(n));
        grid.setCellText(n, kColumnSegment, readText(storage::FIELD_SEGMENT));
        grid.setCellText(n, kColumnCue, readText(storage::FIELD_CUE));
        grid.setCellText(n, kColumnSong, ui::FileNameOf(readText(storage::FIELD_FILE)));
    }
    grid.setCellAlignment(1, kColumnSegment, count, kColumnSong, Qt::AlignLeft | Qt::AlignVCenter);
    grid.setUpdatesEnabled(true);
}

bool ShowLoader::writeLiveSetting(int row, const std::string& field, const QString& text) {
    // Stored before anything can fail, so each early return below leaves the change in force for
    // this session; only a successful write removes it.
    sessionChanges_[row][field] = text;
    if (!makeShowCurrent()) {
        return false;
    }
    QString why;
    // Comes before the read-only test because a reopen may change readOnly_.
    if (!followFileOnDisk(&why)) {
        tellChangesNotSaved(why);
        return false;
    }
    // Made read-only since it was opened: the mode is asked before every write.
    if (readOnly_ || !storage::MayWriteFile(showPath_)) {
        tellChangesNotSaved(OVAX_TR("Player", "节目文件是只读的"));
        return false;
    }
    // The file may have fewer rows now; the engine would put the change into its last one.
    makeShowCurrent();
    if (row > engine().recordCount() || !engine().goTo(row) ||
        !engine().writeField(std::string_view(field), text.toStdString())) {
        tellChangesNotSaved(OVAX_TR("Player", "写入节目文件失败（%1）")
                                .arg(QString::fromStdString(storage::EngineErrorText())));
        return false;
    }
    sessionChanges_[row].erase(field);
    heldFile_ = engine().currentIdentity();  // our own write is no change by another program
    return true;
}

void ShowLoader::tellChangesNotSaved(const QString& why) {
    if (toldNotSaved_) {
        return;
    }
    // Set before the box is shown, so a further failed change does not bring up a second one.
    toldNotSaved_ = true;
    PlayerBox box(panel_);
    ui::prompts().message(box.window(),
                          OVAX_TR("Player", "%1，本次播放中的改动不能保存到节目文件。\n"
                                         "改动在关闭这个节目之前照常有效。")
                              .arg(why),
                          OVAX_TR("Player", "提示"), ui::Icon::Information);
}

void ShowLoader::openFromButton() {
    // The old show is closed before the dialog appears, so cancelling leaves the player empty.
    if (makeShowCurrent()) {
        ResetPlayer();
    }
    panel_.grid()->setGridRowCount(1);
    QString path;
    {
        PlayerBox box(panel_);
        path = ui::prompts().openFile(box.window(), OVAX_TR("Player", "打开ovx文件"), ui::DataFolder(),
                                      OVAX_TR("Player", "ovx文件|*.ovx"), ui::FileKind::Shows);
    }
    openChosen(path);
}

bool ShowLoader::openFile(const QString& path) {
    if (makeShowCurrent()) {
        ResetPlayer();
    }
    panel_.grid()->setGridRowCount(1);
    return openChosen(path);
}

bool ShowLoader::openChosen(const QString& path) {
    // An empty path is a cancelled dialog. On failure the title and the grid stay as the reset
    // left them.
    if (path.isEmpty() || !openShow(path)) {
        return false;
    }
    panel_.window()->setWindowTitle(ui::ProgramTitle() + path);
    FillPlayerGrid();
    panel_.clearFormatButton()->setEnabled(true);
    return true;
}

void ShowLoader::openAtStartup(const QString& path) {
    if (path.isEmpty() || !openShow(path)) {
        return;
    }
    panel_.window()->setWindowTitle(ui::ProgramTitle() + path);
    FillPlayerGrid();
}

QString ShowLoader::ShowRowInfo(int n) {
    engine().goTo(n);
    // Hides the member of the same name, so that each field below goes through rowText and the
    // tooltip shows unsaved live changes too. The caller must have made the show current.
    const auto readText = [this, n](const std::string& field) { return rowText(n, field); };
    return OVAX_TR("Player", "环节名称：") + readText(storage::FIELD_SEGMENT) +
           OVAX_TR("Player", "\n播放提示：") + readText(storage::FIELD_CUE) +
           OVAX_TR("Player", "\n文件位置：") + readText(storage::FIELD_FILE) +
           OVAX_TR("Player", "\n时长：") + readText(storage::FIELD_DURATION) +
           OVAX_TR("Player", "\n循环：") + readText(storage::FIELD_LOOPS) +
           OVAX_TR("Player", "次\n起点：") + readText(storage::FIELD_START) +
           OVAX_TR("Player", "\n终点：") + readText(storage::FIELD_END) +
           OVAX_TR("Player", "\n淡入时间：") + readText(storage::FIELD_FADE_IN) +
           OVAX_TR("Player", " 毫秒\n淡出时间：") + readText(storage::FIELD_FADE_OUT) +
           OVAX_TR("Player", " 毫秒\n主持音量：") + readText(storage::FIELD_HOST_VOLUME) +
           OVAX_TR("Player", "\n歌曲音量：") + readText(storage::FIELD_SONG_VOLUME);
}

void ShowLoader::describeCurrentRow() {
    ui::Grid& grid = *panel_.grid();
    const int row = grid.currentGridRow();
    // With the header or no cell current, or no show open, the grid keeps the tooltip it had.
    if (row < 1 || !makeShowCurrent()) {
        return;
    }
    const QString info = ShowRowInfo(ui::leadingInt(grid.cellText(row, kColumnNumber)));
    grid.setToolTip(info);
}

void ShowLoader::closeShow() {
    // Goes round ResetPlayer, so neither the beforeReset_ hook nor the widgets and the channel are
    // touched.
    releaseShow();
}

}  // namespace ovax::player
