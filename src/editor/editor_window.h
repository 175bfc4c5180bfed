#pragma once
// EditorWindow: where a host prepares a show. The show lives in the grid 高级表格1; a show
// file is read by Open and written by Save and Save As, and stays open in the table
// engine under "tempfile" while it is edited.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "check/show_check.h"

#include "storage/file_identity.h"

class QAction;
class QFrame;
class QKeySequence;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::editor {

class DropTarget;
class EditorGrid;
struct ShortenedText;

class EditorWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the row editor for a grid row; the window's default does nothing.
    using RowEditorOpener = std::function<void(EditorWindow& window, int row)>;

    // dataFolder holds connection.set and is where the file dialogs start; importChannel
    // measures dropped files (the process-wide ImportChannel in the program).
    EditorWindow(const QString& dataFolder, audio::AudioChannel& importChannel,
                 QWidget* parent = nullptr);
    ~EditorWindow() override;

    EditorGrid& grid() { return *grid_; }
    const QString& dataFolder() const { return dataFolder_; }

    bool newShowPending() const { return newShowPending_; }
    bool hasUnsavedChanges() const { return changed_; }
    // The file open under "tempfile", or empty.
    const QString& filePath() const { return filePath_; }
    bool importing() const { return importing_; }
    bool acceptsDrops() const;

    void setRowEditorOpener(RowEditorOpener opener) { rowEditorOpener_ = std::move(opener); }
    // The opener every new window starts with.
    static void setDefaultRowEditorOpener(RowEditorOpener opener);

    // The files and folders of one drop, in delivery order (what 拖放对象1 delivers).
    void importDroppedItems(const QStringList& items);
    // 添加歌曲…: files and folders chosen in a dialog, imported as a drop of them would be
    // (in the grid's row menu, and on its key).
    void addSongs();
    QAction* addSongsAction() const { return addSongsAction_; }
    static QKeySequence addSongsKey();

public slots:
    void newShow();
    void openShow();
    bool saveShow();
    bool saveShowAs();
    void editCatalogue();
    void insertRow();
    void deleteRow();
    void moveRowUp();
    void moveRowDown();
    // The show check on the grid as it stands (editor_window_check.cpp).
    void checkShow();
    // The rows rendered to audio files (editor_window_render.cpp).
    void exportAudio();

    // Asks, when the grid holds unsaved changes, whether to save them (save, discard,
    // cancel): false when the user cancelled or the save failed.
    bool settleUnsavedChanges();
    // Work kept from an earlier run: the rows (texts of columns 1 to 11) go into the grid as
    // unsaved changes, belonging to showPath when that opens, else to a new show.
    void restoreWork(const QString& showPath, const QList<QStringList>& rows);

signals:
    void importFinished();
    // The grid's content or its saved state changed (an edit, New, Open, Save).
    void unsavedWorkChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void buildSongsCommand();  // editor_window_songs.cpp
    void readCatalogueNames();
    void placeToolbar(int windowWidth);
    void applySizeLayout();
    void setCommandsEnabled(bool on);
    void restoreCommandStates();
    void setCaptionNew();
    void setCaptionFile(const QString& path);
    void emptyGrid();
    void showLoaded();
    bool refuseWhileNewShowPending();
    void setChanged(bool changed);
    bool saveTo(const QString& path);
    void closeEditedFile();
    // Opens path under "tempfile" in place of the file edited so far; false (with the user
    // told why) when it does not open, and then the file edited so far stays open.
    bool takeEditedFile(const QString& path);
    void reportSaveFailure(const QString& what);
    bool confirmOverwritingOthersChange(const QString& path);
    void showShortenedTexts(const QList<ShortenedText>& shortened);
    void markChanged();
    void addShowCheck();
    void addAudioExport();
    std::vector<check::CheckRow> rowsForCheck() const;

    QString dataFolder_;
    audio::AudioChannel& importChannel_;
    RowEditorOpener rowEditorOpener_;

    QFrame* toolbar_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* saveAsButton_ = nullptr;
    QPushButton* catalogueButton_ = nullptr;
    QPushButton* insertButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QToolButton* upButton_ = nullptr;
    QToolButton* downButton_ = nullptr;
    QAction* addSongsAction_ = nullptr;
    EditorGrid* grid_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    DropTarget* dropTarget_ = nullptr;

    bool newShowPending_ = false;
    bool showCommandsOn_ = false;  // switched on by the first New or Open
    bool changed_ = false;
    bool trackChanges_ = true;
    bool importing_ = false;
    bool inSizeLayout_ = false;
    QString filePath_;
    // The edited file as it was when the editor last read or wrote it: a Save finds out
    // whether someone else changed or replaced it since.
    storage::FileIdentity fileIdentity_;
};

}  // namespace ovax::editor
