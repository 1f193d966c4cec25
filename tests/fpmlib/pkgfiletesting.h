// pkgfiletesting.h - package and bundle files made with fpmpack's builder
// for the package-file, bundle and installer tests, and a look into the
// machine's temporary directory and drive C.
#pragma once

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "machinefile.h"
#include "packagebuilder.h"
#include "platdir.h"
#include "platdrive.h"
#include "tempmachine.h"

// Bytes that gzip cannot shrink, so a cut stream ends inside them.
inline std::string Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(gen() & 0xFF);
    return out;
}

// The bytes that drive C's files take on the machine, as its size counts them.
inline uint64_t DriveUsed(const TempMachine& machine)
{
    uint64_t used = 0;
    plat::DriveUsedBytes(machine.Host("C:\\"), used);
    return used;
}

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

inline fpmpack::PackageBuilder MakeBuilder(const std::string& fragment,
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
    return builder;
}

// The whole file: the header fragment, "Files" made from the entries, the
// payload. Empty (with a test failure) when fpmpack refuses it.
inline std::string BuildPackageText(const std::string& fragment,
                                    const std::vector<fpmpack::PayloadFile>& entries,
                                    const std::vector<fpmpack::Hostile>& hostile = {},
                                    bool bundle = false)
{
    std::string out;
    std::string error;
    if (MakeBuilder(fragment, entries, hostile, bundle).Build(out, error) != 0) {
        ADD_FAILURE() << "fpmpack: " << error;
        return std::string();
    }
    return out;
}

// A file whose "Files" lists one set of entries while its payload carries
// another.
inline std::string BuildMismatchedText(const std::string& fragment,
                                       const std::vector<fpmpack::PayloadFile>& listed,
                                       const std::vector<fpmpack::PayloadFile>& carried)
{
    std::string header;
    std::string payload;
    std::string error;
    if (MakeBuilder(fragment, listed).BuildHeader(header, error) != 0
        || MakeBuilder(fragment, carried).BuildPayload(payload, error) != 0) {
        ADD_FAILURE() << "fpmpack: " << error;
        return std::string();
    }
    return header + payload;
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
