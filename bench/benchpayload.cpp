/*
 * Makes the bench's input files, partly from the host's own files and partly from generated text.
 * MakePayload first fixes the output paths in Payload, then CopyPayload fills the tree;
 * BuildPackages and BuildBigFile both read that tree, so they must come after it. Candidate lists
 * and file lists are sorted, which keeps the choice and order of files the same from run to run on
 * an unchanged host. WriteDatabase stands apart and needs none of this.
 */
#include "benchpayload.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <cctype>
#include <sys/stat.h>
#include <vector>

#include "benchrun.h"
#include "packagebuilder.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

struct Source {
    // Must have no trailing slash: Candidates cuts off its length plus one to get the relative
    // path.
    const char* top;
    // When false, only files directly in top are taken.
    bool recursive;
};

// The trees a program's install is made of: headers, documentation, script
// libraries, editor support files and shared libraries.
const Source kSources[] = {{"/usr/include", true},
                           {"/usr/share/doc", true},
                           {"/usr/share/perl", true},
                           {"/usr/share/vim", true},
                           {"/usr/lib/x86_64-linux-gnu", false}};

struct Candidate {
    std::string path;
    std::string relative;   // below the source's top
    // As found by the scan; the byte goals, totals and median are all reckoned from it.
    uint64_t size;
};

// A name the package's Windows-form paths can carry.
bool PortableName(const std::string& name)
{
    // These characters are not allowed in Windows file names. The slash is not tested, as callers
    // pass one path component at a time.
    return !name.empty() && name.find_first_of("<>:\"\\|?*") == std::string::npos;
}

// Every readable regular file of a source in path order, so that whole
// directories come together.
std::vector<Candidate> Candidates(const Source& source)
{
    std::vector<Candidate> out;
    std::error_code ec;
    const auto add = [&](const fs::path& p) {
        struct stat st;
        const std::string s = p.string();
        // With top /usr/include (12 characters), /usr/include/zlib.h gives substr(13), "zlib.h".
        const std::string relative = s.substr(std::string(source.top).size() + 1);
        // lstat does not follow links, so symbolic links are left out, and the file must be
        // readable by owner, group and others alike.
        if (lstat(s.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0444) != 0444 ||
            relative.size() > 150)
            return;
        // One unsuitable directory name drops everything below it.
        for (const auto& part : fs::path(relative))
            if (!PortableName(part.string()))
                return;
        out.push_back({s, relative, static_cast<uint64_t>(st.st_size)});
    };
    // An error ends the walk without throwing and keeps what was found so far. A top that does not
    // exist gives an empty list, and CopyPayload then passes over that source.
    if (source.recursive) {
        fs::recursive_directory_iterator it(source.top, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            add(it->path());
    } else {
        fs::directory_iterator it(source.top, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            add(it->path());
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.path < b.path; });
    return out;
}

std::string Lower(std::string s)
{
    // Taking the character as unsigned char matters: tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A program-like tree: each source gives an equal share of the files and
// bytes, taken in path order (every file of a directory, small ones
// included; only a file that would take the source past its byte share is
// left out). A second pass fills the count from the sources in turn
// (the total then ends above the bytes asked for).
int CopyPayload(const std::string& tree, int files, uint64_t bytes, Payload& out)
{
    std::vector<std::vector<Candidate>> sources;
    for (const Source& s : kSources) {
        std::vector<Candidate> c = Candidates(s);
        if (!c.empty())
            sources.push_back(std::move(c));
    }
    if (sources.empty())
        return Fail("no system files for the payload");
    std::set<std::string> names;   // Windows names are case-insensitive
    // The position in each source carries over between the passes, so the second goes on where the
    // first stopped and does not offer a file twice.
    std::vector<size_t> next(sources.size(), 0);
    int taken = 0;
    uint64_t total = 0;
    std::vector<uint64_t> sizes;
    const auto copy = [&](size_t s, const Candidate& c) {
        // The source's number keeps equal relative paths from different sources apart.
        const std::string target = tree + "/s" + std::to_string(s) + "/" + c.relative;
        // Of two names that differ only in case, such as Foo.h and foo.h in one directory, the
        // first is kept and the second is not counted.
        if (!names.insert(Lower(target)).second)
            return;
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
        // A file that cannot be copied is passed over uncounted, so another candidate fills its
        // place.
        if (ec || !fs::copy_file(c.path, target, ec))
            return;
        // An odd size gets 0755 and an even one 0644, so the tree mixes both modes in a repeatable
        // way.
        fs::permissions(target, (c.size & 1) ? fs::perms(0755) : fs::perms(0644), ec);
        ++taken;
        total += c.size;
        sizes.push_back(c.size);
    };
    for (int pass = 0; pass < 2 && taken < files; ++pass) {
        const size_t share = pass == 0 ? sources.size() : 1;
        for (size_t s = 0; s < sources.size() && taken < files; ++s) {
            // Goals are running totals, not per-source amounts: 1000 files from 5 sources give
            // goals of 200, 400, 600, 800 and 1000. What one source cannot supply therefore falls
            // to the next.
            const int fileGoal = pass == 0 ? static_cast<int>(files * (s + 1) / share) : files;
            const uint64_t byteGoal = pass == 0 ? bytes * (s + 1) / share : UINT64_MAX;
            for (; next[s] < sources[s].size() && taken < fileGoal; ++next[s]) {
                const Candidate& c = sources[s][next[s]];
                // A file too big for the goal is stepped over and the loop goes on, as a smaller
                // one later may still fit. In the second pass the goal is UINT64_MAX, so size no
                // longer matters.
                if (total + c.size <= byteGoal)
                    copy(s, c);
            }
        }
    }
    if (taken < files)
        return Fail("not enough system files for the payload");
    out.files = taken;
    out.bytes = total;
    std::sort(sizes.begin(), sizes.end());
    // For an even count this is the upper of the two middle values: of 4 sizes, the third.
    out.medianBytes = static_cast<double>(sizes[sizes.size() / 2]);
    return 0;
}

int BuildPackages(const std::string& work, Payload& out)
{
    fpmpack::PackageBuilder builder;
    std::string error;
    if (builder.AddTree(out.tree, false, error) != 0)
        return Fail(error);
    // Built once, ahead of the loop, so both versions carry identical payload bytes and differ in
    // their header alone.
    std::string payload;
    if (builder.BuildPayload(payload, error) != 0)
        return Fail(error);
    for (int version = 1; version <= 2; ++version) {
        builder.SetFragment(std::string("<FPMHeader><Name>") + kPackageName + "</Name><Version>" +
                            std::to_string(version) + ".0</Version><InstallRoot>" + kInstallRoot +
                            "</InstallRoot><Description>The bench payload</Description></FPMHeader>");
        std::string header;
        if (builder.BuildHeader(header, error) != 0)
            return Fail(error);
        const std::string& path = version == 1 ? out.package1 : out.package2;
        // A package is its header followed directly by the payload stream; ReadSamplePackages
        // splits files at that same joint.
        if (WriteText(path, header + payload) != 0)
            return Fail("cannot write " + path);
    }
    if (WriteText(out.archive, payload) != 0)
        return Fail("cannot write " + out.archive);

    fpmpack::PackageBuilder extra;
    extra.SetFragment("<FPMHeader><Name>extra</Name><Version>1.0</Version><InstallRoot>C:\\Extra"
                      "</InstallRoot><Description>One more package</Description></FPMHeader>");
    for (int i = 0; i < 5; ++i) {
        fpmpack::PayloadFile f;
        f.name = "extra-" + std::to_string(i) + ".txt";
        f.data = std::string(1024, static_cast<char>('a' + i));
        extra.Add(f);
    }
    std::string whole;
    if (extra.Build(whole, error) != 0 || WriteText(out.extra, whole) != 0)
        return Fail("cannot build the extra package: " + error);
    (void)work;
    return 0;
}

int BuildBigFile(Payload& out)
{
    std::ofstream big(out.bigFile, std::ios::binary);
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(out.tree))
        if (e.is_regular_file())
            paths.push_back(e.path().string());
    // Directory iteration has no defined order, so sorting is what fixes the order of the
    // contents.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        big << in.rdbuf();
    }
    big.close();
    return big ? 0 : Fail("cannot write " + out.bigFile);
}

} // namespace

int MakePayload(const std::string& work, int files, uint64_t bytes, Payload& out)
{
    out.tree = work + "/payload";
    out.package1 = work + "/bench-1.0.fpm";
    out.package2 = work + "/bench-2.0.fpm";
    out.archive = work + "/payload.tar.gz";
    out.bigFile = work + "/big.bin";
    out.extra = work + "/extra.fpm";
    // The chain stops at the first failure; each step has by then printed its own message through
    // Fail.
    if (CopyPayload(out.tree, files, bytes, out) != 0 || BuildPackages(work, out) != 0 ||
        BuildBigFile(out) != 0)
        return -1;
    return 0;
}

int WriteDatabase(const std::string& path, int packages)
{
    std::string text = "<FPMHeaderSet>\n";
    // Five fields of 8 hex digits plus the terminating null.
    char sum[41];
    for (int i = 0; i < packages; ++i) {
        // Names and versions match those of WriteDpkgAdmin, so package i is pkg<i> at 1.0.<i> in
        // both databases.
        const std::string name = "pkg" + std::to_string(i);
        const std::string root = "C:\\Pkgs\\" + name;
        text += "\t<FPMHeader>\n";
        text += "\t\t<Name>\n\t\t\t" + name + "\n\t\t</Name>\n";
        text += "\t\t<Version>\n\t\t\t1.0." + std::to_string(i) + "\n\t\t</Version>\n";
        text += "\t\t<InstallRoot>\n\t\t\t" + root + "\n\t\t</InstallRoot>\n";
        text += "\t\t<Description>\n\t\t\tPackage number " + std::to_string(i) + "\n\t\t</Description>\n";
        text += "\t\t<Files>\n";
        for (int k = 0; k < 4; ++k) {
            // A made-up digest, not a hash of anything. It differs for each file because it starts
            // with i and k: i = 1, k = 2 gives 00000001 00000002 5a5a5a5b 00003dde 00000003
            // without the spaces.
            std::snprintf(sum, sizeof sum, "%08x%08x%08x%08x%08x", i, k, i ^ 0x5a5a5a5a, k * 7919, i + k);
            text += "\t\t\t<File>\n";
            text += "\t\t\t\t<Name>\n\t\t\t\t\t" + root + "\\file-" + std::to_string(k) + ".dat\n\t\t\t\t</Name>\n";
            text += std::string("\t\t\t\t<SHASum>\n\t\t\t\t\t") + sum + "\n\t\t\t\t</SHASum>\n";
            text += "\t\t\t\t<Mode>\n\t\t\t\t\t100644\n\t\t\t\t</Mode>\n";
            text += "\t\t\t</File>\n";
        }
        text += "\t\t</Files>\n";
        text += "\t\t<Filename>\n\t\t\tD:\\dist\\" + name + ".fpm\n\t\t</Filename>\n";
        text += "\t\t<FileSize>\n\t\t\t4096\n\t\t</FileSize>\n";
        text += "\t</FPMHeader>\n";
    }
    text += "</FPMHeaderSet>\n";
    return WriteText(path, text);
}

} // namespace bench
