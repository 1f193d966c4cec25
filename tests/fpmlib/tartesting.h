// tartesting.h - archives for the tar reader tests: written to a fresh
// directory as gzip files, and walked back into plain records.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gzip.h"
#include "tarentry.h"
#include "tarreader.h"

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

class TarFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvqtar.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Writes bytes as they are; returns the path.
    std::string WriteRaw(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
            std::fclose(f);
        }
        return path;
    }

    // Compresses a tar archive into a gzip file; returns the path.
    std::string WriteGz(const std::string& name, const std::string& tar) const
    {
        std::string gz;
        EXPECT_EQ(fpmpack::GzipCompress(tar, gz), 0);
        return WriteRaw(name, gz);
    }

    std::string dir_;
};
