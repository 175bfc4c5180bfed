#pragma once
// The show check in a window: a progress bar with the row being checked and a cancel
// button while the songs are read off the UI thread, then the results table (worst rows
// first on request, rows with an error marked), its export as a text file and, in the
// editor, the suggested song volumes taken into the grid.

#include <QDialog>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "check/show_check.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace ovax::check {

class ShowCheckDialog : public QDialog {
    Q_OBJECT
public:
    // withApply shows 采用建议音量 (the editor). The check starts when the dialog is shown.
    ShowCheckDialog(std::vector<CheckRow> rows, bool withApply, QWidget* parent = nullptr,
                    CheckOptions options = {});
    ~ShowCheckDialog() override;

    bool finished() const { return finished_; }
    const std::vector<RowResult>& results() const { return results_; }
    // The results as the table shows them, as text (what the export writes).
    QString reportAsText() const;
    // Starts the check now (showEvent does so the first time).
    void start();
    void cancel();

signals:
    // Rows (from 1) and their suggested song volumes: the rows selected in the table, or
    // all measured rows when none is selected.
    void applySuggestedVolumes(const QList<QPair<int, int>>& rowVolumes);
    void checkFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // What the check's threads tell the window, handed over under handedMutex_ (so the
    // hand-over is ours to see, not only Qt's) and taken by drainHanded on the UI thread.
    struct Handed {
        bool last = false;  // the whole check: results, cancelled
        int done = 0;
        int total = 0;
        RowResult row;
        std::vector<RowResult> results;
        bool cancelled = false;
    };
    void hand(Handed handed);
    Q_INVOKABLE void drainHanded();
    std::mutex handedMutex_;
    std::deque<Handed> handed_;
    bool drainAsked_ = false;

    void rowDone(int done, int total, const RowResult& row);
    void allDone(std::vector<RowResult> results, bool cancelled);
    void fillTable();
    void exportText();
    void applySuggested();

    std::vector<CheckRow> rows_;
    CheckOptions options_;
    std::vector<RowResult> results_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    bool started_ = false;
    bool finished_ = false;
    QProgressBar* progress_ = nullptr;
    QLabel* current_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QCheckBox* worstFirst_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
};

}  // namespace ovax::check
