// A fresh machine for file tests, with helpers that write and read files by
// their Windows paths through the platform layer.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platfile.h"
#include "tempmachine.h"

class MachineFiles : public ::testing::Test {
protected:
    void Put(const char* win, const std::string& text)
    {
        FILE* f = plat::FOpen(win, "wb");
        ASSERT_NE(f, nullptr) << win << ": " << std::strerror(errno);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
        ASSERT_EQ(std::fclose(f), 0);
    }
    // The file's bytes, or "<missing>".
    std::string Get(const char* win)
    {
        FILE* f = plat::FOpen(win, "rb");
        if (!f)
            return "<missing>";
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
        return text;
    }
    bool IsDir(const char* win)
    {
        plat::FileInfo info;
        return plat::Stat(win, info) == 0 && info.isDir;
    }
    bool Exists(const char* win)
    {
        plat::FileInfo info;
        return plat::LStat(win, info) == 0;
    }

    TempMachine machine;
};
