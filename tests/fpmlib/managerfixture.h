// managerfixture.h - the package-manager tests' machine: a TempMachine whose
// QVXROOT is "C:\Program Files\KV Quorvane" (blanks included), package files
// built with fpmpack's builder, and result rows in a comparable form.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmapi.h"
#include "fpmlogreader.h"
#include "packagedef.h"
#include "tempmachine.h"

constexpr const char* kTarget = "C:\\Program Files\\KV Quorvane";

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        CcString target(kTarget);
        ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &target), 0);
    }

    // Builds the package as "C:\pkgs\<file>" and returns that path.
    std::string Package(const std::string& file, const PackageDef& def)
    {
        std::string bytes, error;
        EXPECT_EQ(BuildPackage(def, bytes, error), 0) << error;
        const std::string path = "C:\\pkgs\\" + file;
        WriteHost(path, bytes);
        return path;
    }
    // The same with payload entries of any kind and mode after def's files.
    std::string Package(const std::string& file, const PackageDef& def,
                        const std::vector<fpmpack::PayloadFile>& entries)
    {
        PackageDef withEntries = def;
        withEntries.entries.insert(withEntries.entries.end(), entries.begin(), entries.end());
        return Package(file, withEntries);
    }

    void WriteHost(const std::string& winPath, const std::string& bytes)
    {
        const std::filesystem::path host = machine.Host(winPath);
        std::filesystem::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << bytes;
    }
    std::string ReadHost(const std::string& winPath) { return FpmReadHostFile(machine.Host(winPath)); }
    bool Exists(const std::string& winPath)
    {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(machine.Host(winPath), ec));
    }
    // A file of the default install root.
    static std::string App(const std::string& name) { return std::string(kTarget) + "\\app\\" + name; }

    int Install(std::initializer_list<std::string> files, CcProgress* progress = nullptr)
    {
        return Install(std::vector<std::string>(files), progress);
    }
    int Install(const std::vector<std::string>& files, CcProgress* progress = nullptr)
    {
        CcDynStringList list;
        for (const std::string& f : files)
            list.Append(f.c_str());
        results.RemoveAll();
        return FPM::Install(&list, nullptr, &results, progress);
    }

    // "code name version" per row, or with the file field too.
    static std::vector<std::string> Rows(const FPMResultList& list, bool withFile = false)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const FPMResult* r = list.GetAt(i);
            std::string row = std::to_string(r->code) + " " + r->name.GetBuffer() + " " + r->version.GetBuffer();
            if (withFile)
                row += std::string(" ") + r->file.GetBuffer();
            rows.push_back(row);
        }
        return rows;
    }
    // The installed packages as "name version", in database order.
    std::vector<std::string> Installed()
    {
        FPMResultList list;
        EXPECT_EQ(FPM::Query(nullptr, &list, nullptr), 0);
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.Count(); ++i)
            out.push_back(std::string(list.GetAt(i)->name.GetBuffer()) + " " + list.GetAt(i)->version.GetBuffer());
        return out;
    }

    TempMachine machine;
    FPMResultList results;
};
