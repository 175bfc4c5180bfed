#pragma once
// The .ovx file association, the XDG way: a shared-mime-info package that names *.ovx, a
// .desktop entry whose Exec runs this program with the file, and the program's icon, all
// under $XDG_DATA_HOME. Written at every start, but only files whose content changed are
// rewritten, and the desktop's caches are refreshed (by programs started in the background)
// only for those. Failures are ignored: the program runs without the association.

#include <QString>
#include <QStringList>
#include <functional>

namespace ovax::shell {

struct AssociationPaths {
    QString mimePackage;   // <data home>/mime/packages/ovax-player.xml
    QString desktopEntry;  // <data home>/applications/ovax-player.desktop
    QString icon;          // <data home>/icons/hicolor/scalable/apps/ovax-player.svg
};

struct AssociationChanges {
    bool mimePackage = false;
    bool desktopEntry = false;
    bool icon = false;
};

// Starts a program in the background; the default runs it detached and forgets it.
using ToolRunner = std::function<void(const QString& program, const QStringList& arguments)>;
void runDetached(const QString& program, const QStringList& arguments);

// $XDG_DATA_HOME, else ~/.local/share.
QString defaultDataHome();
AssociationPaths associationPaths(const QString& dataHome);

// The texts written: the MIME package, and the desktop entry for this executable.
QByteArray mimePackageText();
QByteArray desktopEntryText(const QString& executablePath);
// One Exec argument, quoted and escaped as desktop entries want it.
QString quoteExecArgument(const QString& argument);

AssociationChanges writeFileAssociation(const QString& dataHome, const QString& executablePath,
                                        const ToolRunner& run = runDetached);

}  // namespace ovax::shell
