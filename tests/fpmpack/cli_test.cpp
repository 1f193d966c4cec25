// The fpmpack command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "fpmcodes.h"
#include "packagefiles.h"

namespace {

class FpmpackCliTest : public PackageFileTest {
protected:
    // The base fixture comes first, since the files below go into its test directory. broken.xml
    // opens Name and closes Version: it can be read, but not parsed.
    void SetUp() override
    {
        PackageFileTest::SetUp();
        std::filesystem::create_directories(HostPath("src/bin"));
        WriteRaw("src/bin/tool", "tool");
        WriteRaw("header.xml", "<Name>cli</Name>\n<Version>2.0</Version>\n");
        WriteRaw("broken.xml", "<Name>cli</Version>\n");
    }

    // The exit code of fpmpack run with args in the test directory.
    int Run(const std::string& args)
    {
        // args stays unquoted, so the shell splits it into separate arguments; the single quotes
        // keep paths with spaces whole.
        const std::string cmd = "cd '" + machine_->Host(dir_) + "' && '" + std::string(FPMPACK_EXE) + "' " + args + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        // std::system gives a wait status, so the exit code has to be taken out of it; -1 matches
        // no case here.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Read(const std::string& name) { return GetFile(Path(name).c_str()); }
};

TEST_F(FpmpackCliTest, ExitCodes)
{
    struct Case {
        const char* args;
        int exitCode;
    };
    // Code 2 means a command line that fpmpack turns down, such as -H without a value or no -o;
    // code 1 means work that failed after that, on an absent input or an output directory that
    // does not exist. No input at all still makes a package.
    const Case cases[] = {
        {"-H header.xml -o p.fpm src", 0},
        {"-o p.fpm", 0},
        {"--help", 0},
        {"src", 2},
        {"--frobnicate -o p.fpm src", 2},
        {"--hostile nonsense -o p.fpm src", 2},
        {"-o p.fpm -H", 2},
        {"-o p.fpm absent", 1},
        {"-H absent.xml -o p.fpm src", 1},
        {"-H broken.xml -o p.fpm src", 1},
        {"-o nodir/p.fpm src", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), c.exitCode);
    }
}

TEST_F(FpmpackCliTest, PackageBundleAndHostileFiles)
{
    ASSERT_EQ(Run("-H header.xml --directories -o p.fpm src"), 0);
    const std::string package = Read("p.fpm");
    LoadedHeader h = LoadHeader(package);
    ASSERT_EQ(h.status, MARKUP_LOAD_OK);
    EXPECT_EQ(Text(h.root.get(), "Version/*"), "2.0");
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkPayload(package, seen), FPM_ERR_EOF);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "bin/");
    EXPECT_EQ(seen[1].name, "bin/tool");

    ASSERT_EQ(Run("--bundle -H header.xml -o b.fpm p.fpm"), 0);
    const std::string bundle = Read("b.fpm");
    EXPECT_STREQ(LoadHeader(bundle).root->GetName(), "FPMBundle");
    seen.clear();
    EXPECT_EQ(WalkPayload(bundle, seen), FPM_ERR_EOF);
    ASSERT_EQ(seen.size(), 1u);
    // A bundle stores the package byte for byte.
    EXPECT_EQ(seen[0].data, package);

    // A pax entry by itself ends the walk with FPM_ERR_UNSUPPORTED, so FPM_ERR_CORRUPT shows that
    // the size entry, added first, stopped it.
    ASSERT_EQ(Run("--hostile crafted-size --size-field 99999999999 --hostile pax -o h.fpm src"), 0);
    seen.clear();
    EXPECT_EQ(WalkPayload(Read("h.fpm"), seen), FPM_ERR_CORRUPT);
}

} // namespace
