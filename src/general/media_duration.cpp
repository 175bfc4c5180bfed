/*
 * Runs a temporary QMediaPlayer on the file and waits in a nested event loop until it leaves the
 * loading state or the time limit passes. The player's status then decides between 0 and its
 * duration, so a timeout, which leaves the status at loading, still gives the duration known by
 * then.
 */
#include "general/media_duration.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace ovax::general {

namespace {
constexpr int kOpenTimeoutMs = 5000;
}

int mediaDurationSeconds(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return 0;
    }
    // Without an output the pipeline has nowhere to send the sound and never opens; it is
    // never started, so nothing is heard either way.
    QAudioOutput output;
    output.setMuted(true);
    QMediaPlayer player;
    player.setAudioOutput(&output);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop,
                     [&loop](QMediaPlayer::MediaStatus status) {
                         if (status != QMediaPlayer::LoadingMedia) {
                             loop.quit();
                         }
                     });
    player.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // setSource may already have settled the status. Its signal then came before exec, when quit
    // has no effect, and the loop would wait out the whole timeout.
    if (player.mediaStatus() == QMediaPlayer::LoadingMedia) {
        timeout.start(kOpenTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const auto status = player.mediaStatus();
    if (status == QMediaPlayer::NoMedia || status == QMediaPlayer::InvalidMedia) {
        return 0;
    }
    return int(player.duration() / 1000);
}

}  // namespace ovax::general
