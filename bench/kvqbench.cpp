// kvqbench - the package manager and the setup program against their
// anchors, side by side.
//   kvqbench [--short] [--files N] [--megabytes M] [--pairs P] [--dir DIR]
//            [--small-files N] [--many-small-files N] [--only GROUPS]
//   kvqbench stage DIR [SMALL-FILES] [PACKAGES] [FILES] [MEGABYTES]
// The second form makes the payloads in DIR and keeps them, for profiling
// one call alone (kvqbench op ... on them).
// Each figure runs its own call and its anchor alternately (A B A B ...),
// every one in a fresh child, after a sync, on a program-like tree of the
// host's files copied at run time into a temporary directory under DIR
// (default /dev/shm, a file system in memory, so that the figures measure
// the programs rather than the disk; /tmp when it lacks the room). Given a
// DIR on a disk, the figures and goals are the disk's: the anchors then
// include what the disk costs them (a sync of tar's output, the deletion of
// a replaced tree). A ratio is our call's time over the anchor's for one
// pair; a goal is judged on the median of the pair ratios, and a figure
// whose steps are short runs more pairs, so that its median holds from run
// to run. The load average is printed with each figure. The full run exits
// 1 when a goal fails; --short (CI) checks only that everything runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "benchdpkg.h"
#include "benchops.h"
#include "benchpayload.h"
#include "benchrun.h"
#include "benchsample.h"
#include "benchsmallfiles.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

struct Options {
    bool shortRun = false;
    int files = 2000;
    int megabytes = 100;
    int pairs = 15;
    int database = 5000;       // the "one more install" database
    int scaleSmall = 1000;     // per-package time at scaleLarge against scaleSmall
    int scaleLarge = 20000;
    int smallFiles = 20000;    // the package of many small files
    int manySmallFiles = 100000;  // and of very many (0: none)
    std::string dir;
    std::string only;          // comma-separated groups to run; empty: all
};

struct Figure {
    std::string name;
    std::string anchor;
    double limit;              // 0: shown, not judged
    std::vector<double> ours, theirs, ratios;
    double load = 0;           // the load average (1 minute) when it ended
};

// A figure whose steps take less than this runs more pairs, up to
// kMostPairs, so that its median holds from one run to the next.
constexpr double kShortStep = 0.2;
constexpr int kMostPairs = 61;

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int g_workFd = -1;

double LoadAverage()
{
    double load[3] = {0, 0, 0};
    return getloadavg(load, 3) > 0 ? load[0] : 0;
}

// Whether dir lies on a file system in memory.
bool InMemory(const std::string& dir)
{
    struct statfs fs {};
    constexpr long kTmpfs = 0x01021994;
    constexpr long kRamfs = static_cast<long>(0x858458f6);
    return statfs(dir.c_str(), &fs) == 0 && (fs.f_type == kTmpfs || fs.f_type == kRamfs);
}

// One timed step: the work file system synced first, so no step pays for
// another's write-back.
double Timed(const std::function<RunResult()>& step, double* peak = nullptr)
{
    if (g_workFd >= 0)
        syncfs(g_workFd);
    const RunResult r = step();
    if (!r.ok) {
        std::fprintf(stderr, "kvqbench: a timed step failed\n");
        std::exit(1);
    }
    if (peak != nullptr)
        *peak = std::max(*peak, r.peakMiB);
    return r.seconds;
}

// Whether /dev/shm can hold the work: the payload about a dozen times over
// (tree, packages, archive, .deb, big file, machines) and the databases.
bool MemoryHasRoom(const Options& options)
{
    struct statvfs fs {};
    if (access("/dev/shm", W_OK) != 0 || statvfs("/dev/shm", &fs) != 0)
        return false;
    const double free = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    return free > (12.0 * options.megabytes + 256) * 1024 * 1024;
}

class Bench {
public:
    Bench(const Options& options, const std::string& work)
        : m_options(options), m_work(work), m_memory(InMemory(work)), m_dpkg(HaveDpkg()) {}

    int Run();

private:
    std::string Fresh(const std::string& what)
    {
        const std::string dir = m_work + "/" + what + std::to_string(m_counter++);
        RemoveTree(dir);
        fs::create_directories(dir);
        return dir;
    }
    static std::string Home(const std::string& machine) { return machine + "/drive_c/WINDOWS"; }

    // The peak memory counted is that of the bench package's installs, of
    // the small files' and of "extra" over the largest database.
    double Install(const std::string& machine, const std::string& package, const char* driveSize = nullptr,
                   double* peak = nullptr)
    {
        std::vector<std::string> args{"install", machine, package};
        if (driveSize != nullptr)
            args.emplace_back(driveSize);
        if (peak == nullptr && package != m_payload.extra)
            peak = &m_installPeak;
        return Timed([&] { return RunOp(args); }, peak);
    }
    std::string Installed(const std::string& package)
    {
        const std::string m = Fresh("m");
        Install(m, package);
        return m;
    }

    // Runs pairs of (ours, anchor); each lambda returns seconds. The pairs
    // given, then, when a step is short, as many more as make up
    // kShortStep per step of the pairs given (kMostPairs at most).
    void Pairs(Figure& f, const std::function<double()>& ours, const std::function<double()>& theirs,
               double oursScale = 1, double theirsScale = 1)
    {
        int pairs = m_options.pairs;
        for (int i = 0; i < pairs; ++i) {
            const double a = ours();
            const double b = theirs();
            f.ours.push_back(a * oursScale);
            f.theirs.push_back(b * theirsScale);
            f.ratios.push_back(b > 0 ? a * oursScale / (b * theirsScale) : 0);
            const double step = std::min(a, b);
            if (i + 1 == m_options.pairs && !m_options.shortRun && step > 0 && step < kShortStep)
                pairs = std::min(kMostPairs, static_cast<int>(m_options.pairs * kShortStep / step) + 1);
        }
        f.load = LoadAverage();
        std::fprintf(stderr, "  %-44s %-40s %.3f over %d pairs, load %.1f (install peak so far %.1f MiB)\n",
                     f.name.c_str(), f.anchor.c_str(), Median(f.ratios), pairs, f.load, m_installPeak);
        m_figures.push_back(f);
    }
    // A goal judged in memory only: on a disk the figures of the calls that
    // are not about the disk are shown.
    double Memory(double limit) const { return m_memory ? limit : 0; }

    void InstallFigures();
    void SmallFilesFigures();
    void UpgradeAndRemove();
    void Digests();
    void Databases();
    void DriveSize();
    void EndToEnd();
    std::string AdminTree();
    int Table() const;

    Options m_options;
    std::string m_work;
    Payload m_payload;
    std::vector<Figure> m_figures;
    const bool m_memory;
    const bool m_dpkg;         // dpkg can be run here: the figures judged against it
    std::string m_extraDeb;
    SampleDebs m_sampleDebs;
    double m_installPeak = 0;
    double m_smallPeak = 0;    // the install of the small files
    double m_manyPeak = 0;     // one more install at scaleLarge packages
    int m_counter = 0;
};

void Bench::InstallFigures()
{
    const std::string& pkg = m_payload.package1;
    auto ours = [&] {
        const std::string m = Fresh("m");
        const double s = Install(m, pkg);
        RemoveTree(m);
        return s;
    };
    auto extracted = [&](const std::function<RunResult(const std::string&)>& run) {
        const std::string out = Fresh("x");
        const double s = Timed([&] { return run(out); });
        RemoveTree(out);
        return s;
    };
    Figure extractor{"install", "minimal extractor (gzread 64 KiB, open/write/close)", Memory(1.2), {}, {}, {}};
    Pairs(extractor, ours, [&] {
        return extracted([&](const std::string& out) { return RunOp({"extract", m_payload.archive, out}); });
    });
    // tar never syncs: on a disk its files are counted once they are there.
    Figure tar{"install", m_memory ? "tar -xzf" : "tar -xzf + sync -f of the target", 0.9, {}, {}, {}};
    Pairs(tar, ours, [&] {
        return extracted([&](const std::string& out) {
            RunResult r = RunTool({"tar", "-xzf", m_payload.archive, "-C", out});
            if (r.ok && !m_memory) {
                const RunResult sync = RunTool({"sync", "-f", out});
                r.ok = sync.ok;
                r.seconds += sync.seconds;
            }
            return r;
        });
    });
    Figure floor{"install", "zlib floor (bare gzread)", 0, {}, {}, {}};
    Pairs(floor, ours, [&] { return Timed([&] { return RunOp({"floor", m_payload.archive}); }); });
    if (!m_dpkg)
        return;
    Figure dpkg{"install", "dpkg -i --force-all (empty admin tree)", 0, {}, {}, {}};
    Pairs(dpkg, ours, [&] {
        const std::string admin = AdminTree();
        const std::string root = Fresh("r");
        const double s = Timed([&] {
            return RunTool(Dpkg(admin, root, {"-i", m_payload.deb}), true);
        });
        RemoveTree(root);
        RemoveTree(admin);
        return s;
    });
}

// Many small files: the header and the per-file work weigh more than the
// bytes. The very many run fewer pairs (each step takes seconds).
void Bench::SmallFilesFigures()
{
    auto figures = [&](int files, double extractorGoal, bool withTar, int pairs) {
        SmallFiles small;
        if (MakeSmallFiles(m_work, m_payload.tree, files, small) != 0)
            std::exit(1);
        // The very many's peak is not the bench package's install peak.
        double manyPeak = 0;
        auto ours = [&] {
            const std::string m = Fresh("m");
            const double s = Install(m, small.package, nullptr, files == m_options.smallFiles ? &m_smallPeak : &manyPeak);
            RemoveTree(m);
            return s;
        };
        auto extracted = [&](const std::vector<std::string>& tool, bool op) {
            const std::string out = Fresh("x");
            std::vector<std::string> argv = tool;
            argv.push_back(out);
            const double s = Timed([&] {
                RunResult r = op ? RunOp(argv) : RunTool(argv);
                if (r.ok && !op && !m_memory) {
                    const RunResult sync = RunTool({"sync", "-f", out});
                    r.ok = sync.ok;
                    r.seconds += sync.seconds;
                }
                return r;
            });
            RemoveTree(out);
            return s;
        };
        const std::string name = "install of " + std::to_string(files) + " small files";
        const int saved = m_options.pairs;
        m_options.pairs = pairs;
        Figure extractor{name, "minimal extractor (gzread 64 KiB, open/write/close)", Memory(extractorGoal), {}, {}, {}};
        Pairs(extractor, ours, [&] { return extracted({"extract", small.archive}, true); });
        if (withTar) {
            Figure tar{name, m_memory ? "tar -xzf" : "tar -xzf + sync -f of the target", 0.9, {}, {}, {}};
            Pairs(tar, ours, [&] { return extracted({"tar", "-xzf", small.archive, "-C"}, false); });
        }
        m_options.pairs = saved;
        RemoveTree(small.package);
        RemoveTree(small.archive);
    };
    figures(m_options.smallFiles, 1.3, true, m_options.pairs);
    if (m_options.manySmallFiles > 0)
        figures(m_options.manySmallFiles, 1.5, false, std::max(3, m_options.pairs / 3));
}

std::string Bench::AdminTree()
{
    const std::string admin = Fresh("a");
    WriteEmptyAdmin(admin);
    return admin;
}

void Bench::UpgradeAndRemove()
{
    // An upgrade deletes every replaced file at its commit: on a disk the
    // anchor pays for the deletion of the old tree too.
    Figure upgrade{"upgrade replacing every file",
                   m_memory ? "fresh install" : "fresh install + rm -rf of the old tree", m_memory ? 1.3 : 1.15,
                   {}, {}, {}};
    Pairs(upgrade,
          [&] {
              const std::string m = Installed(m_payload.package1);
              const double s = Install(m, m_payload.package2);
              RemoveTree(m);
              return s;
          },
          [&] {
              const std::string old = m_memory ? std::string() : Installed(m_payload.package1);
              const std::string m = Fresh("m");
              double s = Install(m, m_payload.package2);
              if (!old.empty())
                  s += Timed([&] { return RunTool({"rm", "-rf", old + "/drive_c/Bench"}); });
              RemoveTree(m);
              if (!old.empty())
                  RemoveTree(old);
              return s;
          });
    Figure remove{"remove", "rm -rf", m_memory ? 2.5 : 1.3, {}, {}, {}};
    Pairs(remove,
          [&] {
              const std::string m = Installed(m_payload.package1);
              const double s = Timed([&] { return RunOp({"remove", m, kPackageName}); });
              RemoveTree(m);
              return s;
          },
          [&] {
              const std::string out = Fresh("x");
              MustRun({"tar", "-xzf", m_payload.archive, "-C", out});
              return Timed([&] { return RunTool({"rm", "-rf", out}); });
          });
}

void Bench::Digests()
{
    // The file on a drive of a machine of its own, as the program reads files.
    const std::string dm = Fresh("digest");
    const RunResult ours = RunOp({"digest", dm, m_payload.bigFile});
    const RunResult theirs = RunTool({"sha1sum", m_payload.bigFile});
    if (!ours.ok || !theirs.ok || ours.out.substr(ours.out.find('\n', ours.out.find('\n') + 1) + 1, 40) != theirs.out.substr(0, 40)) {
        std::fprintf(stderr, "kvqbench: the digests differ\n");
        std::exit(1);
    }
    Figure digest{"SHA-1 of a file", "sha1sum", Memory(1.1), {}, {}, {}};
    Pairs(digest, [&] { return Timed([&] { return RunOp({"digest", dm, m_payload.bigFile}); }); },
          [&] { return Timed([&] { return RunTool({"sha1sum", m_payload.bigFile}); }); });

    const std::string m = Installed(m_payload.package1);
    std::vector<std::string> sums{"sha1sum"};
    for (const auto& e : fs::recursive_directory_iterator(m + "/drive_c/Bench"))
        if (e.is_regular_file())
            sums.push_back(e.path().string());
    const RunResult list = RunTool(sums);
    const std::string listFile = m_work + "/sums.txt";
    std::ofstream(listFile) << list.out;
    Figure verify{"verify of all", "sha1sum -c", Memory(1.5), {}, {}, {}};
    Pairs(verify, [&] { return Timed([&] { return RunOp({"verify", m}); }); },
          [&] { return Timed([&] { return RunTool({"sha1sum", "-c", "--quiet", listFile}); }); });
    RemoveTree(m);
}

void Bench::Databases()
{
    // Machines whose database holds n packages; each install of "extra"
    // starts from the same database file.
    std::string largeMachine;
    auto machine = [&](int n) {
        const std::string m = Fresh("db");
        RunOp({"dbload", m});   // seeds the machine
        const std::string saved = m_work + "/db" + std::to_string(n) + ".txt";
        if (WriteDatabase(saved, n) != 0) {
            std::fprintf(stderr, "kvqbench: cannot write the database\n");
            std::exit(1);
        }
        return std::make_pair(m, saved);
    };
    auto installExtra = [&](const std::pair<std::string, std::string>& m) {
        CopyFile(m.second, Home(m.first) + "/kvqfpm.db");
        RemoveTree(m.first + "/drive_c/Extra");
        return Install(m.first, m_payload.extra, nullptr, m.first == largeMachine ? &m_manyPeak : nullptr);
    };
    const auto big = machine(m_options.database);
    Figure more{"one more install at " + std::to_string(m_options.database) + " packages",
                "a load of that database", Memory(1.6), {}, {}, {}};
    Pairs(more, [&] { return installExtra(big); },
          [&] {
              CopyFile(big.second, Home(big.first) + "/kvqfpm.db");
              return Timed([&] { return RunOp({"dbload", big.first}); });
          });
    const auto large = machine(m_options.scaleLarge);
    largeMachine = large.first;
    const auto small = machine(m_options.scaleSmall);
    Figure scale{"install time per package at " + std::to_string(m_options.scaleLarge),
                 "the same at " + std::to_string(m_options.scaleSmall), Memory(1.3), {}, {}, {}};
    Pairs(scale, [&] { return installExtra(large); }, [&] { return installExtra(small); },
          1.0 / m_options.scaleLarge, 1.0 / m_options.scaleSmall);

    // One more install and one remove at scaleLarge packages against dpkg
    // with as many installed (its admin tree copied afresh for each call),
    // or, where dpkg cannot be run, against a load of the database. These
    // steps take seconds: fewer pairs.
    const std::string many = std::to_string(m_options.scaleLarge) + " packages";
    auto removeExtra = [&] {
        CopyFile(large.second, Home(large.first) + "/kvqfpm.db");
        RemoveTree(large.first + "/drive_c/Extra");
        double unused = 0;
        Install(large.first, m_payload.extra, nullptr, &unused);
        return Timed([&] { return RunOp({"remove", large.first, "extra"}); });
    };
    const int saved = m_options.pairs;
    m_options.pairs = std::max(3, m_options.pairs / 3);
    if (m_dpkg) {
        const std::string full = Fresh("dpkgdb");
        if (WriteDpkgAdmin(full, m_options.scaleLarge) != 0)
            std::exit(1);
        auto dpkg = [&](bool remove) {
            const std::string admin = Fresh("a"), root = Fresh("r");
            MustRun({"cp", "-a", full + "/.", admin + "/"});
            if (remove)
                MustRun(Dpkg(admin, root, {"-i", m_extraDeb}));
            const double s = Timed([&] {
                return RunTool(Dpkg(admin, root, remove ? std::vector<std::string>{"-r", kExtraDeb}
                                                        : std::vector<std::string>{"-i", m_extraDeb}),
                               true);
            });
            RemoveTree(admin);
            RemoveTree(root);
            return s;
        };
        Figure more{"one more install at " + many, "dpkg -i with as many installed", 1.0, {}, {}, {}};
        Pairs(more, [&] { return installExtra(large); }, [&] { return dpkg(false); });
        Figure less{"remove at " + many, "dpkg -r with as many installed", 1.0, {}, {}, {}};
        Pairs(less, removeExtra, [&] { return dpkg(true); });
        RemoveTree(full);
    } else {
        auto load = [&] {
            CopyFile(large.second, Home(large.first) + "/kvqfpm.db");
            return Timed([&] { return RunOp({"dbload", large.first}); });
        };
        Figure more{"one more install at " + many, "a load of that database (no dpkg)", Memory(1.2), {}, {}, {}};
        Pairs(more, [&] { return installExtra(large); }, load);
        Figure less{"remove at " + many, "a load of that database (no dpkg)", Memory(1.2), {}, {}, {}};
        Pairs(less, removeExtra, load);
    }
    m_options.pairs = saved;
    for (const auto& m : {big, large, small})
        RemoveTree(m.first);
}

void Bench::DriveSize()
{
    auto upgrade = [&](const char* size) {
        const std::string m = Installed(m_payload.package1);
        const double s = Install(m, m_payload.package2, size);
        RemoveTree(m);
        return s;
    };
    Figure sized{"upgrade with a size for C: in machine.ini", "the same without one", 1.2, {}, {}, {}};
    Pairs(sized, [&] { return upgrade("1000000000000"); }, [&] { return upgrade(nullptr); });
}

// The real setup program on the built sample, timed from spawn to exit as
// its anchors are, in a machine whose layer has been seeded. The anchors
// are what its operator would compare it with: dpkg installing and purging
// the same packages, whose maintainer scripts make the service calls of
// the packages' steps with the same service program, in a machine of their
// own. Where dpkg cannot be run, one tar of the package streams and one
// rm -rf of the installed tree are shown instead, not judged.
void Bench::EndToEnd()
{
    auto seeded = [&] {
        const std::string m = Fresh("e");
        RunOp({"dbload", m});
        setenv("KVQ_MACHINE", m.c_str(), 1);
        return m;
    };
    auto staged = [&] {
        const std::string m = seeded();
        return std::make_pair(m, StageSample(m));
    };
    auto installed = [&](const std::pair<std::string, std::string>& m) {
        const double s = Timed([&] { return RunTool({"./setup.exe", "-s"}, false, m.second); });
        if (!fs::exists(SampleTarget(m.first) + "/qvxinstall.log")) {
            std::fprintf(stderr, "kvqbench: the sample's silent install failed in %s\n", m.first.c_str());
            std::exit(1);
        }
        return s;
    };
    auto setupInstall = [&] {
        const auto m = staged();
        const double s = installed(m);
        RemoveTree(m.first);
        return s;
    };
    std::string copy;   // the tree that rm -rf removes where dpkg cannot be run
    auto setupUninstall = [&] {
        const auto m = staged();
        installed(m);
        if (!m_dpkg) {
            copy = Fresh("x");
            MustRun({"cp", "-a", SampleTarget(m.first) + "/.", copy + "/"});
        }
        const double s = Timed([&] { return RunTool({"./setup.exe", "-s", "-r", "all", "-f"}, false, m.second); });
        if (fs::exists(SampleTarget(m.first) + "/kvquorvexd.exe")) {
            std::fprintf(stderr, "kvqbench: the sample's silent uninstall failed in %s\n", m.first.c_str());
            std::exit(1);
        }
        RemoveTree(m.first);
        return s;
    };
    if (!m_dpkg) {
        const std::string streams = m_work + "/sample-streams.tar.gz";
        if (WriteSampleStreams(streams) != 0)
            std::exit(1);
        Figure install{"setup -s of the sample", "tar -xzif of its package streams (no dpkg)", 0, {}, {}, {}};
        Pairs(install, setupInstall, [&] {
            const std::string out = Fresh("x");
            const double s = Timed([&] { return RunTool({"tar", "-xzif", streams, "-C", out}); });
            RemoveTree(out);
            return s;
        });
        Figure remove{"setup -s -r all -f of the sample", "rm -rf of the installed tree (no dpkg)", 0, {}, {}, {}};
        Pairs(remove, setupUninstall, [&] { return Timed([&] { return RunTool({"rm", "-rf", copy}); }); });
        return;
    }
    // dpkg's side: an empty admin tree, an empty instdir and the service's
    // machine, seeded as the setup's is; the service's log shows that the
    // scripts ran.
    struct DpkgSide {
        std::string machine, admin, root;
    };
    auto fresh = [&] { return DpkgSide{seeded(), AdminTree(), Fresh("r")}; };
    auto dpkgInstall = [&](const DpkgSide& d) {
        std::vector<std::string> args{"-i"};
        args.insert(args.end(), m_sampleDebs.files.begin(), m_sampleDebs.files.end());
        return RunTool(Dpkg(d.admin, d.root, args), true);
    };
    auto serviceCalled = [&](const DpkgSide& d, const char* call) {
        std::ifstream log(d.machine + "/kvquorvexd.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        if (text.find(call) == std::string::npos) {
            std::fprintf(stderr, "kvqbench: dpkg's scripts made no %s call in %s\n", call, d.machine.c_str());
            std::exit(1);
        }
    };
    auto done = [&](const DpkgSide& d) {
        for (const std::string& dir : {d.machine, d.admin, d.root})
            RemoveTree(dir);
    };
    Figure install{"setup -s of the sample", "dpkg -i of its packages, same service calls", 0.5, {}, {}, {}};
    Pairs(install, setupInstall, [&] {
        const DpkgSide d = fresh();
        const double s = Timed([&] { return dpkgInstall(d); });
        serviceCalled(d, "-start");
        done(d);
        return s;
    });
    Figure remove{"setup -s -r all -f of the sample", "dpkg --purge of its packages, same service calls", 1.0,
                  {}, {}, {}};
    Pairs(remove, setupUninstall, [&] {
        const DpkgSide d = fresh();
        if (!dpkgInstall(d).ok) {
            std::fprintf(stderr, "kvqbench: dpkg cannot install the sample's packages\n");
            std::exit(1);
        }
        std::vector<std::string> args{"--purge"};
        args.insert(args.end(), m_sampleDebs.names.begin(), m_sampleDebs.names.end());
        const double s = Timed([&] { return RunTool(Dpkg(d.admin, d.root, args), true); });
        serviceCalled(d, "-remove");
        done(d);
        return s;
    });
}

int Bench::Table() const
{
    bool failed = false;
    std::printf("\n%-46s %-50s %9s %9s %6s %5s %5s %7s %s\n", "figure", "anchor", "ours s", "anchor s", "ratio",
                "pairs", "load", "goal", "");
    auto line = [&](const std::string& name, const std::string& anchor, const std::string& a, const std::string& b,
                    const std::string& ratio, const std::string& pairs, const std::string& load, double limit,
                    bool pass) {
        char goal[16] = "";
        if (limit > 0)
            std::snprintf(goal, sizeof goal, "<= %.2f", limit);
        const char* mark = limit <= 0 ? "" : m_options.shortRun ? "(not judged)" : pass ? "pass" : "FAIL";
        std::printf("%-46s %-50s %9s %9s %6s %5s %5s %7s %s\n", name.c_str(), anchor.c_str(), a.c_str(), b.c_str(),
                    ratio.c_str(), pairs.c_str(), load.c_str(), goal, mark);
        if (limit > 0 && !pass)
            failed = true;
    };
    char a[32], b[32], r[32], n[16], l[16];
    for (const Figure& f : m_figures) {
        const double ratio = Median(f.ratios);
        std::snprintf(a, sizeof a, "%.4g", Median(f.ours));
        std::snprintf(b, sizeof b, "%.4g", Median(f.theirs));
        std::snprintf(r, sizeof r, "%.3f", ratio);
        std::snprintf(n, sizeof n, "%zu", f.ratios.size());
        std::snprintf(l, sizeof l, "%.1f", f.load);
        line(f.name, f.anchor, a, b, r, n, l, f.limit, ratio <= f.limit);
    }
    struct Peak {
        std::string name;
        double mib;
        double limit;
    };
    const Peak peaks[] = {
        {"install peak memory", m_installPeak, 32},
        {"install of " + std::to_string(m_options.smallFiles) + " small files, peak memory", m_smallPeak, 64},
        {"one more install at " + std::to_string(m_options.scaleLarge) + " packages, peak memory", m_manyPeak, 96},
    };
    for (const Peak& p : peaks) {
        char goal[16];
        std::snprintf(a, sizeof a, "%.1f MiB", p.mib);
        std::snprintf(goal, sizeof goal, "<= %.0f MiB", p.limit);
        std::printf("%-46s %-50s %9s %9s %6s %5s %5s %7s %s\n", p.name.c_str(), "", a, "", "", "", "", goal,
                    m_options.shortRun ? "(not judged)" : p.mib <= p.limit ? "pass" : "FAIL");
        if (p.mib > p.limit)
            failed = true;
    }
    return failed && !m_options.shortRun ? 1 : 0;
}

int Bench::Run()
{
    std::fprintf(stderr, "kvqbench: making the payload (%d files, about %d MB)\n", m_options.files,
                 m_options.megabytes);
    if (MakePayload(m_work, m_options.files, static_cast<uint64_t>(m_options.megabytes) << 20, m_payload) != 0)
        return 1;
    if (m_dpkg) {
        m_payload.deb = m_work + "/bench.deb";
        m_extraDeb = m_work + "/extra.deb";
        if (BuildPayloadDeb(m_work, m_payload.tree, m_payload.deb) != 0 || BuildExtraDeb(m_work, m_extraDeb) != 0 ||
            BuildSampleDebs(m_work, m_sampleDebs) != 0)
            return 1;
    } else {
        std::fprintf(stderr, "kvqbench: dpkg cannot be run here: the figures against it are judged against "
                             "other anchors, as each one says\n");
    }
    const double startLoad = LoadAverage();
    std::fprintf(stderr, "kvqbench: %d files, %.1f MB (median file %.1f KB) %s; at least %d pairs per figure; load %.1f\n",
                 m_payload.files, static_cast<double>(m_payload.bytes) / (1 << 20), m_payload.medianBytes / 1024.0,
                 m_memory ? "in memory" : "on a disk", m_options.pairs, startLoad);
    // --only runs some groups alone, to look at one figure while working.
    const std::pair<const char*, void (Bench::*)()> groups[] = {
        {"install", &Bench::InstallFigures}, {"small", &Bench::SmallFilesFigures},
        {"upgrade", &Bench::UpgradeAndRemove}, {"e2e", &Bench::EndToEnd},
        {"digest", &Bench::Digests},         {"db", &Bench::Databases},
        {"drive", &Bench::DriveSize},
    };
    const std::string only = "," + m_options.only + ",";
    for (const auto& group : groups)
        if (m_options.only.empty() || only.find("," + std::string(group.first) + ",") != std::string::npos)
            (this->*group.second)();
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("payload: %d files, %.1f MB, median file %.1f KB, in %s (%s); at least %d pairs per figure; nproc %ld; "
                "load average %.1f at the start, %.2f %.2f %.2f at the end\n",
                m_payload.files, static_cast<double>(m_payload.bytes) / (1 << 20), m_payload.medianBytes / 1024.0,
                m_options.dir.c_str(), m_memory ? "memory" : "disk", m_options.pairs, sysconf(_SC_NPROCESSORS_ONLN),
                startLoad, load[0], load[1], load[2]);
    return Table();
}

} // namespace

// Makes the payload (files of about megabytes in all: the full run's 2000
// and 100 profile the bench package's own calls as the run makes them), the
// small files' package and a database of many packages in dir and prints
// where they are.
int Stage(const std::string& dir, int smallFiles, int packages, int files, int megabytes)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    Payload payload;
    SmallFiles small;
    const std::string database = dir + "/db" + std::to_string(packages) + ".txt";
    if (MakePayload(dir, files, static_cast<uint64_t>(megabytes) << 20, payload) != 0 || MakeSmallFiles(dir, payload.tree, smallFiles, small) != 0 ||
        WriteDatabase(database, packages) != 0)
        return 1;
    std::printf("extra %s\nsmall %s\nsmall-archive %s\ndatabase %s\n", payload.extra.c_str(), small.package.c_str(),
                small.archive.c_str(), database.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "op") == 0)
        return RunChildOp(argc - 2, argv + 2);
    if (argc > 2 && std::strcmp(argv[1], "stage") == 0)
        return Stage(argv[2], argc > 3 ? std::atoi(argv[3]) : 20000, argc > 4 ? std::atoi(argv[4]) : 20000,
                     argc > 5 ? std::atoi(argv[5]) : 200, argc > 6 ? std::atoi(argv[6]) : 10);
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--short") {
            options.shortRun = true;
            options.files = 200;
            options.megabytes = 10;
            options.pairs = 3;
            options.database = 500;
            options.scaleSmall = 100;
            options.scaleLarge = 2000;
            options.smallFiles = 500;
            options.manySmallFiles = 0;
        } else if (a == "--files" && value) {
            options.files = std::atoi(argv[++i]);
        } else if (a == "--megabytes" && value) {
            options.megabytes = std::atoi(argv[++i]);
        } else if (a == "--small-files" && value) {
            options.smallFiles = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--many-small-files" && value) {
            options.manySmallFiles = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--dir" && value) {
            options.dir = argv[++i];
        } else if (a == "--only" && value) {
            options.only = argv[++i];
        } else if (a == "--pairs" && value) {
            options.pairs = std::max(3, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: kvqbench [--short] [--files N] [--megabytes M] [--pairs P] [--dir DIR]\n"
                                 "                [--small-files N] [--many-small-files N]\n"
                                 "                [--only install,small,upgrade,e2e,digest,db,drive]\n");
            return 2;
        }
    }
    if (options.dir.empty())
        options.dir = MemoryHasRoom(options) ? "/dev/shm" : "/tmp";
    std::string pattern = options.dir + "/kvqbench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("kvqbench: mkdtemp");
        return 1;
    }
    g_workFd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Bench bench(options, pattern);
    const int rc = bench.Run();
    RemoveTree(pattern);
    return rc;
}
