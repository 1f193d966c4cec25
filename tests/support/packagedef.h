// packagedef.h - package files for tests, made with fpmpack's builder from a
// few header fields and named files. Test programs that use it link
// fpmpack_lib.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "packagebuilder.h"
#include "payloadfile.h"

// One package file: header elements beyond name, version, description and
// root go into extra; files are (tar name, bytes), plain files of mode 0644;
// entries follow them with a type and mode of their own (a program, a link).
struct PackageDef {
    using Files = std::vector<std::pair<std::string, std::string>>;
    PackageDef(std::string n, std::string v, Files f, std::string e = "", std::string r = "%QVXROOT%\\app")
        : name(std::move(n)), version(std::move(v)), files(std::move(f)), extra(std::move(e)), root(std::move(r))
    {
    }

    std::string name;
    std::string version;
    Files files;
    std::string extra;
    std::string root;
    std::vector<fpmpack::PayloadFile> entries;
};

// A directory entry ("conf/"): the package manager removes it with the
// package when it is empty by then.
inline fpmpack::PayloadFile DirectoryEntry(const std::string& name)
{
    fpmpack::PayloadFile entry;
    entry.name = name;
    entry.type = '5';
    entry.statMode = 040755;
    return entry;
}

// The package file's bytes; the description is "<name> desc" in English.
// 0, or -1 with a message in error.
inline int BuildPackage(const PackageDef& def, std::string& bytes, std::string& error)
{
    fpmpack::PackageBuilder builder;
    builder.SetFragment("<FPMHeader><Name>" + def.name + "</Name><Version>" + def.version
                        + "</Version><Description><EN>" + def.name + " desc</EN></Description>"
                        + "<InstallRoot>" + def.root + "</InstallRoot>" + def.extra + "</FPMHeader>");
    for (const auto& f : def.files) {
        fpmpack::PayloadFile entry;
        entry.name = f.first;
        entry.data = f.second;
        builder.Add(entry);
    }
    for (const fpmpack::PayloadFile& entry : def.entries)
        builder.Add(entry);
    return builder.Build(bytes, error);
}
