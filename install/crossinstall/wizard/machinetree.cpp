/*
 * Lists drives and directories through the platform layer and does the path arithmetic between
 * them. Paths are QStrings here and pass to and from that layer in the local 8-bit encoding.
 * Ancestors climbs by repeated Parent calls, while Resolve turns typed text into a full path
 * without checking that it exists.
 */
#include "machinetree.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platdir.h"
#include "platfile.h"
#include "platpath.h"
#include "platsysinfo.h"

namespace machinetree {

namespace {

bool IsRoot(const QString& dir)
{
    return dir.size() == 3 && dir[1] == QLatin1Char(':') && dir[2] == QLatin1Char('\\');
}

QString Child(const QString& dir, const QString& name)
{
    // A root such as "C:\" already ends in the separator.
    return dir.endsWith(QLatin1Char('\\')) ? dir + name : dir + QLatin1Char('\\') + name;
}

} // namespace

QStringList Drives()
{
    QStringList roots;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString root = QStringLiteral("%1:\\").arg(QLatin1Char(letter));
        if (plat::GetDriveType(letter) != plat::DriveType::NoRootDir && IsDirectory(root))
            roots.append(root);
    }
    return roots;
}

QStringList Subdirectories(const QString& dir)
{
    std::vector<plat::DirEntry> entries;
    QStringList names;
    // A directory that can't be listed looks the same as one without subdirectories.
    if (plat::ListDir(dir.toLocal8Bit().constData(), entries) != 0)
        return names;
    for (const plat::DirEntry& entry : entries) {
        if (entry.isDir && !entry.isLink)
            names.append(QString::fromLocal8Bit(entry.name.c_str()));
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool IsDirectory(const QString& dir)
{
    plat::FileInfo info;
    return !dir.isEmpty() && plat::Stat(dir.toLocal8Bit().constData(), info) == 0 && info.isDir;
}

QString Parent(const QString& dir)
{
    if (dir.isEmpty() || IsRoot(dir))
        return QString();
    const qsizetype cut = dir.lastIndexOf(QLatin1Char('\\'));
    // "C:\a\b" is cut at 4 to "C:\a"; "C:\dist" has its last separator at 2 and keeps three
    // characters, "C:\".
    return cut <= 2 ? dir.left(3) : dir.left(cut);
}

QStringList Ancestors(const QString& dir)
{
    QStringList chain;
    // Ends when Parent answers empty at a drive's root, so dir must be a full path that starts
    // with one.
    for (QString at = dir; !at.isEmpty(); at = Parent(at))
        chain.prepend(at);
    return chain;
}

QString Resolve(const QString& shown, const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return shown;
    // With "C:\dist" shown, "D:\x" stays, "\a" becomes "C:\a" and "sub" becomes "C:\dist\sub"; two
    // leading separators match no branch and leave this empty.
    QString joined;
    if (typed.size() >= 2 && typed[1] == QLatin1Char(':'))
        joined = typed;
    else if (shown.isEmpty())
        return QString();
    else if (plat::IsSeparator(typed[0].toLatin1()) && !(typed.size() > 1 && plat::IsSeparator(typed[1].toLatin1())))
        joined = shown.left(2) + typed;
    else if (!plat::IsSeparator(typed[0].toLatin1()))
        joined = Child(shown, typed);
    std::string full;
    if (joined.isEmpty() || plat::FullWindowsPath(joined.toLocal8Bit().constData(), full) != 0)
        return QString();
    QString result = QString::fromLocal8Bit(full.c_str());
    // Stops at three characters so that a root keeps its backslash.
    while (result.size() > 3 && result.endsWith(QLatin1Char('\\')))
        result.chop(1);
    return result;
}

} // namespace machinetree
