#include "benchpayload.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <vector>

#include "benchrun.h"
#include "packagebuilder.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

struct Candidate {
    std::string path;
    uint64_t size;
    size_t order;
};

// Regular files of the system's program, library and text directories,
// between 1 KiB and 4 MiB, in an order that mixes them.
std::vector<Candidate> Candidates()
{
    std::vector<Candidate> out;
    for (const char* top : {"/usr/bin", "/usr/sbin", "/usr/lib", "/usr/include", "/usr/share"}) {
        std::error_code ec;
        fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            struct stat st;
            const std::string p = it->path().string();
            if (lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0444) != 0444)
                continue;
            if (st.st_size < 1024 || st.st_size > 4 * 1024 * 1024)
                continue;
            out.push_back({p, static_cast<uint64_t>(st.st_size), std::hash<std::string>()(p)});
        }
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return a.order != b.order ? a.order < b.order : a.path < b.path;
    });
    return out;
}

int WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
    f.close();
    return f ? 0 : -1;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "kvqbench: %s\n", message.c_str());
    return -1;
}

// Picks files so that the count and the total come out near the targets.
int CopyPayload(const std::string& tree, int files, uint64_t bytes, Payload& out)
{
    const std::vector<Candidate> all = Candidates();
    std::string bigData;
    int taken = 0;
    uint64_t total = 0;
    for (const Candidate& c : all) {
        if (taken == files)
            break;
        const uint64_t left = bytes > total ? bytes - total : 0;
        const uint64_t share = left / static_cast<uint64_t>(files - taken);
        if (c.size > 4 * share + 1024 || 4 * c.size < share)
            continue;
        const std::string dir = tree + "/d" + std::to_string(taken % 20);
        fs::create_directories(dir);
        const std::string target = dir + "/" + std::to_string(taken) + "-" + fs::path(c.path).filename().string();
        std::error_code ec;
        if (!fs::copy_file(c.path, target, ec))
            continue;
        fs::permissions(target, (c.order & 1) ? fs::perms(0755) : fs::perms(0644), ec);
        ++taken;
        total += c.size;
    }
    if (taken < files)
        return Fail("not enough system files for the payload");
    out.files = taken;
    out.bytes = total;
    return 0;
}

int BuildPackages(const std::string& work, Payload& out)
{
    fpmpack::PackageBuilder builder;
    std::string error;
    if (builder.AddTree(out.tree, false, error) != 0)
        return Fail(error);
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

int BuildDeb(const std::string& work, Payload& out)
{
    const std::string stage = work + "/debstage";
    fs::create_directories(stage + "/DEBIAN");
    fs::create_directories(stage + "/opt");
    MustRun({"cp", "-a", out.tree, stage + "/opt/bench"});
    if (WriteText(stage + "/DEBIAN/control",
                  "Package: kvq-bench\nVersion: 1.0\nArchitecture: all\nMaintainer: Bench <bench@invalid>\n"
                  "Description: the bench payload\n") != 0)
        return Fail("cannot write the control file");
    MustRun({"dpkg-deb", "--root-owner-group", "-Zgzip", "-z6", "--build", stage, out.deb});
    RemoveTree(stage);
    return 0;
}

int BuildBigFile(Payload& out)
{
    std::ofstream big(out.bigFile, std::ios::binary);
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(out.tree))
        if (e.is_regular_file())
            paths.push_back(e.path().string());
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
    out.deb = work + "/bench.deb";
    out.bigFile = work + "/big.bin";
    out.extra = work + "/extra.fpm";
    if (CopyPayload(out.tree, files, bytes, out) != 0 || BuildPackages(work, out) != 0 ||
        BuildDeb(work, out) != 0 || BuildBigFile(out) != 0)
        return -1;
    return 0;
}

int WriteDatabase(const std::string& path, int packages)
{
    std::string text = "<FPMHeaderSet>\n";
    char sum[41];
    for (int i = 0; i < packages; ++i) {
        const std::string name = "pkg" + std::to_string(i);
        const std::string root = "C:\\Pkgs\\" + name;
        text += "\t<FPMHeader>\n";
        text += "\t\t<Name>\n\t\t\t" + name + "\n\t\t</Name>\n";
        text += "\t\t<Version>\n\t\t\t1.0." + std::to_string(i) + "\n\t\t</Version>\n";
        text += "\t\t<InstallRoot>\n\t\t\t" + root + "\n\t\t</InstallRoot>\n";
        text += "\t\t<Description>\n\t\t\tPackage number " + std::to_string(i) + "\n\t\t</Description>\n";
        text += "\t\t<Files>\n";
        for (int k = 0; k < 4; ++k) {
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
