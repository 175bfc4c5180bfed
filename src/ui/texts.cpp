/*
 * Free functions that hold no state of their own: two build fixed strings, one takes a file name
 * from a path, one reads a leading number.
 */
#include "ui/texts.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <limits>

#include "storage/moved_songs.h"

namespace ovax::ui {

QString ProgramTitle() {
    return QCoreApplication::translate("MainWindow", "Ovax Media Player 2.6 正式版 Build 20110615  ");
}

QString DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/ovx 文件");
}

QString FileNameOf(const QString& path) {
    const std::string text = path.toStdString();
    const std::string_view name = storage::FileNameOf(text);
    // name is a view without a promised closing zero, so its size goes along.
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

int leadingInt(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Tested after every digit, so the 64-bit value itself cannot overflow: "-99999999999"
        // stops at 2147483648 and comes out as -2147483648, while without the sign it gives
        // 2147483647.
        if (value > std::numeric_limits<int>::max()) {
            value = std::numeric_limits<int>::max() + (negative ? 1LL : 0LL);
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace ovax::ui
