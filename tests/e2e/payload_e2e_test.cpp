// A silent install whose last package, the plug-in, has a payload damaged
// the ways a transfer or another packer damages one: the gzip trailer cut or
// wrong, the compressed data changed, the stream cut, and the same behind
// data after the tar's end blocks, where a reader that stops at those blocks
// never reaches the trailer. A damaged payload never installs: the run ends
// rolled back, its log names the package and the damage, and the package
// manager's log names the package file. The same holds for a bundle that
// carries the plug-in package, its own payload damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "faultrun.h"
#include "gzip.h"
#include "packagebuilder.h"
#include "reportspackage.h"

namespace {

constexpr const char* kReports = "C:\\dist\\packages\\qvxreports.fpm";

// The plug-in package as header text and payload; tar is the archive inside.
struct Parts {
    std::string header;
    std::string gzip;
    std::string tar;
};

Parts PartsOf(const fpmpack::PackageBuilder& builder)
{
    Parts parts;
    std::string error;
    EXPECT_EQ(builder.BuildHeader(parts.header, error), 0) << error;
    EXPECT_EQ(builder.BuildPayload(parts.gzip, error), 0) << error;
    EXPECT_EQ(fpmpack::GzipDecompress(parts.gzip, parts.tar), 0);
    return parts;
}

Parts ReportsParts()
{
    return PartsOf(ReportsBuilder("6.5", ""));
}

// A bundle whose one member is the plug-in package, whole.
Parts BundleParts()
{
    const Parts reports = ReportsParts();
    fpmpack::PackageBuilder bundle;
    bundle.SetBundle(true);
    fpmpack::PayloadFile member;
    member.name = "qvxreports.fpm";
    member.data = reports.header + reports.gzip;
    bundle.Add(member);
    return PartsOf(bundle);
}

// The archive and 2 MiB of zero bytes after its end blocks in one stream,
// as a packer with a large blocking factor writes it.
std::string Padded(const Parts& parts)
{
    std::string gzip;
    EXPECT_EQ(fpmpack::GzipCompress(parts.tar + std::string(2 << 20, '\0'), gzip), 0);
    return gzip;
}

std::string Flip(std::string bytes, size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

std::string Cut(const std::string& bytes, size_t drop)
{
    return bytes.substr(0, bytes.size() - drop);
}

struct DamageCase {
    const char* name;
    std::function<std::string(const Parts&)> payload;
    bool installs;
};

struct PayloadCase {
    DamageCase damage;
    bool bundle;
};

void PrintTo(const PayloadCase& c, std::ostream* os)
{
    *os << c.damage.name << (c.bundle ? " in a bundle" : "");
}

// The gzip trailer: CRC-32, then the length, 4 bytes each.
constexpr size_t kCrcFromEnd = 8;
constexpr size_t kLengthFromEnd = 4;

const DamageCase kDamages[] = {
    {"whole", [](const Parts& p) { return p.gzip; }, true},
    {"padded", [](const Parts& p) { return Padded(p); }, true},
    {"notrailer", [](const Parts& p) { return Cut(p.gzip, 8); }, false},
    {"halftrailer", [](const Parts& p) { return Cut(p.gzip, 4); }, false},
    {"changedbyte", [](const Parts& p) { return Flip(p.gzip, p.gzip.size() / 2); }, false},
    {"wrongcrc", [](const Parts& p) { return Flip(p.gzip, p.gzip.size() - kCrcFromEnd); }, false},
    {"cuthalf", [](const Parts& p) { return p.gzip.substr(0, p.gzip.size() / 2); }, false},
    {"paddednotrailer", [](const Parts& p) { return Cut(Padded(p), 8); }, false},
    {"paddedwrongcrc", [](const Parts& p) { const std::string g = Padded(p); return Flip(g, g.size() - kCrcFromEnd); },
     false},
    {"paddedwronglength",
     [](const Parts& p) { const std::string g = Padded(p); return Flip(g, g.size() - kLengthFromEnd); }, false},
    // Cut inside the compressed zero bytes, well past the archive's end.
    {"paddedcutinpadding", [](const Parts& p) { return Cut(Padded(p), 500); }, false},
};

std::vector<PayloadCase> AllCases()
{
    std::vector<PayloadCase> cases;
    for (bool bundle : {false, true})
        for (const DamageCase& damage : kDamages)
            cases.push_back({damage, bundle});
    return cases;
}

class DamagedPayload : public FaultRun, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(DamagedPayload, NeverInstalls)
{
    const DamageCase& c = GetParam().damage;
    const bool bundle = GetParam().bundle;
    const Parts parts = bundle ? BundleParts() : ReportsParts();
    const auto before = State();
    References(Keep(), before);
    Put(kReports, parts.header + c.payload(parts));
    const Outcome out = RunSetup({"-s"});
    ASSERT_TRUE(out.exited) << c.name;
    const Ending ending = Judge(out, before, false, c.name);
    const std::string fpmLog = ReadFile("C:\\WINDOWS\\kvqfpm.log");
    if (c.installs) {
        EXPECT_TRUE(out.success) << out.log;
        EXPECT_EQ(fpmLog.find("Damaged payload"), std::string::npos) << fpmLog;
        return;
    }
    EXPECT_EQ(ending, Ending::RolledBack) << EndingName(ending);
    EXPECT_EQ(InstalledSorted(), "");
    // A bundle is named by its file: its members are not known yet.
    const std::string line = std::string("\nInstall failed;") + (bundle ? "packages\\qvxreports.fpm" : "qvxreports")
        + ";" + ResultText("SID_FPM_ERR_CORRUPT") + "\n";
    EXPECT_NE(out.log.find(line), std::string::npos) << out.log;
    EXPECT_TRUE(EndsWith(out.log, ResultText("SID_INSTALL_ERR_FPM") + "\n")) << out.log;
    EXPECT_NE(fpmLog.find("Damaged payload in packages\\qvxreports.fpm: "), std::string::npos) << fpmLog;
}

INSTANTIATE_TEST_SUITE_P(Payloads, DamagedPayload, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(info.param.damage.name) + (info.param.bundle ? "_bundle" : "");
});

} // namespace
