#include "benchops.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ccstring.h"
#include "fpmanager.h"
#include "fpmapi.h"
#include "fpmresult.h"
#include "fpmstoreddatabase.h"
#include "minextract.h"
#include "platmachine.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Points the layer at the machine and seeds it, outside the timed part.
bool UseMachine(const char* dir, std::string& root)
{
    setenv("KVQ_MACHINE", dir, 1);
    return plat::MachineRoot(root) == 0;
}

// The peak resident size of this process image in KiB. Not getrusage: a
// child spawned with a shared address space until its exec counts its
// parent's peak there.
long PeakKiB()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    long kib = 0;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    if (f != nullptr)
        std::fclose(f);
    return kib;
}

// Prints the seconds, then the peak size: the two lines the driver reads.
int Report(int rc, double seconds, FPMResultList& rows, const char* what)
{
    if (rc != 0) {
        std::fprintf(stderr, "kvqbench: %s gave %d\n", what, rc);
        for (int32_t i = 0; i < rows.Count(); ++i) {
            const FPMResult* r = rows.GetAt(i);
            std::fprintf(stderr, "  row %d %s %s %s\n", r->code, r->name.GetBuffer(), r->version.GetBuffer(),
                         r->file.GetBuffer());
        }
        return 1;
    }
    std::printf("%.6f\n%ld\n", seconds, PeakKiB());
    return 0;
}

// Makes the host file a file of the machine's drive P: (linked, not copied)
// and gives its Windows path: the program names no host path.
bool OnDriveP(const std::string& root, const std::string& host, std::string& win)
{
    const std::string drive = root + "/drive_p";
    std::error_code ec;
    std::filesystem::create_directories(drive, ec);
    const std::string name = std::filesystem::path(host).filename().string();
    std::filesystem::remove(drive + "/" + name, ec);
    std::filesystem::create_hard_link(host, drive + "/" + name, ec);
    if (ec)
        std::filesystem::copy_file(host, drive + "/" + name, ec);
    win = "P:\\" + name;
    return !ec;
}

// install MACHINE PACKAGE [DRIVE-SIZE]
int Install(int argc, char** argv)
{
    std::string root;
    if (argc < 2 || !UseMachine(argv[0], root))
        return 2;
    if (argc > 2 && plat::SetMachineValue(root, plat::ini::kDriveSizes, "C", argv[2]) != 0)
        return 2;
    // The package is read from inside the machine, on a drive of its own so
    // that a size given to C: counts the install alone.
    std::string package;
    if (!OnDriveP(root, argv[1], package))
        return 2;
    FPMResultList rows;
    const auto start = Clock::now();
    const int rc = FPM::Install(package.c_str(), nullptr, &rows);
    return Report(rc, Since(start), rows, "install");
}

// verify MACHINE [NAME]
int Verify(int argc, char** argv)
{
    std::string root;
    if (argc < 1 || !UseMachine(argv[0], root))
        return 2;
    FPMResultList rows;
    const auto start = Clock::now();
    const int rc = FPM::Verify(argc > 1 ? argv[1] : nullptr, &rows, nullptr);
    return Report(rc, Since(start), rows, "verify");
}

// remove MACHINE NAME
int Remove(int argc, char** argv)
{
    std::string root;
    if (argc < 2 || !UseMachine(argv[0], root))
        return 2;
    FPMResultList rows;
    const auto start = Clock::now();
    const int rc = FPM::Remove(argv[1], &rows);
    return Report(rc, Since(start), rows, "remove");
}

// digest MACHINE FILE
int Digest(int argc, char** argv)
{
    std::string root, file;
    if (argc < 2 || !UseMachine(argv[0], root) || !OnDriveP(root, argv[1], file))
        return 2;
    CcString digest;
    const auto start = Clock::now();
    const int rc = FPManager::FileDigest(file.c_str(), digest);
    const double seconds = Since(start);
    FPMResultList rows;
    if (Report(rc, seconds, rows, "digest") != 0)
        return 1;
    std::printf("%s\n", digest.GetBuffer());   // the third line
    return 0;
}

// dbload MACHINE: the manager's database as every call loads it.
int DatabaseLoad(int argc, char** argv)
{
    std::string root;
    if (argc < 1 || !UseMachine(argv[0], root))
        return 2;
    const auto start = Clock::now();
    FPMStoredDatabase database;
    const double seconds = Since(start);
    FPMResultList rows;
    return Report(database.Get(), seconds, rows, "database load");
}

// extract ARCHIVE DIR / floor ARCHIVE
int Extract(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const auto start = Clock::now();
    const int rc = kvq_min_extract(argv[0], argv[1]);
    FPMResultList rows;
    return Report(rc, Since(start), rows, "extract");
}

int Floor(int argc, char** argv)
{
    if (argc < 1)
        return 2;
    const auto start = Clock::now();
    const long long bytes = kvq_gz_floor(argv[0]);
    FPMResultList rows;
    return Report(bytes < 0 ? 1 : 0, Since(start), rows, "gzread");
}

} // namespace

int RunChildOp(int argc, char** argv)
{
    if (argc < 1)
        return 2;
    const std::string name = argv[0];
    --argc;
    ++argv;
    if (name == "install")
        return Install(argc, argv);
    if (name == "verify")
        return Verify(argc, argv);
    if (name == "remove")
        return Remove(argc, argv);
    if (name == "digest")
        return Digest(argc, argv);
    if (name == "dbload")
        return DatabaseLoad(argc, argv);
    if (name == "extract")
        return Extract(argc, argv);
    if (name == "floor")
        return Floor(argc, argv);
    return 2;
}

} // namespace bench
