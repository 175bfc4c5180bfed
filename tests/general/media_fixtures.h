#pragma once
// Short media files made at test time: audio and video by the ffmpeg tool, a MIDI file by
// hand.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ovax::general::testing {

// A mono sine of the given length; empty path when ffmpeg failed.
inline QString makeSineWav(const QString& path, double seconds) {
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-y", "-f", "lavfi", "-i",
         QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds), path});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) {
        return {};
    }
    return path;
}

// A file from an ffmpeg lavfi source (and further input arguments), in the format its
// name's extension says; false when ffmpeg failed.
inline bool makeMedia(const QString& path, const QString& lavfi, const QStringList& more = {}) {
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", lavfi} + more + QStringList{path});
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// A type-0 standard MIDI file: one note held for the given time at 120 beats a minute
// (480 ticks a beat, so 960 ticks a second), then the end of the track.
inline QString makeMidi(const QString& path, double seconds) {
    auto be32 = [](QByteArray& b, quint32 v) {
        for (int s = 24; s >= 0; s -= 8)
            b.append(char((v >> s) & 0xFF));
    };
    auto varLen = [](QByteArray& b, quint32 v) {
        QByteArray bytes(1, char(v & 0x7F));
        while ((v >>= 7) != 0)
            bytes.prepend(char(0x80 | (v & 0x7F)));
        b.append(bytes);
    };
    QByteArray track;
    varLen(track, 0);
    track.append("\xC0\x00", 2);  // program 0: piano
    varLen(track, 0);
    track.append("\x90\x3C\x64", 3);  // note on, middle C
    varLen(track, quint32(seconds * 960));
    track.append("\x80\x3C\x00", 3);  // note off
    varLen(track, 0);
    track.append("\xFF\x2F\x00", 3);  // end of track

    QByteArray file("MThd");
    be32(file, 6);
    file.append("\x00\x00\x00\x01\x01\xE0", 6);  // format 0, one track, 480 ticks a beat
    file.append("MTrk");
    be32(file, quint32(track.size()));
    file.append(track);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        return {};
    }
    return path;
}

}  // namespace ovax::general::testing
