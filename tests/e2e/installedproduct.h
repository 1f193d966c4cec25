// A machine on which the product is installed as an install leaves it: the
// packages (the service stand-in in one) installed with the package manager
// into "C:\Program Files\KV Quorvane", QVXROOT and MSVCRTROOT set, the
// target's install.ini and VERSION, the files that no package owns, and the
// service registered and started (its log then cleared). The distribution in
// C:\dist\ holds setup.exe and the test string file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fpmapi.h"
#include "packageinstall.h"
#include "setupfixture.h"
#include "servicestate.h"

// The packages, as bits: qvxcore holds the service and needs qvxlib; qvxdocs
// goes with qvxcore; othertool also needs qvxlib; qvxreports is a plug-in that
// needs qvxcore.
enum ProductPackage : unsigned { kLib = 1, kCore = 2, kDocs = 4, kOther = 8, kReports = 16 };
constexpr unsigned kProduct = kLib | kCore | kDocs;

// What an uninstall asks of the service: stopped and unregistered, and
// registered and started again when it removed nothing.
constexpr const char* kStopped =
    "-stop C:\\Program Files\\KV Quorvane\n"
    "-remove C:\\Program Files\\KV Quorvane\n";
constexpr const char* kRestarted =
    "-stop C:\\Program Files\\KV Quorvane\n"
    "-remove C:\\Program Files\\KV Quorvane\n"
    "-install C:\\Program Files\\KV Quorvane\n"
    "-start C:\\Program Files\\KV Quorvane\n";

class InstalledProduct : public SetupRun {
protected:
    static constexpr const char* kTarget = "C:\\Program Files\\KV Quorvane";
    static constexpr const char* kCommon = "C:\\Program Files\\KV Common Files";
    // What the install leaves that no package owns, and uninstall_files names.
    static constexpr const char* kLeftovers = "qvx/httpd.ini;qvx/upgrade/;system/system32/KV Quorvane.url";

    void SetUp() override
    {
        SetupRun::SetUp();
        StageTestStrings();
        SetValue("QVXROOT", kTarget);
        SetValue("MSVCRTROOT", kCommon);
    }

    void SetValue(const char* name, const char* value)
    {
        CcString text(value);
        ASSERT_EQ(FPM::SetRegistryValue(name, &text), 0) << name;
    }

    // The product's packages lie below the target, each with its own
    // directory entries, so that a removal leaves no empty directory.
    static std::vector<PackageDef> Packages(unsigned which)
    {
        std::vector<PackageDef> defs;
        auto add = [&defs](const char* name, const char* version, const char* dir, const char* file,
                           const std::string& extra) {
            defs.emplace_back(name, version, PackageDef::Files{}, extra, "%QVXROOT%");
            // The directory before its file: a removal walks back from the end.
            fpmpack::PayloadFile entry;
            entry.name = std::string(dir) + file;
            entry.data = name;
            defs.back().entries.push_back(DirectoryEntry(dir));
            defs.back().entries.push_back(entry);
        };
        if (which & kLib)
            add("qvxlib", "1.0", "lib/", "libqvx.txt", "");
        if (which & kCore) {
            add("qvxcore", "6.5", "conf/", "httpd.conf", Needs({"qvxlib"}));
            defs.back().entries.push_back(ServiceStandIn());
        }
        if (which & kDocs)
            add("qvxdocs", "6.5", "docs/", "index.txt", Needs({"qvxcore"}, true));
        if (which & kReports)
            add("qvxreports", "1.0", "plugins/", "report.txt", "<Selectable/>" + Needs({"qvxcore"}));
        if (which & kOther)
            defs.emplace_back("othertool", "1.0", PackageDef::Files{{"tool.txt", "tool"}}, Needs({"qvxlib"}),
                              "C:\\Tools");
        return defs;
    }

    // flagged: the target directory held items before the install.
    void Install(unsigned which, const std::string& uninstallFiles = kLeftovers, bool flagged = false)
    {
        ASSERT_EQ(InstallPackages(Packages(which)), 0);
        const std::string target = kTarget;
        ASSERT_TRUE(PutFile((target + "\\install.ini").c_str(),
                            "[qvx]\nuninstall_files=" + uninstallFiles
                                + "\nuninstall_packages=qvxcore\nversion=6.5\n"
                                + (flagged ? "targetdir=flagged\n" : "")));
        ASSERT_TRUE(PutFile((target + "\\VERSION").c_str(), "[version]\ncurrent=6.5\nmajor=6\nminor=5\n"));
        ASSERT_TRUE(PutFile((target + "\\httpd.ini").c_str(), "[httpd settings]\nPortNumber=8000\n"));
        ASSERT_EQ(plat::MakeDir((target + "\\upgrade").c_str()), 0);
        ASSERT_TRUE(PutFile((target + "\\upgrade\\upgrade.ini").c_str(), "[upgrade]\nversion=6.1\n"));
        ASSERT_TRUE(PutFile("C:\\WINDOWS\\system32\\KV Quorvane.url", "[InternetShortcut]\nURL=http://h:8000/\n"));
        ASSERT_EQ(plat::MakeDir(kCommon), 0);
        ASSERT_TRUE(PutFile((std::string(kCommon) + "\\replace.dll").c_str(), "r"));
        ASSERT_TRUE(PutFile((std::string(kCommon) + "\\msvcrt.dll").c_str(), "m"));
        for (const char* serviceSwitch : {"-install", "-start"}) {
            plat::RunOptions options;
            options.workDir = kTarget;
            plat::RunResult result;
            ASSERT_EQ(plat::RunProcess({".\\kvquorvexd.exe", serviceSwitch}, options, &result), 0);
            ASSERT_EQ(result.exitCode, 0) << serviceSwitch;
        }
        ASSERT_EQ(std::remove(StandInLog().c_str()), 0);
    }

    std::string StandInLog() const { return machine_.Root() + "/" + kvquorvexd::kLogName; }
    // What setup asked of the service, "<missing>" when nothing.
    std::string ServiceCalls() { return GetHostFile(StandInLog()); }
    static std::string ServiceState() { return kvquorvexd::StateName(kvquorvexd::ReadState()); }
    static std::string Value(const char* name)
    {
        CcString value;
        return FPM::GetRegistryValue(name, &value) == 0 ? value.GetBuffer() : "<absent>";
    }
    // The entries of the target directory, sorted, "/" after directories.
    std::vector<std::string> TargetEntries()
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(machine_.Host(kTarget), error))
            names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }
};
