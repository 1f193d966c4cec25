// databasetesting.h - header texts for database tests and a fixture with a
// fresh machine, so the log, the home directory and the platform all belong
// to the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpmcodes.h"
#include "fpmdatabase.h"
#include "fpmpackage.h"
#include "machinefile.h"
#include "markupnode.h"
#include "packagefiles.h"
#include "platfile.h"
#include "tempmachine.h"

// "<Tag>text</Tag>"
inline std::string El(const std::string& tag, const std::string& text)
{
    return "<" + tag + ">" + text + "</" + tag + ">";
}

// A "File" with the digest and mode given (empty ones are left out).
inline std::string FileEl(const std::string& name, const std::string& sha = "", const std::string& mode = "")
{
    return El("File", El("Name", name) + (sha.empty() ? "" : El("SHASum", sha))
                          + (mode.empty() ? "" : El("Mode", mode)));
}

// The inner text of a header: name and version (left out when empty), its
// files, then anything else.
inline std::string Header(const std::string& name, const std::string& version,
                          const std::vector<std::string>& files = {}, const std::string& extra = "")
{
    std::string text = name.empty() ? "" : El("Name", name);
    if (!version.empty())
        text += El("Version", version);
    std::string list;
    for (const std::string& f : files)
        list += f;
    return text + El("Files", list) + extra;
}

inline std::string Dependency(const std::string& name, const std::string& version)
{
    return El("Dependency", El("Name", name) + El("Version", version));
}

inline std::string Str(const char* text)
{
    return text != nullptr ? text : "<null>";
}

// The text of a node, or "<null>".
inline std::string TextAt(const MarkupNode* node, const char* path)
{
    const MarkupNode* found = MarkupNode::FindPath(node, path);
    return found != nullptr ? found->GetName() : "<null>";
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.Ok()); }

    static void AddHeader(FPMDatabase& db, const std::string& inner)
    {
        FPMPackage p;
        LoadInto(p, inner);
        ASSERT_EQ(db.Add(p), 0) << inner;
    }

    // The database's text as WriteToFd gives it.
    static std::string Dump(const FPMDatabase& db)
    {
        const char* path = "C:\\WINDOWS\\TEMP\\dump.db";
        int fd = plat::Open(path, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenTruncate);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(db.WriteToFd(fd), 0);
        plat::Close(fd);
        return GetFile(path);
    }

    // Version texts of the entries in file order, "|"-separated.
    static std::string Versions(const FPMDatabase& db)
    {
        std::string out;
        FPMDatabaseIterator it(db);
        FPMPackage entry(static_cast<MarkupNode*>(nullptr));
        while (it.Next(entry))
            out += std::string(out.empty() ? "" : "|") + Str(entry.GetName()) + "@" + Str(entry.GetVersion());
        return out;
    }

    TempMachine machine;
};
