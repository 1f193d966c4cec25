// pkgfiletesting.h - package and bundle files made with fpmpack's builder
// for the package-file, bundle and installer tests, and a look into the
// machine's temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "machinefile.h"
#include "packagebuilder.h"
#include "platdir.h"

inline fpmpack::PayloadFile PayloadEntry(const std::string& name, const std::string& data = "",
                                         char type = '0', uint32_t statMode = 0100644)
{
    fpmpack::PayloadFile f;
    f.name = name;
    f.type = type;
    f.statMode = statMode;
    f.data = data;
    return f;
}

inline fpmpack::PayloadFile PayloadDir(const std::string& name, uint32_t statMode = 040755)
{
    return PayloadEntry(name, "", '5', statMode);
}

// The whole file: the header fragment, "Files" made from the entries, the
// payload. Empty (with a test failure) when fpmpack refuses it.
inline std::string BuildPackageText(const std::string& fragment,
                                    const std::vector<fpmpack::PayloadFile>& entries,
                                    const std::vector<fpmpack::Hostile>& hostile = {},
                                    bool bundle = false)
{
    fpmpack::PackageBuilder builder;
    builder.SetBundle(bundle);
    builder.SetFragment(fragment);
    for (const fpmpack::PayloadFile& e : entries)
        builder.Add(e);
    for (fpmpack::Hostile h : hostile)
        builder.AddHostile(h);
    std::string out;
    std::string error;
    if (builder.Build(out, error) != 0) {
        ADD_FAILURE() << "fpmpack: " << error;
        return std::string();
    }
    return out;
}

// A package named name at version 1.0 under the root, written to win.
inline ::testing::AssertionResult WritePackage(const char* win, const std::string& name,
                                               const std::string& root,
                                               const std::vector<fpmpack::PayloadFile>& entries,
                                               const std::vector<fpmpack::Hostile>& hostile = {})
{
    const std::string fragment = "<Name>" + name + "</Name><Version>1.0</Version><InstallRoot>" + root
        + "</InstallRoot>";
    return PutFile(win, BuildPackageText(fragment, entries, hostile));
}

// A bundle whose members are the given files' bytes, named by their keys.
inline std::string BuildBundleText(const std::vector<std::pair<std::string, std::string>>& members,
                                   const std::vector<fpmpack::Hostile>& hostile = {})
{
    std::vector<fpmpack::PayloadFile> entries;
    for (const auto& m : members)
        entries.push_back(PayloadEntry(m.first, m.second));
    return BuildPackageText("", entries, hostile, true);
}

// The names in the machine's temporary directory.
inline std::vector<std::string> TempDirNames()
{
    std::vector<plat::DirEntry> entries;
    std::vector<std::string> names;
    if (plat::ListDir("C:\\WINDOWS\\TEMP", entries) == 0)
        for (const plat::DirEntry& e : entries)
            names.push_back(e.name);
    return names;
}
