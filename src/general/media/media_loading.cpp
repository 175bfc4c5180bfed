#include "general/media/media_loading.h"

#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>

namespace ovax::general {

void waitWhileLoading(QMediaPlayer& player) {
    if (player.mediaStatus() != QMediaPlayer::LoadingMedia) {
        return;
    }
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
    // The player may go while the loop runs (its window closed); the loop then ends with it.
    QObject::connect(&player, &QObject::destroyed, &loop, &QEventLoop::quit);
    timeout.start(kMediaOpenTimeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ovax::general
