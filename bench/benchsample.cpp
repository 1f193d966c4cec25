/*
 * Locates the sample distribution in the build tree, relative to the running program, and hands it
 * out in three forms: staged on a machine's drive C:, split in memory into headers and gzip
 * streams, or as one file of all streams. ReadSamplePackages supplies the data for the last of
 * these.
 */
#include "benchsample.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "benchrun.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

// A file of the build tree: relative names through the directory kvqbench
// lies in.
std::string InBuild(const char* relative)
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // lexically_normal resolves ".." by text alone, without looking at the file system.
    return (self.parent_path() / KVQ_BENCH_TO_BUILD / relative).lexically_normal().string();
}

} // namespace

std::string StageSample(const std::string& machine)
{
    const std::string dist = machine + "/drive_c/dist";
    fs::create_directories(dist);
    // The "/." copies the directory's contents into dist, not the directory itself.
    MustRun({"cp", "-R", InBuild(KVQ_BENCH_SAMPLE) + "/.", dist + "/"});
    // Copied after the sample, so these two replace files of the same name from it.
    CopyFile(InBuild(KVQ_BENCH_SETUP), dist + "/setup.exe");
    CopyFile(InBuild(KVQ_BENCH_WIZARD), dist + "/qvxwizard.dll");
    return dist;
}

int ReadSamplePackages(std::vector<SamplePackage>& out)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(InBuild(KVQ_BENCH_SAMPLE) + "/packages"))
        if (e.path().extension() == ".fpm")
            files.push_back(e.path());
    // File name order decides the order in which callers get the packages.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t header = bytes.find("</FPMHeader>");
        // The gzip signature is looked for only after the header's end; a missing header passes
        // npos on, so one test covers both cases.
        const size_t gzip = header == std::string::npos ? header : bytes.find("\x1f\x8b\x08", header);
        if (gzip == std::string::npos) {
            std::fprintf(stderr, "kvqbench: no package stream in %s\n", file.c_str());
            return -1;
        }
        out.push_back({file.stem().string(), bytes.substr(0, gzip), bytes.substr(gzip)});
    }
    // Tests out itself, so it should be passed in empty.
    if (out.empty()) {
        std::fprintf(stderr, "kvqbench: the sample has no packages\n");
        return -1;
    }
    return 0;
}

int WriteSampleStreams(const std::string& path)
{
    std::vector<SamplePackage> packages;
    if (ReadSamplePackages(packages) != 0)
        return -1;
    std::ofstream out(path, std::ios::binary);
    // Gzip streams laid end to end are again a valid gzip file of several members.
    for (const SamplePackage& p : packages)
        out << p.stream;
    out.close();
    return out ? 0 : -1;
}

std::string SampleTarget(const std::string& machine)
{
    return machine + "/drive_c/Program Files/KV Quorvane";
}

} // namespace bench
