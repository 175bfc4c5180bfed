/*
 * Runs a show check behind a dialog: start puts checkShow on a worker thread, whose row reports
 * and final result come back through hand into a locked queue. drainHanded empties that queue on
 * the UI thread and passes each entry to rowDone or, for the last, to allDone, so widgets and
 * results_ are touched on the UI thread alone. Cancelling sets only an atomic flag; the check
 * still ends through allDone with the rows it got to. The table, the export and the suggested
 * volumes are all built from results_, which stays in the order checkShow gave.
 */
#include "check/show_check_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "check/check_report.h"
#include "ui/prompts.h"

namespace ovax::check {

namespace {
// The order is shared by the header labels and the texts array in fillTable: a new column needs
// its place in all three. Count stays last, as it gives the number of columns.
enum Column { Row, Segment, Song, Status, Length, Lufs, Lra, Peak, AtVolume, Suggested, Count };

// One decimal, so -17.96 shows as "-18.0"; a value that was not measured shows as "-" and cannot
// be taken for 0.
QString number(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("-");
}
}  // namespace

ShowCheckDialog::ShowCheckDialog(std::vector<CheckRow> rows, bool withApply, QWidget* parent,
                                 CheckOptions options)
    : QDialog(parent), rows_(std::move(rows)), options_(std::move(options)) {
    setObjectName(QStringLiteral("检查节目窗口"));
    setWindowTitle(tr("检查节目"));
    resize(960, 480);
    auto* layout = new QVBoxLayout(this);
    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("正在检查"));
    layout->addWidget(current_);
    auto* progressRow = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("检查进度"));
    // At least 1, since a range of 0 to 0 makes Qt show a busy bar without an end, which an empty
    // show would otherwise get.
    progress_->setRange(0, std::max<int>(1, static_cast<int>(rows_.size())));
    progress_->setValue(0);
    progressRow->addWidget(progress_, 1);
    cancelButton_ = new QPushButton(tr("取消"), this);
    cancelButton_->setObjectName(QStringLiteral("取消检查"));
    progressRow->addWidget(cancelButton_);
    layout->addLayout(progressRow);

    table_ = new QTableWidget(0, Count, this);
    table_->setObjectName(QStringLiteral("检查结果"));
    table_->setHorizontalHeaderLabels({tr("序号"), tr("环节"), tr("歌曲"), tr("状态"), tr("长度"),
                                       QStringLiteral("LUFS"), QStringLiteral("LRA"),
                                       QStringLiteral("dBTP"), tr("按歌曲音量"), tr("建议音量")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(Song, QHeaderView::Stretch);
    layout->addWidget(table_, 1);

    auto* buttons = new QHBoxLayout;
    worstFirst_ = new QCheckBox(tr("最差的排在前面"), this);
    worstFirst_->setObjectName(QStringLiteral("最差的排在前面"));
    buttons->addWidget(worstFirst_);
    buttons->addStretch(1);
    // Without withApply the button is never made and applyButton_ stays null, so later code has to
    // test it before use.
    if (withApply) {
        applyButton_ = new QPushButton(tr("采用建议音量"), this);
        applyButton_->setObjectName(QStringLiteral("采用建议音量"));
        applyButton_->setToolTip(tr("把建议音量写进表格的歌曲音量：所选的行，没有选行时全部的行"));
        applyButton_->setEnabled(false);
        buttons->addWidget(applyButton_);
        connect(applyButton_, &QPushButton::clicked, this, &ShowCheckDialog::applySuggested);
    }
    exportButton_ = new QPushButton(tr("导出…"), this);
    exportButton_->setObjectName(QStringLiteral("导出检查结果"));
    exportButton_->setEnabled(false);
    buttons->addWidget(exportButton_);
    auto* close = new QPushButton(tr("关闭"), this);
    close->setObjectName(QStringLiteral("关闭检查"));
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(cancelButton_, &QPushButton::clicked, this, &ShowCheckDialog::cancel);
    connect(close, &QPushButton::clicked, this, &ShowCheckDialog::reject);
    // A toggle before the check is done is harmless: results_ is still empty, and allDone fills
    // the table by the box's state at that time.
    connect(worstFirst_, &QCheckBox::toggled, this, &ShowCheckDialog::fillTable);
    connect(exportButton_, &QPushButton::clicked, this, &ShowCheckDialog::exportText);
}

// The worker uses rows_, options_, cancel_ and the queue of this object, so it has to end before
// they go. cancel_ comes first, or the join would wait for the whole show to be read. Destroying a
// joinable std::thread would end the program.
ShowCheckDialog::~ShowCheckDialog() {
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

void ShowCheckDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog can be hidden and shown again; only the first showing starts a check.
    if (!started_) {
        start();
    }
}

// Closing only asks the check to stop and hides the window without waiting. The join is left to
// allDone or the destructor.
void ShowCheckDialog::reject() {
    cancel();
    QDialog::reject();
}

void ShowCheckDialog::start() {
    if (started_) {
        return;
    }
    // Set before the thread is made and never cleared: one dialog does one check, and rows_ and
    // options_ can be read by the worker without a lock because nothing changes them afterwards.
    started_ = true;
    current_->setText(tr("正在检查 %1 行…").arg(rows_.size()));
    // The songs are read on the check's own threads; what they say reaches the window by
    // queued calls, dropped should the window be gone by then.
    worker_ = std::thread([this] {
        std::vector<RowResult> results =
            checkShow(rows_, options_, &cancel_, [this](int done, int total, const RowResult& row) {
                // This callback runs on the check's pool threads, so it touches no widget and
                // copies the row, which then no longer depends on the caller's reference.
                Handed handed;
                handed.done = done;
                handed.total = total;
                handed.row = row;
                hand(std::move(handed));
            });
        // Handed over after checkShow has returned, so it is queued behind the row reports made
        // during the check. It is the worker's last act.
        Handed last;
        last.last = true;
        last.results = std::move(results);
        last.cancelled = cancel_.load();
        hand(std::move(last));
    });
}

// Callable from any thread. Only the entry that finds drainAsked_ false posts a drain: if three
// rows end before the UI thread gets to it, the first posts the call, the other two just join the
// queue, and one drainHanded takes all three.
void ShowCheckDialog::hand(Handed handed) {
    bool ask = false;
    {
        std::lock_guard lock(handedMutex_);
        handed_.push_back(std::move(handed));
        ask = !std::exchange(drainAsked_, true);
    }
    // Posted after the lock is released, so Qt's own locks are never taken while handedMutex_ is
    // held.
    if (ask) {
        QMetaObject::invokeMethod(this, "drainHanded", Qt::QueuedConnection);
    }
}

void ShowCheckDialog::drainHanded() {
    std::deque<Handed> now;
    {
        std::lock_guard lock(handedMutex_);
        // The swap keeps the lock short, so pool threads do not wait for widgets to be updated.
        // drainAsked_ is cleared under the same lock: an entry pushed later finds it false and
        // posts a new drain, so none is left lying in the queue.
        now.swap(handed_);
        drainAsked_ = false;
    }
    for (Handed& handed : now) {
        if (handed.last) {
            allDone(std::move(handed.results), handed.cancelled);
        } else {
            rowDone(handed.done, handed.total, handed.row);
        }
    }
}

void ShowCheckDialog::cancel() {
    // The check sees this only when it next looks at the flag, so row reports may still arrive.
    // finished_ stays false until allDone.
    cancel_ = true;
    cancelButton_->setEnabled(false);
}

void ShowCheckDialog::rowDone(int done, int total, const RowResult& row) {
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(done);
    const QString song = QFileInfo(QString::fromStdString(row.file)).fileName();
    current_->setText(tr("已检查第 %1 行：%2（%3 / %4）").arg(row.row).arg(song).arg(done).arg(total));
}

void ShowCheckDialog::allDone(std::vector<RowResult> results, bool cancelled) {
    // The last entry is the worker's final step, so this join returns almost at once; it also
    // leaves the destructor nothing to wait for.
    if (worker_.joinable()) {
        worker_.join();
    }
    results_ = std::move(results);
    finished_ = true;
    cancelButton_->setEnabled(false);
    exportButton_->setEnabled(true);
    if (applyButton_ != nullptr) {
        applyButton_->setEnabled(true);
    }
    const auto errors = std::count_if(results_.begin(), results_.end(),
                                      [](const RowResult& r) { return r.status == RowStatus::Error; });
    // Cancelling is told before errors, because a part of the show proves nothing about the rest:
    // stopped after 12 of 40 rows, the text says 12 of 40 even if 2 of those had errors.
    if (cancelled) {
        current_->setText(tr("检查已取消：检查了 %1 行，共 %2 行。").arg(results_.size()).arg(rows_.size()));
    } else if (errors > 0) {
        current_->setText(tr("检查完毕：%1 行在演出时不能播放。").arg(errors));
    } else {
        current_->setText(tr("检查完毕：每一行都能播放。"));
    }
    fillTable();
    emit checkFinished();
}

void ShowCheckDialog::fillTable() {
    // Sorting works on a copy, so unticking the box brings back the order of results_.
    std::vector<RowResult> shown = results_;
    if (worstFirst_->isChecked()) {
        sortWorstFirst(shown, options_.targetLufs);
    }
    table_->setRowCount(static_cast<int>(shown.size()));
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const RowResult& r = shown[static_cast<std::size_t>(i)];
        const QString texts[Count] = {
            QString::number(r.row),
            QString::fromStdString(r.segment),
            QFileInfo(QString::fromStdString(r.file)).fileName(),
            statusText(r.status),
            r.lengthS ? placeText(*r.lengthS) : QStringLiteral("-"),
            number(r.lufs),
            number(r.lra),
            number(r.truePeakDbtp),
            number(r.lufsAtVolume),
            r.suggestedVolume ? QString::number(*r.suggestedVolume) : QStringLiteral("-")};
        const QString tip = r.problems.join(QLatin1Char('\n'));
        for (int c = 0; c < Count; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // The show's row number goes with each cell, because after sorting the table's own row
            // index no longer tells which show row it is.
            item->setData(Qt::UserRole, r.row);
            // The column has only the file's name; the full path is shown here when there are no
            // problems to list.
            item->setToolTip(tip.isEmpty() ? QString::fromStdString(r.file) : tip);
            if (r.status == RowStatus::Error) {
                item->setBackground(QColor(255, 200, 200));
            } else if (r.status == RowStatus::Warning) {
                item->setBackground(QColor(255, 240, 190));
            }
            table_->setItem(i, c, item);
        }
    }
}

// Takes the same copy and sort as fillTable, so the exported rows stand in the order of the table.
QString ShowCheckDialog::reportAsText() const {
    std::vector<RowResult> shown = results_;
    if (worstFirst_->isChecked()) {
        sortWorstFirst(shown, options_.targetLufs);
    }
    return reportText(shown, options_.targetLufs);
}

void ShowCheckDialog::exportText() {
    const QString path = ui::prompts().saveFile(this, tr("导出检查结果"), QString(),
                                                tr("文本文件 (*.txt)"), ui::FileKind::Shows);
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    // The write is tried only after a successful open, and either failure leads to the same
    // message with the file's own error text. Truncate drops the old content when an existing file
    // is chosen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reportAsText().toUtf8()) < 0) {
        ui::prompts().message(this, tr("检查结果没有导出：%1").arg(file.errorString()),
                              tr("错误"), ui::Icon::Error);
    }
}

// Selection is read back as show row numbers, so it holds in either order. Rows without a
// suggestion are skipped even when selected; if those were the only ones chosen, the signal
// carries an empty list, not all rows.
void ShowCheckDialog::applySuggested() {
    QList<int> chosen;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        chosen << index.data(Qt::UserRole).toInt();
    }
    QList<QPair<int, int>> volumes;
    for (const RowResult& r : results_) {
        if (r.suggestedVolume && (chosen.isEmpty() || chosen.contains(r.row))) {
            volumes.append({r.row, *r.suggestedVolume});
        }
    }
    emit applySuggestedVolumes(volumes);
}

}  // namespace ovax::check
