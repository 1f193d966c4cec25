// productfiles.h - ProductFiles, every change the installer itself makes to a
// file or directory (its setup files, VERSION, httpd.ini, the log, the
// backup, the upgrade directory, the shortcuts, the uninstall's removals).
//
// Each path is walked below its product directory without following a
// link (platbelow.h), as the package manager's own steps are: the target,
// the previous target or the common files directory when the path lies in
// one, else only the machine's drive directory is exempt. Those directories
// and the ones above them are the user's choice and may be links; a link met
// below them, or one at the path itself where a file is written, refuses the
// call with a log line naming the path and the reason, so that nothing the
// run does lands outside through a planted link. Removals act on a link
// itself, never on its target.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cccopy.h"
#include "platfile.h"

class Installation;

class ProductFiles {
public:
    explicit ProductFiles(Installation& run) : m_run(run) {}

    // lstat of the path: 0 with info; -1 when missing or refused (logged).
    int Kind(const char* path, plat::FileInfo& info);
    // True when the path is a directory reached through no link below its
    // product directory (its own name included). Logged when refused.
    bool IsDir(const char* path);
    // True when the path can be written: no link on its way nor at it. A
    // missing path can. Logged when refused.
    bool Writable(const char* path);

    // Removes the file or link (a read-only file made writable first).
    bool Remove(const char* path);
    // Removes the empty directory (made writable first).
    bool RemoveDir(const char* path);
    // Makes the missing directories of path, path included.
    bool MakeDirs(const char* path);
    // Makes the missing directories above path.
    bool MakeParentDirs(const char* path);
    bool Rename(const char* from, const char* to, bool replace);
    // Adds the owner's write bit (execute bits) to a file; a link is left alone.
    bool MakeWritable(const char* path);
    bool SetExecutable(const char* path);
    bool Symlink(const char* target, const char* linkPath);
    // A new file, created exclusively ("wb") or appended to ("ab"), never
    // through a link, with the permissions perm (less the umask) when new;
    // null when refused or failed.
    FILE* Open(const char* path, const char* mode, unsigned perm = 0666);
    // Copies the file from (read as it is) to a new file at to; goOn, when
    // given, is asked between two 64 KiB pieces and a false answer ends the
    // copy (false, the new file as far as it came).
    bool CopyFile(const char* from, const char* to, const CcCopyGoOn& goOn = nullptr);
    // CcIniWriteString / CcIniWriteInt into the file, whose saves then walk
    // below its directory.
    bool WriteIni(const char* section, const char* key, const char* value, const char* file);
    bool WriteIni(const char* section, const char* key, int32_t value, const char* file);

private:
    // The directory the walk of path starts below: null for the drive's.
    const char* Root(const char* path) const;
    bool RemoveEntry(const char* path, bool directory);
    // Logs a refusal when the last call failed through a link: false.
    bool Failed(const char* path);

    Installation& m_run;
};
