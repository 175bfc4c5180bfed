/*
 * Builds the texts of the MIME package and the desktop entry from templates in the program's
 * resources and writes them, with the icon, below a data folder. writeFileAssociation is the main
 * path: it takes the target paths from associationPaths, hands each text to writeIfChanged, and
 * uses the answers to choose which desktop caches to refresh. associatedBySystem answers
 * separately whether an installed copy already provides the entry; writeFileAssociation does not
 * ask it, so that check is the caller's. No state is kept between calls.
 */
#include "shell/file_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include "shell/about.h"

namespace ovax::shell {
namespace {

// A resource that cannot be opened gives empty bytes, which stay empty through the template
// replacements and make writeIfChanged skip the file.
QByteArray resource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes content unless the file holds exactly that already; true when it wrote.
bool writeIfChanged(const QString& path, const QByteArray& content) {
    // Empty content means the resource was not read; an existing file is kept rather than emptied.
    if (content.isEmpty()) {
        return false;
    }
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) {
        return false;
    }
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short
    // write leaves the old file whole. A folder that mkpath could not make shows up here as a
    // failed open.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return false;
    }
    return file.commit();
}

// The templates are shared with the installed files, where CMake fills in the same id.
QByteArray withApplicationId(QByteArray text) {
    return text.replace("@APP_ID@", about::kApplicationId);
}

}  // namespace

void runDetached(const QString& program, const QStringList& arguments) {
    QProcess::startDetached(program, arguments);
}

QString defaultDataHome() {
    // A relative value is ignored, as the XDG base directory rules ask.
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env)) {
        return env;
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

AssociationPaths associationPaths(const QString& dataHome) {
    const QDir home(dataHome);
    const QString id = QString::fromLatin1(about::kApplicationId);
    return {home.filePath(QStringLiteral("mime/packages/%1.xml").arg(id)),
            home.filePath(QStringLiteral("applications/%1.desktop").arg(id)),
            home.filePath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(id))};
}

QStringList systemDataFolders() {
    QStringList folders;
    const QString env = qEnvironmentVariable("XDG_DATA_DIRS");
    for (const QString& folder : env.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder)) {
            folders << folder;
        }
    }
    // Also reached when the variable is set but holds nothing except empty or relative entries.
    if (folders.isEmpty()) {
        folders << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    }
    return folders;
}

bool associatedBySystem(const QString& executablePath, const QStringList& dataFolders) {
    // For /usr/bin/ovax-player this gives /usr/share. Both sides of the comparison are cleaned, so
    // a listed "/usr/share/" matches too.
    const QString share =
        QDir::cleanPath(QFileInfo(executablePath).absolutePath() + QStringLiteral("/../share"));
    for (const QString& folder : dataFolders) {
        if (QDir::cleanPath(folder) == share) {
            return QFileInfo::exists(associationPaths(share).desktopEntry);
        }
    }
    return false;
}

QByteArray mimePackageText() {
    return withApplicationId(resource(QStringLiteral(":/shell/xdg/ovax-show.xml")));
}

// Escapes in two layers, and the order matters: the quoting escapes come first, then every
// backslash is doubled, and only then are \n, \t and \r written, whose own backslash must stay
// single. The path /opt/a$b 50% ends as "/opt/a\\$b 50%%", and one backslash in a path becomes
// four. The percent sign is doubled because Exec reads a single one as the start of a field code.
QString quoteExecArgument(const QString& argument) {
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // The Exec value is a string value as well: its own escapes come on top.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    quoted.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    quoted.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return quoted;
}

namespace {

// TryExec is a plain string value: the path as it is, with only the string escapes, so a
// launcher hides the entry once the program at that path is gone.
QString desktopStringValue(const QString& value) {
    QString escaped = value;
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    escaped.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    escaped.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    return escaped;
}

}  // namespace

QByteArray desktopEntryText(const QString& executablePath) {
    QString text =
        QString::fromUtf8(resource(QStringLiteral(":/shell/xdg/ovax-player.desktop.in")));
    text.replace(QStringLiteral("@TRYEXEC@"), desktopStringValue(executablePath));
    text.replace(QStringLiteral("@EXEC@"), quoteExecArgument(executablePath));
    return withApplicationId(text.toUtf8());
}

// A failed write reports false just like an unchanged file, so neither starts a tool. When the
// executable has moved, the desktop entry differs and update-desktop-database runs. An empty run
// writes the files without refreshing anything.
AssociationChanges writeFileAssociation(const QString& dataHome, const QString& executablePath,
                                        const ToolRunner& run) {
    const AssociationPaths paths = associationPaths(dataHome);
    AssociationChanges changed;
    changed.mimePackage = writeIfChanged(paths.mimePackage, mimePackageText());
    changed.desktopEntry = writeIfChanged(paths.desktopEntry, desktopEntryText(executablePath));
    changed.icon = writeIfChanged(paths.icon, resource(QStringLiteral(":/shell/ovax-player.svg")));
    if (changed.mimePackage && run) {
        // The tool wants the mime folder itself, not the packages folder below it that holds the
        // file.
        run(QStringLiteral("update-mime-database"),
            {QDir(dataHome).filePath(QStringLiteral("mime"))});
    }
    if (changed.desktopEntry && run) {
        run(QStringLiteral("update-desktop-database"),
            {QDir(dataHome).filePath(QStringLiteral("applications"))});
    }
    return changed;
}

}  // namespace ovax::shell
