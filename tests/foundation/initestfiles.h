// A test machine with the INI cache running and a directory C:\ini for the
// files of one test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ccprofile.h"
#include "tempmachine.h"

// Tests name files by their bare names, and Win and Host turn these into the Windows path for the
// code under test and the host path for direct access.
class IniFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        ASSERT_EQ(::mkdir(machine_.Host("C:\\ini").c_str(), 0777), 0);
        ASSERT_EQ(CcIniCacheCreate(), 1);
    }
    // Runs before machine_ is destroyed, so the cache goes while its files' machine still exists.
    void TearDown() override { CcIniCacheDestroy(); }

    static std::string Win(const std::string& name) { return "C:\\ini\\" + name; }
    std::string Host(const std::string& name) const { return machine_.Host(Win(name)); }

    void Put(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes have been handed
        // over before the next call reads the file.
        std::ofstream(Host(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const
    {
        // A missing file reads as an empty string, just like an empty one.
        std::ifstream in(Host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct stat StatOf(const std::string& name) const
    {
        // Zeroed first, so a name that doesn't exist gives all-zero fields. lstat describes a
        // symbolic link itself, not its target.
        struct stat st = {};
        ::lstat(Host(name).c_str(), &st);
        return st;
    }

    // The names in C:\ini, sorted: no temporary file may be left there.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(machine_.Host("C:\\ini")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempMachine machine_;
};
