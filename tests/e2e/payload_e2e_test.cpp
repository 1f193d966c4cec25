// A silent install whose last package, the plug-in, has a payload damaged
// the ways a transfer or another packer damages one: the gzip trailer cut or
// wrong, the compressed data changed, the stream cut, and the same behind
// data after the tar's end blocks, where a reader that stops at those blocks
// never reaches the trailer. A damaged payload never installs: the run ends
// rolled back, its log names the package and the damage, and the package
// manager's log names the package file. The same holds for a bundle that
// carries the plug-in package, its own payload damaged. A payload the
// package manager cannot install (a path too long, an entry too large, what
// it does not read) or one at odds with its header is refused the same way,
// with the cause in both logs.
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
#include "tarwriter.h"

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

fpmpack::PayloadFile PluginFile(const std::string& name, const std::string& data = "x", char type = '0')
{
    fpmpack::PayloadFile file;
    file.name = name;
    file.data = data;
    file.type = type;
    file.statMode = type == '5' ? 040755 : 0100644;
    return file;
}

// A base-256 size field (GNU tar's form for sizes octal cannot hold).
std::string Base256(uint64_t size)
{
    std::string field(12, '\0');
    field[0] = static_cast<char>(0x80);
    for (int i = 11; i > 0; --i, size >>= 8)
        field[static_cast<size_t>(i)] = static_cast<char>(size & 0xff);
    return field;
}

fpmpack::TarItem SizedItem(const std::string& name, const std::string& sizeField)
{
    fpmpack::TarItem item;
    item.name = name;
    item.sizeField = sizeField;
    return item;
}

struct RefusalCase {
    const char* name;
    std::vector<fpmpack::PayloadFile> listed;   // in the header (and, but for raw, in the payload)
    std::vector<fpmpack::PayloadFile> carried;  // in the payload only
    std::vector<fpmpack::TarItem> raw;          // written as they are after those, before the end blocks
    const char* result;                         // the package manager's message
    std::string logged;                         // the package manager's log says
    std::string root = "";                      // the header's "InstallRoot", when not the sample's
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kLongName = "plugins/" + std::string(240, 'n') + ".txt";
const std::string kLinkTarget = std::string(150, 't');

fpmpack::TarItem LongLink()
{
    fpmpack::TarItem item;
    item.name = "././@LongLink";
    item.type = 'K';
    item.data = kLinkTarget + '\0';
    return item;
}

const RefusalCase kRefusals[] = {
    {"longpath", {PluginFile(kLongName)}, {}, {}, "SID_FPM_ERR_UNSUPPORTED",
     "\\" + kLongName + " is longer than 259 characters, the most a path may have\n"},
    {"longlink", {PluginFile("plugins/link", "", '2')}, {}, {LongLink()}, "SID_FPM_ERR_UNSUPPORTED",
     "Refused the payload of packages\\qvxreports.fpm: GNU long link name ././@LongLink"},
    {"octal8gib", {PluginFile("plugins/big.bin", "")}, {}, {SizedItem("plugins/big.bin", "100000000000")},
     "SID_FPM_ERR_UNSUPPORTED",
     "Refused the payload of packages\\qvxreports.fpm: entry plugins/big.bin holds 8589934592 bytes; an entry may "
     "hold at most 2147482624\n"},
    {"base256", {PluginFile("plugins/big.bin", "")}, {}, {SizedItem("plugins/big.bin", Base256(9ull << 30))},
     "SID_FPM_ERR_UNSUPPORTED", "entry plugins/big.bin holds 9663676416 bytes; an entry may hold at most 2147482624\n"},
    {"2gib", {PluginFile("plugins/big.bin", "")}, {}, {SizedItem("plugins/big.bin", "20000000000")},
     "SID_FPM_ERR_UNSUPPORTED", "entry plugins/big.bin holds 2147483648 bytes"},
    {"archivepast2gib", {PluginFile("plugins/big.bin", "")}, {}, {SizedItem("plugins/big.bin", "17777776000")},
     "SID_FPM_ERR_UNSUPPORTED", "entry plugins/big.bin ends past 2147483647 bytes into the archive"},
    {"filethendirectory", {PluginFile("plugins/same", "a file"), PluginFile("plugins/same/", "", '5')}, {}, {},
     "SID_FPM_ERR_CORRUPT", "Package qvxreports lists C:\\Program Files\\KV Quorvane\\plugins\\same twice\n"},
    {"unlisted", {}, {PluginFile("plugins/extra.txt")}, {}, "SID_FPM_ERR_CORRUPT",
     "Payload entry plugins/extra.txt of packages\\qvxreports.fpm is not listed in the package's header\n"},
    // The machine has no network shares; the root never becomes C:\server.
    {"uncroot", {}, {}, {}, "SID_FPM_ERR_UNSUPPORTED",
     "Refused the install root \\\\server\\share\\kv of package qvxreports: a network path",
     "\\\\server\\share\\kv"},
    {"uncrootforward", {}, {}, {}, "SID_FPM_ERR_UNSUPPORTED",
     "Refused the install root //server/share of package qvxreports: a network path", "//server/share"},
};

class RefusedPayload : public FaultRun, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedPayload, IsRefusedForItsCause)
{
    const RefusalCase& c = GetParam();
    fpmpack::PackageBuilder header = ReportsBuilder("6.5", "", c.root);
    fpmpack::PackageBuilder payload = ReportsBuilder("6.5", "");
    for (const fpmpack::PayloadFile& file : c.listed) {
        header.Add(file);
        if (c.raw.empty())
            payload.Add(file);
    }
    for (const fpmpack::PayloadFile& file : c.carried)
        payload.Add(file);
    const Parts head = PartsOf(header);
    const Parts body = PartsOf(payload);
    // The payload's archive without its two end blocks, the raw items, the
    // end blocks again.
    fpmpack::TarWriter raw;
    for (const fpmpack::TarItem& item : c.raw)
        ASSERT_EQ(raw.Add(item), 0) << c.name;
    std::string gzip;
    ASSERT_EQ(fpmpack::GzipCompress(body.tar.substr(0, body.tar.size() - 1024) + raw.Finish(), gzip), 0);

    const auto before = State();
    References(Keep(), before);
    Put(kReports, head.header + gzip);
    const Outcome out = RunSetup({"-s"});
    ASSERT_TRUE(out.exited) << c.name;
    const Ending ending = Judge(out, before, false, c.name);
    EXPECT_EQ(ending, Ending::RolledBack) << EndingName(ending);
    EXPECT_EQ(InstalledSorted(), "");
    const std::string line = "\nInstall failed;qvxreports;" + ResultText(c.result) + "\n";
    EXPECT_NE(out.log.find(line), std::string::npos) << out.log;
    const std::string fpmLog = ReadFile("C:\\WINDOWS\\kvqfpm.log");
    EXPECT_NE(fpmLog.find(c.logged), std::string::npos) << fpmLog;
    EXPECT_EQ(fpmLog.find("FPM_ERR_INTERNAL"), std::string::npos) << fpmLog;
    EXPECT_FALSE(Exists("C:\\server"));
}

INSTANTIATE_TEST_SUITE_P(Payloads, RefusedPayload, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
