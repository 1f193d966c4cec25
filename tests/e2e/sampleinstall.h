// A fresh machine with the built sample distribution in C:\dist (its
// packages at 6.5, the old ones at 6.0) and what tests need to judge an install run: the
// install log in the target or in the temporary directory, the values of the
// package manager, the service stand-in's calls, and a snapshot of the
// machine to show that a run changed nothing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fpmapi.h"
#include "machinefile.h"
#include "servicestate.h"
#include "setupfixture.h"

class SampleInstall : public SetupRun {
protected:
    static constexpr const char* kTarget = "C:\\Program Files\\KV Quorvane";
    static constexpr const char* kCommon = "C:\\Program Files\\KV Common Files";
    static constexpr const char* kSuccess = "KV Quorvane was installed successfully.\n";
    // What the install leaves in the registry and the start menu.
    static constexpr const char* kProductKey = "SOFTWARE\\Tallmerrow\\KV Quorvane";
    static constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    static constexpr const char* kGroup = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\KV Quorvane";
    static constexpr const char* kUrlFile = "C:\\WINDOWS\\system32\\KV Quorvane.url";

    // What an uninstall from the target leaves for the restart: the setup
    // files, each once, then the target itself, each with an empty new name.
    static std::vector<std::string> PendingSetupFiles()
    {
        const std::string prefix = std::string("\\??\\") + kTarget;
        std::vector<std::string> items;
        for (const char* name : {"qvxinstall.log", "setup_en.loc", "install.ini", "setup.exe"}) {
            items.push_back(prefix + "\\" + name);
            items.push_back("");
        }
        items.push_back(prefix);
        items.push_back("");
        return items;
    }

    void SetUp() override
    {
        SetupRun::SetUp();
        std::filesystem::copy(KVQ_SAMPLE_BUILD, machine_.Host(kDist),
                              std::filesystem::copy_options::recursive
                                  | std::filesystem::copy_options::overwrite_existing);
    }

    // The distribution's install.ini names the 6.0 packages.
    void UseOldPackages()
    {
        std::string ini = ReadFile(std::string(kDist) + "install.ini");
        for (size_t at = ini.find("packages\\"); at != std::string::npos; at = ini.find("packages\\", at))
            ini.replace(at, 9, "old\\");
        ASSERT_TRUE(PutFile((std::string(kDist) + "install.ini").c_str(), ini));
    }
    void UseNewPackages()
    {
        std::filesystem::copy_file(std::string(KVQ_SAMPLE_BUILD) + "/install.ini",
                                   machine_.Host(std::string(kDist) + "install.ini"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Writes the file, making its directories.
    void Put(const std::string& winPath, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(machine_.Host(winPath)).parent_path());
        ASSERT_TRUE(PutFile(winPath.c_str(), bytes)) << winPath;
    }

    // The log of the last run: in the target after a success, else in TEMP;
    // a run that did not get the run lock has a log of its own there.
    std::string RunLog()
    {
        const std::string busy = ReadFile("C:\\WINDOWS\\TEMP\\qvxinstall.busy.log");
        if (busy != "<missing>")
            return busy;
        const std::string inTarget = ReadFile(std::string(kTarget) + "\\qvxinstall.log");
        const std::string inTemp = ReadFile(kLog);
        return inTemp != "<missing>" ? inTemp : inTarget;
    }
    static bool EndsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    static std::string Value(const char* name)
    {
        CcString value;
        return FPM::GetRegistryValue(name, &value) == 0 ? value.GetBuffer() : "<absent>";
    }
    void SetValue(const char* name, const char* value)
    {
        CcString text(value);
        ASSERT_EQ(FPM::SetRegistryValue(name, &text), 0) << name;
    }
    // name=version of every installed package, in database order.
    static std::string Installed()
    {
        FPMResultList rows;
        if (FPM::Query(nullptr, &rows, nullptr) != 0)
            return "<query failed>";
        std::string text;
        for (int32_t i = 0; i < rows.Count(); ++i)
            text += std::string(text.empty() ? "" : ";") + rows.GetAt(i)->name.GetBuffer() + "="
                + rows.GetAt(i)->version.GetBuffer();
        return text;
    }
    std::string ServiceCalls() { return GetHostFile(machine_.Root() + "/" + kvquorvexd::kLogName); }
    static std::string ServiceState() { return kvquorvexd::StateName(kvquorvexd::ReadState()); }
    void ForgetServiceCalls() { std::filesystem::remove(machine_.Root() + "/" + kvquorvexd::kLogName); }

    // What a walk of the machine (MachineTree) leaves out and how it records
    // what is neither a file nor a directory. Lock files are always left out.
    struct TreeWalk {
        std::set<std::string> pruned;    // directories left out with all below them
        std::set<std::string> skipped;   // files left out
        // false: the bytes of a regular file, the kind ("<other>") of
        // anything else (reading a FIFO would wait); true: a link as "<link>",
        // anything else read through the layer (which opens no FIFO).
        bool readNonRegular = false;
    };
    // Every entry of the machine that the walk keeps, by its path from the
    // machine root: the bytes of a file, "<dir>" for a directory.
    std::map<std::string, std::string> MachineTree(const TreeWalk& walk)
    {
        std::map<std::string, std::string> entries;
        const std::filesystem::path root(machine_.Root());
        for (auto it = std::filesystem::recursive_directory_iterator(root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            const std::string rel = it->path().lexically_relative(root).generic_string();
            if (walk.pruned.count(rel) != 0) {
                it.disable_recursion_pending();
                continue;
            }
            if (walk.skipped.count(rel) != 0 || it->path().extension() == ".lck")
                continue;
            const auto status = it->symlink_status();
            if (std::filesystem::is_directory(status))
                entries[rel] = "<dir>";
            else if (!walk.readNonRegular)
                entries[rel] = std::filesystem::is_regular_file(status) ? GetHostFile(it->path().string()) : "<other>";
            else
                entries[rel] = std::filesystem::is_symlink(status) ? "<link>" : GetFile(it->path().string().c_str());
        }
        return entries;
    }

    // Every file of the machine (or of the machine root given) with its
    // bytes, and every directory; the temporary directory and the package
    // manager's log are left out.
    std::map<std::string, std::string> Snapshot(const std::string& machineRoot = std::string())
    {
        std::map<std::string, std::string> files;
        const std::filesystem::path root(machineRoot.empty() ? machine_.Root() : machineRoot);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string rel = entry.path().lexically_relative(root).generic_string();
            if (rel.rfind("drive_c/WINDOWS/TEMP", 0) == 0 || rel == "drive_c/WINDOWS/kvqfpm.log"
                || entry.path().extension() == ".lck"
                // The library writes its trace settings beside the program.
                || rel == "drive_c/dist/kvtrace.ini")
                continue;
            files[rel] = entry.is_directory() ? "<dir>" : GetHostFile(entry.path().string());
        }
        return files;
    }
    static void ExpectSame(const std::map<std::string, std::string>& before,
                           const std::map<std::string, std::string>& after)
    {
        for (const auto& [path, bytes] : before) {
            auto found = after.find(path);
            if (found == after.end())
                ADD_FAILURE() << "removed: " << path;
            else if (found->second != bytes)
                ADD_FAILURE() << "changed: " << path;
        }
        for (const auto& entry : after) {
            if (before.find(entry.first) == before.end())
                ADD_FAILURE() << "added: " << entry.first;
        }
    }
};
