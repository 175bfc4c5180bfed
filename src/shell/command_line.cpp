#include "shell/command_line.h"

#include <QDir>
#include <QUrl>

namespace ovax::shell {
namespace {
bool onlySeparators(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= u'!') {
            return false;
        }
    }
    return true;
}
}  // namespace

std::optional<QString> showArgument(const QStringList& arguments, const QString& currentFolder) {
    for (const QString& argument : arguments) {
        if (onlySeparators(argument)) {
            continue;
        }
        QString path = argument;
        if (path.startsWith(QStringLiteral("file:"))) {
            const QUrl url(path);
            if (url.isLocalFile()) {
                path = url.toLocalFile();
            }
        }
        return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
    }
    return std::nullopt;
}

}  // namespace ovax::shell
