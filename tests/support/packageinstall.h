// packageinstall.h - an installed product for tests: package files built from
// PackageDefs into C:\pkgs\ of the active machine and installed with
// FPM::Install, and the service stand-in as a payload entry (KVQ_SERVICE_STANDIN,
// the built program, when the test program defines it). Test programs that use
// it link fpmlib and fpmpack_lib.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "ccstringlist.h"
#include "fpmapi.h"
#include "machinefile.h"
#include "packagedef.h"
#include "platfile.h"

// A header's dependencies: one on each name, any version from 1 on; slave
// dependencies (the package goes with the one it names) when asked.
inline std::string Needs(std::initializer_list<const char*> names, bool slave = false)
{
    std::string text = "<Dependencies>";
    for (const char* name : names)
        text += std::string("<Dependency><Name>") + name + "</Name><Version>1+</Version>" + (slave ? "<Slave/>" : "")
            + "</Dependency>";
    return text + "</Dependencies>";
}

#ifdef KVQ_SERVICE_STANDIN
// The service stand-in as the payload entry "kvquorvexd.exe", mode 0755.
inline fpmpack::PayloadFile ServiceStandIn()
{
    fpmpack::PayloadFile entry;
    entry.name = "kvquorvexd.exe";
    entry.statMode = 0100755;
    std::ifstream in(KVQ_SERVICE_STANDIN, std::ios::binary);
    entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_FALSE(entry.data.empty()) << KVQ_SERVICE_STANDIN;
    return entry;
}
#endif

// Writes def as C:\pkgs\<name>-<version>.fpm; its path.
inline std::string WritePackage(const PackageDef& def)
{
    std::string bytes, error;
    EXPECT_EQ(BuildPackage(def, bytes, error), 0) << error;
    plat::MakeDir("C:\\pkgs");
    const std::string path = "C:\\pkgs\\" + def.name + "-" + def.version + ".fpm";
    EXPECT_TRUE(PutFile(path.c_str(), bytes));
    return path;
}

// Installs the packages in one FPM::Install call (so that packages needing
// each other go in together): its code.
inline int InstallPackages(const std::vector<PackageDef>& defs)
{
    CcDynStringList files;
    for (const PackageDef& def : defs)
        files.Append(WritePackage(def).c_str());
    FPMResultList results;
    return FPM::Install(&files, nullptr, &results, nullptr);
}

// The installed package names in database order.
inline std::vector<std::string> InstalledPackages()
{
    FPMResultList rows;
    EXPECT_EQ(FPM::Query(nullptr, &rows, nullptr), 0);
    std::vector<std::string> names;
    for (int32_t i = 0; i < rows.Count(); ++i)
        names.push_back(rows.GetAt(i)->name.GetBuffer());
    return names;
}
