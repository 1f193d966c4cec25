// machinetree.h - the machine's drives and directories as the directory
// chooser shows them, every path in full Windows form ("C:\", "C:\dist").
// Everything goes through the platform layer, so nothing outside the machine
// is ever listed or named; the host's file system has no part in it.
#pragma once

#include <QString>
#include <QStringList>

namespace machinetree {

// The roots of the machine's drives that hold a directory, in letter order.
QStringList Drives();
// The names of a directory's subdirectories, sorted without regard to case.
// Links are left out: one may lead off its drive.
QStringList Subdirectories(const QString& dir);
bool IsDirectory(const QString& dir);
// The directory above; empty for a drive's root.
QString Parent(const QString& dir);
// The drive's root first, then each directory down to dir itself.
QStringList Ancestors(const QString& dir);
// What a name typed beside the directory shown means: a full path stays
// itself, a rooted one ("\a", "/tmp/x") is on the shown directory's drive,
// anything else lies below the shown directory; "." and ".." are taken out.
// Empty when it names no path on a drive of the machine (a UNC name).
QString Resolve(const QString& shown, const QString& text);

} // namespace machinetree
