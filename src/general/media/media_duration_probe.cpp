#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "general/media/media_loading.h"

namespace ovax::general {

// The length, measured with a player of its own that never sounds (general/media_duration.h).
int measureMediaSeconds(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return 0;
    }
    // Without an output the pipeline has nowhere to send the sound and never opens; it is
    // never started, so nothing is heard either way.
    QAudioOutput output;
    output.setMuted(true);
    QMediaPlayer player;
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    waitWhileLoading(player);
    const auto status = player.mediaStatus();
    if (status == QMediaPlayer::NoMedia || status == QMediaPlayer::InvalidMedia) {
        return 0;
    }
    return int(player.duration() / 1000);
}

}  // namespace ovax::general
