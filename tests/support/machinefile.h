// Whole-file writes and reads by Windows path through the platform layer,
// for tests.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "platfile.h"

// Writes the text as the whole file.
inline ::testing::AssertionResult PutFile(const char* win, const std::string& text)
{
    FILE* f = plat::FOpen(win, "wb");
    if (!f)
        return ::testing::AssertionFailure() << win << ": " << std::strerror(errno);
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written)
        return ::testing::AssertionFailure() << win << ": write failed";
    return ::testing::AssertionSuccess();
}

// The bytes of a stream, which it closes, or "<missing>" for none.
inline std::string ReadAndClose(FILE* f)
{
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

// The file's bytes, or "<missing>" when it cannot be opened.
inline std::string GetFile(const char* win)
{
    return ReadAndClose(plat::FOpen(win, "rb"));
}

// Writes the text as the whole host file (the machine root's own files, such
// as a registry hive, which no Windows path names).
inline ::testing::AssertionResult PutHostFile(const std::string& host, const std::string& text)
{
    FILE* f = std::fopen(host.c_str(), "wb");
    if (!f)
        return ::testing::AssertionFailure() << host << ": " << std::strerror(errno);
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written)
        return ::testing::AssertionFailure() << host << ": write failed";
    return ::testing::AssertionSuccess();
}

// Rewrites a host file in place (same inode) and sets its mtime to
// mtimeSec: a same-size rewrite that only the mtime tells from the old file.
inline ::testing::AssertionResult RewriteHostFileInPlace(const std::string& host, const std::string& text,
                                                          time_t mtimeSec)
{
    ::testing::AssertionResult put = PutHostFile(host, text);
    if (!put)
        return put;
    struct timespec times[2] = {{0, UTIME_OMIT}, {mtimeSec, 0}};
    if (::utimensat(AT_FDCWD, host.c_str(), times, 0) != 0)
        return ::testing::AssertionFailure() << host << ": " << std::strerror(errno);
    return ::testing::AssertionSuccess();
}

// A host file's bytes (the machine root's own files: logs of the stand-in,
// reboot.log), or "<missing>".
inline std::string GetHostFile(const std::string& host)
{
    return ReadAndClose(std::fopen(host.c_str(), "rb"));
}
