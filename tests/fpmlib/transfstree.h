// Snapshots of a directory tree for the file transaction's tests: each entry
// below a root as "d755", "f644 <mtime> <bytes>" or "l <link text>", so two
// snapshots are equal only when names, kinds, modes, times, contents and
// link texts all are.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "machinefile.h"
#include "platdir.h"
#include "platfile.h"

using TransfsTree = std::map<std::string, std::string>;

inline std::string TransfsDescribe(const std::string& win)
{
    plat::FileInfo info;
    if (plat::LStat(win.c_str(), info) != 0)
        return "-";
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", info.permissions);
    if (info.isLink) {
        std::string text;
        plat::ReadLink(win.c_str(), text);
        return "l " + text;
    }
    if (info.isDir)
        return std::string("d") + mode;
    return std::string("f") + mode + " " + std::to_string(info.modifyTime.sec) + "." +
           std::to_string(info.modifyTime.nsec) + " " + GetFile(win.c_str());
}

inline void TransfsWalk(const std::string& root, const std::string& rel, TransfsTree& out)
{
    std::vector<plat::DirEntry> entries;
    if (plat::ListDir((root + rel).c_str(), entries) != 0)
        return;
    for (const plat::DirEntry& e : entries) {
        std::string name = rel + "\\" + e.name;
        out[name] = TransfsDescribe(root + name);
        if (e.isDir && !e.isLink)
            TransfsWalk(root, name, out);
    }
}

inline TransfsTree TransfsSnapshot(const std::string& root)
{
    TransfsTree tree;
    TransfsWalk(root, "", tree);
    return tree;
}

// The content part of a file's description, without the time.
inline std::string TransfsBrief(const std::string& description)
{
    if (description.empty() || description[0] != 'f')
        return description;
    size_t mode = description.find(' ');
    size_t time = description.find(' ', mode + 1);
    return description.substr(0, mode) + " " + description.substr(time + 1);
}
