// tartesting.h - archives for the tar reader tests: written to a fresh
// directory as gzip files, and walked back into plain records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpmcodes.h"
#include "gzip.h"
#include "machinefile.h"
#include "tarentry.h"
#include "tarreader.h"
#include "testdir.h"

struct SeenEntry {
    std::string name;
    char type = 0;
    int size = 0;
    int mode = 0;
    std::string link;
    std::string data;
};

// Every entry up to the first result that is not 0, which is returned.
// Data is read in pieces of the given size; 0 leaves the data unread.
inline int WalkTar(TarReader& reader, std::vector<SeenEntry>& out, unsigned piece = 100)
{
    TarEntry e;
    for (;;) {
        const int rc = reader.Next(e);
        if (rc != 0)
            return rc;
        SeenEntry s{e.GetName(), e.GetType(), e.GetSize(), e.GetMode(), e.GetLinkName(), {}};
        if (piece != 0) {
            std::vector<char> buf(piece);
            int n;
            while ((n = e.Read(buf.data(), piece)) > 0)
                s.data.append(buf.data(), static_cast<size_t>(n));
        }
        out.push_back(s);
    }
}

// Walks the archive twice with a rewind after each pass; every pass must end
// at the end marker with entries holding exactly the given data.
inline void ExpectPassesWithRewind(TarReader& reader, const std::vector<std::string>& data)
{
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<SeenEntry> seen;
        EXPECT_EQ(WalkTar(reader, seen), FPM_ERR_EOF);
        std::vector<std::string> got;
        for (const SeenEntry& s : seen)
            got.push_back(s.data);
        EXPECT_EQ(got, data);
        EXPECT_EQ(reader.Rewind(), 0);
    }
}

class TarFileTest : public TestDir {
protected:
    // Writes bytes as they are; returns the path.
    std::string WriteRaw(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        EXPECT_TRUE(PutFile(path.c_str(), bytes));
        return path;
    }

    // Compresses a tar archive into a gzip file; returns the path.
    std::string WriteGz(const std::string& name, const std::string& tar) const
    {
        std::string gz;
        EXPECT_EQ(fpmpack::GzipCompress(tar, gz), 0);
        return WriteRaw(name, gz);
    }
};
