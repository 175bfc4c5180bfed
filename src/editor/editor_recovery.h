#pragma once
// A copy of the editor's unsaved work, kept in the program's own data folder (never beside
// or over the user's show), so that a session that ends, a closed terminal or a kill does
// not take an hour of preparation with it. The copy is written whole or not at all a few
// seconds after a change, at once when the program is made to end, and removed once the
// work is saved or given up. At the next start the user is offered it back.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

class QWidget;

namespace ovax::editor {

class EditorWindow;

// What the copy holds.
struct RecoveredWork {
    QString showPath;         // the show file the work belongs to; empty for a new show
    QDateTime keptAt;         // when the copy was written
    QList<QStringList> rows;  // the texts of grid columns 1 to 11 of each row

    friend bool operator==(const RecoveredWork&, const RecoveredWork&) = default;
};

// The copy's file: whole or not at all (a new file takes the old one's place). False, with
// why, when it cannot be written.
bool WriteRecoveredWork(const QString& path, const RecoveredWork& work, QString* why = nullptr);
// The copy in a file, or nothing when there is none or it is not one.
std::optional<RecoveredWork> ReadRecoveredWork(const QString& path);

class EditorRecovery : public QObject {
    Q_OBJECT
public:
    // Keeps the work of the editor windows in the file at path; the one the program's
    // editor windows find (active()) while it lives.
    explicit EditorRecovery(QString path, QObject* parent = nullptr);
    ~EditorRecovery() override;
    EditorRecovery(const EditorRecovery&) = delete;
    EditorRecovery& operator=(const EditorRecovery&) = delete;

    static EditorRecovery* active();
    // The file in the program's data folder.
    static QString defaultPath();

    const QString& path() const { return path_; }
    // How long after a change the copy is written (a few seconds).
    void setDelay(int milliseconds) { delay_.setInterval(milliseconds); }

    // Called by every new editor window: its work is followed from now on, and work to be
    // restored (restoreInNextEditor) goes into it.
    void watch(EditorWindow& window);

    // The copy on disk, if any.
    std::optional<RecoveredWork> kept() const { return ReadRecoveredWork(path_); }
    // At start-up: when a copy is kept, asks whether to restore it (it names the show and
    // the time). True when the user wants it back; it then goes into the next editor
    // window. Discard removes the copy; a closed box leaves it for the next start.
    bool offerKeptWork(QWidget* parent);
    void restoreInNextEditor(RecoveredWork work) { toRestore_ = std::move(work); }
    bool hasWorkToRestore() const { return toRestore_.has_value(); }

    // Writes the copy at once when there is unsaved work.
    void keepNow();
    // The program is made to end: the copy is written at once, and nothing that follows
    // (the editor closing on the way out) removes it.
    void keepForTheNextStart();
    // The desktop session is ending. The copy is written at once; when the user may be
    // asked, the editor asks as on closing (save, discard, cancel). False when the user
    // cancelled, and the session should not end. A discarded work's copy goes.
    bool settleAtLogout(bool mayAsk);

private:
    void workChanged();
    void writeOrRemove();
    void remove();

    QString path_;
    QTimer delay_;
    QPointer<EditorWindow> window_;
    const QObject* watched_ = nullptr;  // the window followed, also while it is destroyed
    std::optional<RecoveredWork> toRestore_;
    bool frozen_ = false;
    bool discarded_ = false;  // given up at logout, until the next change
};

}  // namespace ovax::editor
