// install_bench - installs one package of 2000 files (100 MB) into a fresh
// machine, then extracts the same payload with "tar -xzf", and prints both
// times and their ratio.
//   install_bench [files] [total-bytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ccstring.h"
#include "fpmapi.h"
#include "packagebuilder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time on a clock that never goes backwards, so time spent waiting for the disk or a child
// process counts too.
double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Bytes that compress about as well as program files do: repeated runs
// mixed with noise.
std::string FileData(size_t size, unsigned seed)
{
    std::string data(size, '\0');
    // The multiplier is odd, so different seeds give different starting states and the files'
    // noise differs.
    unsigned x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Of every 192 bytes the first 64 are noise, from the generator's top byte, and the other
        // 128 run through the alphabet; byte 64 is 'm', as 64 % 26 is 12.
        data[i] = (i / 64) % 3 == 0 ? static_cast<char>(x >> 24) : static_cast<char>('a' + (i % 26));
    }
    return data;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
    const size_t total = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100u * 1024 * 1024;
    char dirTemplate[] = "/tmp/kvq-bench-XXXXXX";
    // The count is tested first, so a bad one (atoi gives 0 for text) creates no directory.
    // mkdtemp fills in the X's in place and needs a writable array.
    if (files <= 0 || mkdtemp(dirTemplate) == nullptr)
        return 2;
    const std::string dir = dirTemplate;
    const std::string machine = dir + "/machine";
    setenv("KVQ_MACHINE", machine.c_str(), 1);

    fpmpack::PackageBuilder builder;
    builder.SetFragment("<FPMHeader><Name>bench</Name><Version>1.0</Version>"
                        "<InstallRoot>%QVXROOT%</InstallRoot></FPMHeader>");
    for (int i = 0; i < files; ++i) {
        fpmpack::PayloadFile f;
        // The d part is a prefix, not a directory: file 25 is d5-f25.bin. The index keeps each
        // name unique.
        f.name = "d" + std::to_string(i % 20) + "-f" + std::to_string(i) + ".bin";
        // Integer division drops the remainder: 104857600 bytes over 2000 files gives 52428 each,
        // 104856000 in all, which is the total printed at the end.
        f.data = FileData(total / static_cast<size_t>(files), static_cast<unsigned>(i));
        builder.Add(f);
    }
    std::string header, payload, error;
    if (builder.BuildHeader(header, error) != 0 || builder.BuildPayload(payload, error) != 0) {
        std::fprintf(stderr, "install_bench: %s\n", error.c_str());
        return 1;
    }
    const std::string package = dir + "/bench.fpm";
    const std::string tarball = dir + "/bench.tar.gz";
    // The tarball is the package without its header, so both timed steps unpack the same
    // compressed stream.
    if (!WriteFile(package, header + payload) || !WriteFile(tarball, payload))
        return 1;

    CcString target("C:\\Program Files\\KV Quorvane");
    // The package's InstallRoot is %QVXROOT%, so the value has to be set before the install.
    if (FPM::SetRegistryValue("QVXROOT", &target) != 0)
        return 1;
    FPMResultList results;
    auto start = Clock::now();
    const int rc = FPM::Install(package.c_str(), nullptr, &results);
    // Taken before rc is examined, so the figure covers the install call alone.
    const double install = Seconds(start);
    if (rc != 0) {
        std::fprintf(stderr, "install_bench: install failed with %d\n", rc);
        return 1;
    }

    const std::string out = dir + "/tar-out";
    const std::string command = "mkdir -p '" + out + "' && tar -xzf '" + tarball + "' -C '" + out + "'";
    start = Clock::now();
    // The tar time includes starting the shell and mkdir, which must come first because -C needs
    // an existing directory.
    if (std::system(command.c_str()) != 0)
        return 1;
    const double tar = Seconds(start);

    std::printf("files %d, bytes %zu\ninstall %.3f s\ntar -xzf %.3f s\nratio %.2f\n", files,
                total / static_cast<size_t>(files) * static_cast<size_t>(files), install, tar, install / tar);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
