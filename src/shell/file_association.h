#pragma once
// The .ovx file association, the XDG way: a shared-mime-info package that names *.ovx, a
// .desktop entry whose Exec runs this program with the file, and the program's icon, all
// under $XDG_DATA_HOME and named after the application id. Written at every start, but only
// files whose content changed are rewritten, and the desktop's caches are refreshed (by
// programs started in the background) only for those. Failures are ignored: the program
// runs without the association. A program installed where the desktop looks for data (a
// package in /usr) brings the same files system-wide and writes nothing per user.

#include <QString>
#include <QStringList>
#include <functional>

namespace ovax::shell {

// Under a data folder (a data home, or a prefix's share folder); <id> is the application id.
struct AssociationPaths {
    QString mimePackage;   // mime/packages/<id>.xml
    QString desktopEntry;  // applications/<id>.desktop
    QString icon;          // icons/hicolor/scalable/apps/<id>.svg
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

// $XDG_DATA_DIRS, else /usr/local/share and /usr/share: where the desktop reads system data.
QStringList systemDataFolders();
// True when the executable lies in <prefix>/bin, <prefix>/share is one of dataFolders and
// holds our desktop entry: the installed files associate *.ovx for every user.
bool associatedBySystem(const QString& executablePath, const QStringList& dataFolders);

// The texts written: the MIME package, and the desktop entry for this executable.
QByteArray mimePackageText();
QByteArray desktopEntryText(const QString& executablePath);
// One Exec argument, quoted and escaped as desktop entries want it.
QString quoteExecArgument(const QString& argument);

AssociationChanges writeFileAssociation(const QString& dataHome, const QString& executablePath,
                                        const ToolRunner& run = runDetached);

}  // namespace ovax::shell
