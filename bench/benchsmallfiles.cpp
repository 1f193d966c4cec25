/*
 * Builds one package out of many small files, whose contents are slices of a real directory tree.
 * The tree's files are joined into one string, slices of varying size are cut from it and added to
 * a package builder, and the built header and payload are written out. The package gets both parts
 * and the archive the payload alone, so an installer and a plain extractor can be timed on the
 * same bytes.
 */
#include "benchsmallfiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "benchpayload.h"
#include "benchrun.h"
#include "packagebuilder.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of the bench's tree in path order, one after another: pieces of
// real headers, documents and libraries compress as such files do.
std::string TreeBytes(const std::string& tree)
{
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(tree))
        if (e.is_regular_file())
            paths.push_back(e.path().string());
    // Directory iteration has no specified order; sorting makes the same tree give the same bytes,
    // and so the same slices.
    std::sort(paths.begin(), paths.end());
    std::string bytes;
    for (const auto& p : paths)
        bytes += ReadWhole(p);
    return bytes;
}

} // namespace

int MakeSmallFiles(const std::string& work, const std::string& tree, int files, SmallFiles& out)
{
    const std::string bytes = TreeBytes(tree);
    // The largest slice is 7679 bytes, so this minimum keeps the divisor of the wrap below at 513
    // or more.
    if (bytes.size() < 8192)
        return Fail("the tree is too small for the small files");
    // Sizes from 512 bytes to 7.5 KiB, 4 KiB on average, in a fixed
    // sequence; a hundred files a directory.
    fpmpack::PackageBuilder builder;
    size_t at = 0;
    uint64_t total = 0;
    uint32_t seed = 12345;
    for (int i = 0; i < files; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The unsigned seed wraps modulo 2^32. The first step gives 3554416254; shifted right by 8
        // and reduced modulo 7168 that is 22, so the first file has 534 bytes.
        const size_t size = 512 + (seed >> 8) % 7168;
        // A slice that would run past the end restarts at a scattered offset below bytes.size() -
        // size, so it fits whole.
        if (at + size > bytes.size())
            at = (at * 7 + 4099) % (bytes.size() - size);
        fpmpack::PayloadFile f;
        char name[64];
        std::snprintf(name, sizeof name, "d%04d/f%03d.dat", i / 100, i % 100);
        f.name = name;
        f.data = bytes.substr(at, size);
        at += size;
        total += size;
        builder.Add(f);
    }
    builder.SetFragment(std::string("<FPMHeader><Name>") + kSmallName + "</Name><Version>1.0</Version><InstallRoot>" +
                        kSmallRoot + "</InstallRoot><Description>Many small files</Description></FPMHeader>");
    std::string error, header, payload;
    if (builder.BuildPayload(payload, error) != 0 || builder.BuildHeader(header, error) != 0)
        return Fail("cannot build the small files' package: " + error);
    out.files = files;
    out.bytes = total;
    out.package = work + "/small-" + std::to_string(files) + ".fpm";
    out.archive = work + "/small-" + std::to_string(files) + ".tar.gz";
    std::ofstream(out.package, std::ios::binary) << header << payload;
    std::ofstream(out.archive, std::ios::binary) << payload;
    // Both streams are temporaries, closed at the end of their statements, so the size on disk is
    // final here.
    if (!fs::exists(out.package) || fs::file_size(out.package) != header.size() + payload.size())
        return Fail("cannot write " + out.package);
    return 0;
}

} // namespace bench
