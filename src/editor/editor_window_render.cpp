// 导出音频…: every row as the grid holds it (the grid selects one cell at a time) rendered as
// the player plays it, into the folder of a file name the host chooses, in the format of its
// extension. The rendering runs on a thread of its own; the window answers meanwhile and
// a progress dialog shows the row under way and cancels.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <atomic>
#include <memory>
#include <thread>

#include "editor/editor_grid.h"
#include "editor/editor_message.h"
#include "editor/editor_window.h"
#include "render/show_render.h"
#include "ui/last_folders.h"
#include "ui/prompts.h"
#include "ui/texts.h"

namespace ovax::editor {

namespace {

// What the rendering thread and the window share; the thread may outlive the window.
struct AudioExport {
    // Set from the window's thread and read through the pointer given to renderShow, so this
    // object must live as long as the rendering; the worker's closure holds a reference for that.
    std::atomic<bool> cancel{false};
    std::thread worker;
    // Runs in whichever thread drops the last reference. A std::thread destroyed while still
    // joinable ends the program, and a thread that joins itself can never finish, hence the two
    // ways out.
    ~AudioExport() {
        cancel.store(true);
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id()) {
                worker.detach();  // the worker let go of it last
            } else {
                worker.join();
            }
        }
    }
};

}  // namespace

void EditorWindow::addAudioExport() {
    auto* action = new QAction(tr("导出音频…"), this);
    action->setObjectName(QStringLiteral("导出音频"));
    connect(action, &QAction::triggered, this, &EditorWindow::exportAudio);
    addAction(action);
    // The grid's context menu is built from its own actions (buildSongsCommand sets that policy),
    // so adding the action to the window alone would not list it there.
    grid_->addAction(action);
}

void EditorWindow::exportAudio() {
    // An import pumps events while it changes the rows, so this command can arrive in the middle
    // of one.
    if (importing_ || grid_->dataRows() == 0) {
        return;
    }
    grid_->commitInPlaceEdit();
    const QDir showFolder = QFileInfo(filePath_).absoluteDir();
    std::vector<render::RenderRow> rows;
    for (int r = 1; r <= grid_->dataRows(); ++r) {
        auto text = [&](int column) { return grid_->text(r, column); };
        QString file = text(3);
        // A relative path counts from the show's folder: songs/a.mp3 in a show kept in /shows
        // becomes /shows/songs/a.mp3. An empty cell stays empty instead of turning into the folder
        // itself.
        if (!file.isEmpty() && QFileInfo(file).isRelative()) {
            file = showFolder.absoluteFilePath(file);
        }
        // Cell texts are copied here, in the window's thread, so the worker never touches the grid
        // and later edits do not reach this export. Column 10, the host volume, is not passed on.
        rows.push_back({r, text(1).toStdString(), text(2).toStdString(), file.toStdString(),
                        player::RowTiming{ui::leadingInt(text(5)), text(6), text(7), text(4),
                                          ui::leadingInt(text(8)), ui::leadingInt(text(9)),
                                          ui::leadingInt(text(11))}});
    }
    const QString chosenFile = EditorSaveFile(
        this, tr("导出音频：选择文件夹和格式（每行一个文件）"),
        ui::startFolder(ui::FileKind::Songs, dataFolder_),
        tr("FLAC (*.flac);;WAV (*.wav);;MP3 (*.mp3);;Ogg Vorbis (*.ogg)"), ui::FileKind::Songs);
    if (chosenFile.isEmpty()) {
        return;
    }
    const QFileInfo target(chosenFile);
    render::RenderOptions options;
    // Only the suffix and the folder of the chosen name are used. The suffix is lowered first, so
    // MP3 and mp3 are looked up alike; one that names no format gives FLAC.
    options.format = render::audioFormatNamed(target.suffix().toLower().toStdString())
                         .value_or(render::AudioFormat::Flac);
    options.folder = target.absolutePath().toStdString();
    options.showName = QFileInfo(filePath_).completeBaseName().toStdString();

    auto* progress = new QProgressDialog(tr("正在导出音频…"), tr("取消"), 0,
                                         static_cast<int>(rows.size()) * 100, this);
    progress->setObjectName(QStringLiteral("导出音频进度"));
    progress->setWindowTitle(tr("导出音频"));
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setMinimumDuration(0);
    // With auto close and auto reset on, the dialog would vanish at its maximum, before the
    // worker's final report.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    auto job = std::make_shared<AudioExport>();
    connect(progress, &QProgressDialog::canceled, progress, [job] { job->cancel.store(true); });
    QPointer<QProgressDialog> shown(progress);
    QPointer<EditorWindow> window(this);
    // The closure owns copies, and both QPointers are tested only in calls queued to the window's
    // thread, where the widgets are destroyed.
    job->worker = std::thread([job, rows, options, shown, window] {
        const render::RenderResult result = render::renderShow(
            rows, options, &job->cancel, [shown](int done, int total, double share) {
                QMetaObject::invokeMethod(
                    qApp,
                    [shown, done, total, share] {
                        if (shown) {
                            // Each row is worth 100 steps: done 2, share 0.5 and total 3 give 250
                            // of 300. The cap holds the sum at 300 if done already equals total.
                            shown->setValue(
                                std::min(done * 100 + static_cast<int>(share * 100), total * 100));
                        }
                    },
                    Qt::QueuedConnection);
            });
        int rendered = 0;
        QStringList skipped;
        for (const render::RowReport& row : result.rows) {
            if (row.outcome == render::RowOutcome::Rendered) {
                ++rendered;
            } else if (row.outcome != render::RowOutcome::Cancelled) {
                skipped << QString::number(row.number);
            }
        }
        // Taken from the result, not from job->cancel: closing a QProgressDialog emits canceled
        // too, which would make a finished export look cancelled.
        const bool cancelled = result.cancelled;
        QMetaObject::invokeMethod(
            qApp,
            [job, shown, window, rendered, skipped, cancelled,
             folder = QString::fromStdString(options.folder)] {
                // Once detached, the worker is no longer joinable, so releasing job here does not
                // make the window wait for it.
                if (job->worker.joinable()) {
                    job->worker.detach();  // it ends right after this
                }
                if (shown) {
                    shown->close();
                }
                if (!window || cancelled) {
                    return;
                }
                QString text = EditorWindow::tr("已导出 %1 行到 %2。").arg(rendered).arg(folder);
                if (!skipped.isEmpty()) {
                    text += EditorWindow::tr("\n未导出的行（歌曲缺失或无法解码）：%1")
                                .arg(skipped.join(u'、'));
                }
                EditorMessage(window, text,
                              skipped.isEmpty() ? ui::Icon::Information : ui::Icon::Warning,
                              EditorWindow::tr("信息"));
            },
            Qt::QueuedConnection);
    });
    progress->show();
}

}  // namespace ovax::editor
