/*
 * Lays the results of a check out for people and for programs. The text table pads its cells by
 * terminal columns rather than by characters, because Chinese characters take two columns. The
 * JSON takes the same rows but has fixed words and rounded numbers, with null for a missing value.
 * Both keep the order in which the rows are given, so a caller that wants another order sorts
 * first.
 */
#include "check/check_report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "storage/file_names.h"

namespace ovax::check {

namespace {
// lupdate files these texts under the namespace.
QString tr(const char* text) {
    return QCoreApplication::translate("ovax::check", text);
}

QString number(const std::optional<double>& value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("-");
}

// Rounds by scaling: -14.236 with 2 decimals becomes -1423.6, then -1424, then -14.24. A missing
// value is null, so that it cannot be taken for a measured 0.
QJsonValue jsonNumber(const std::optional<double>& value, int decimals) {
    if (!value) {
        return QJsonValue(QJsonValue::Null);
    }
    const double scale = std::pow(10.0, decimals);
    return std::round(*value * scale) / scale;
}

// The columns a character takes in a terminal: East Asian wide ones take two.
int columnsOf(char32_t c) {
    // For example 正 (U+6B63) lies in the second range and takes two columns, while a Latin letter
    // takes one.
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// text in a column of width terminal columns with at least one blank after it, so that the
// columns stand under their headings in Chinese and English alike; a longer text is cut and
// ends in "…".
QString padded(const QString& text, int width) {
    // Whole code points rather than UTF-16 units, so a character above U+FFFF is measured once and
    // never cut in half.
    const QList<uint> characters = text.toUcs4();
    int columns = 0;
    for (const uint c : characters) {
        columns += columnsOf(c);
    }
    QList<uint> kept = characters;
    // One column is kept for the blank, and a cut text gives up another for the "…". With width 5,
    // three wide characters need 6 columns, more than 4. The first fits within 3, the second would
    // reach 4, so one character, the "…" and two blanks remain.
    if (columns > width - 1) {
        kept.clear();
        columns = 0;
        for (const uint c : characters) {
            if (columns + columnsOf(c) > width - 2) {
                break;
            }
            kept << c;
            columns += columnsOf(c);
        }
        kept << 0x2026;  // …
        ++columns;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()) +
           QString(width - columns, QLatin1Char(' '));
}
}  // namespace

QString statusText(RowStatus status) {
    switch (status) {
        case RowStatus::Ok:
            return tr("正常");
        case RowStatus::Warning:
            return tr("注意");
        case RowStatus::Error:
            return tr("错误");
    }
    // Reached only by a value outside the cases above. Without a default, a compiler can warn when
    // a status is added.
    return {};
}

QString reportText(const std::vector<RowResult>& results, double targetLufs) {
    QString out = tr("目标响度 %1 LUFS").arg(targetLufs, 0, 'f', 1) + QLatin1Char('\n');
    // The widths here must match those of the rows below: 5, 12, 28, 8, 8, 7, 6, 7 and 8. The last
    // column has nothing after it and is not padded.
    out += padded(tr("序号"), 5) + padded(tr("环节"), 12) + padded(tr("歌曲"), 28) +
           padded(tr("状态"), 8) + padded(tr("长度"), 8) + padded(QStringLiteral("LUFS"), 7) +
           padded(QStringLiteral("LRA"), 6) + padded(QStringLiteral("dBTP"), 7) +
           padded(tr("按音量"), 8) + tr("建议音量") + QLatin1Char('\n');
    for (const RowResult& r : results) {
        // The name as text, also for a song whose name on disk is in GBK.
        const QString song =
            QFileInfo(QString::fromStdString(storage::fileNameText(r.file))).fileName();
        out += padded(QString::number(r.row), 5) + padded(QString::fromStdString(r.segment), 12) +
               padded(song, 28) + padded(statusText(r.status), 8) +
               padded(r.lengthS ? placeText(*r.lengthS) : QStringLiteral("-"), 8) +
               padded(number(r.lufs, 1), 7) + padded(number(r.lra, 1), 6) +
               padded(number(r.truePeakDbtp, 1), 7) + padded(number(r.lufsAtVolume, 1), 8) +
               (r.suggestedVolume ? QString::number(*r.suggestedVolume) : QStringLiteral("-")) +
               QLatin1Char('\n');
        for (const QString& problem : r.problems) {
            // Five blanks, the width of the first column, so a problem starts under the segment.
            out += QStringLiteral("     ") + problem + QLatin1Char('\n');
        }
    }
    return out;
}

QString reportJson(const std::vector<RowResult>& results) {
    QJsonArray rows;
    for (const RowResult& r : results) {
        QJsonObject object;
        // The row's own number, which still names the right row after the results have been
        // sorted.
        object[QStringLiteral("row")] = r.row;
        object[QStringLiteral("file")] = QString::fromStdString(storage::fileNameText(r.file));
        // Not translated, unlike statusText, so that a program can compare the words in any
        // language.
        object[QStringLiteral("status")] = r.status == RowStatus::Ok ? QStringLiteral("ok")
                                           : r.status == RowStatus::Warning
                                               ? QStringLiteral("warning")
                                               : QStringLiteral("error");
        object[QStringLiteral("problems")] = QJsonArray::fromStringList(r.problems);
        object[QStringLiteral("length_s")] = jsonNumber(r.lengthS, 3);
        object[QStringLiteral("lufs")] = jsonNumber(r.lufs, 2);
        object[QStringLiteral("lra")] = jsonNumber(r.lra, 2);
        object[QStringLiteral("true_peak_dbtp")] = jsonNumber(r.truePeakDbtp, 2);
        object[QStringLiteral("suggested_volume")] =
            r.suggestedVolume ? QJsonValue(*r.suggestedVolume) : QJsonValue(QJsonValue::Null);
        rows.append(object);
    }
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
}

}  // namespace ovax::check
