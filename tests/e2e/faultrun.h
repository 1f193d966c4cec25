// Runs of setup.exe under faults on the sample distribution: the fault seam
// of machine.ini (platfault.h) armed for setup.exe alone, a run whose end may
// be a kill, and the checks every faulted run must pass afterwards: the
// package manager recovered and consistent, and a result message of the
// program at the end of the log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ccstringlist.h"
#include "fpmapi.h"
#include "machineregistry.h"
#include "platmachine.h"
#include "platprocess.h"
#include "sampleinstall.h"
#include "samplestrings.h"

class FaultRun : public SampleInstall {
protected:
    struct Outcome {
        bool exited = false;   // false: killed
        bool fired = false;    // the seam failed (or killed at) the call
        bool success = false;  // the log ends with the install's success message
        std::string log;
        std::string output;
    };

    // The seam fails setup.exe's call-th mutating file call with error
    // ("ENOSPC", "EIO" or "KILL"); call 0 disarms it. With countOnly_ set
    // ("sync", "registry") only the calls of that kind are counted.
    void Arm(unsigned long call, const char* error = "ENOSPC")
    {
        SetFault("Program", call ? "setup.exe" : nullptr);
        SetFault("Error", call ? error : nullptr);
        SetFault("Calls", call ? countOnly_ : nullptr);
        SetFault("FailCall", call ? std::to_string(call).c_str() : nullptr);
    }

    // One run of setup.exe with the arguments, the seam armed as given.
    Outcome RunSetup(const std::vector<std::string>& args, unsigned long call = 0, const char* error = "ENOSPC")
    {
        // The log of an earlier run refused at its run lock is not this run's.
        std::filesystem::remove(machine_.Host("C:\\WINDOWS\\TEMP\\qvxinstall.busy.log"));
        Arm(call, error);
        std::vector<std::string> argv{program_.empty() ? std::string(kDist) + "setup.exe" : program_};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome out;
        plat::RunOptions options;
        options.output = &out.output;
        plat::RunResult result;
        EXPECT_EQ(plat::RunProcess(argv, options, &result), 0);
        Arm(0);
        out.exited = result.exited;
        out.fired = out.output.find("fault: ") != std::string::npos;
        out.log = RunLog();
        out.success = EndsWith(out.log, kSuccess);
        return out;
    }

    // The number of mutating calls of a run of args on a copy of the
    // current machine: the last call at which the seam still fires.
    unsigned long CountCalls(const std::vector<std::string>& args)
    {
        const std::string kept = Keep();
        unsigned long low = 0;     // fires
        unsigned long high = 1;    // does not fire
        auto fires = [&](unsigned long call) {
            Restore(kept);
            return RunSetup(args, call).fired;
        };
        while (fires(high)) {
            low = high;
            high *= 2;
        }
        while (high - low > 1) {
            const unsigned long mid = low + (high - low) / 2;
            (fires(mid) ? low : high) = mid;
        }
        Restore(kept);
        std::filesystem::remove_all(kept);
        return low;
    }

    // A copy of the machine (the distribution aside) and its way back.
    std::string Keep()
    {
        const std::string kept = machine_.Root() + ".kept" + std::to_string(keptDirs_.size());
        std::filesystem::remove_all(kept);
        std::filesystem::create_directories(kept);
        for (const auto& entry : std::filesystem::directory_iterator(machine_.Root()))
            CopyBut(entry.path(), kept / entry.path().filename());
        keptDirs_.push_back(kept);
        return kept;
    }
    void Restore(const std::string& kept)
    {
        for (const auto& entry : std::filesystem::directory_iterator(machine_.Root())) {
            if (entry.path().filename() == "drive_c") {
                for (const auto& drive : std::filesystem::directory_iterator(entry.path()))
                    if (drive.path().filename() != "dist")
                        std::filesystem::remove_all(drive.path());
            } else {
                std::filesystem::remove_all(entry.path());
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(kept))
            std::filesystem::copy(entry.path(), machine_.Root() / entry.path().filename(),
                                  std::filesystem::copy_options::recursive
                                      | std::filesystem::copy_options::copy_symlinks
                                      | std::filesystem::copy_options::skip_existing);
    }

    void TearDown() override
    {
        for (const std::string& kept : keptDirs_)
            std::filesystem::remove_all(kept);
        SampleInstall::TearDown();
    }

    // Every file and directory of the machine but the distribution, with
    // what may differ between runs that changed nothing left out: the
    // temporary directory (install log, working copy of install.ini), the
    // package manager's log and the lock files.
    std::map<std::string, std::string> State()
    {
        // machine.ini: the seam's own settings.
        return MachineTree({{"drive_c/dist", "drive_c/WINDOWS/TEMP"},
                            {"drive_c/WINDOWS/kvqfpm.log", "drive_c/WINDOWS/kvqfpm.log.old", "machine.ini"},
                            true});
    }
    // The paths whose presence or bytes differ.
    static std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                                         const std::map<std::string, std::string>& after)
    {
        std::set<std::string> changed;
        for (const auto& [path, bytes] : before) {
            auto found = after.find(path);
            if (found == after.end() || found->second != bytes)
                changed.insert(path);
        }
        for (const auto& entry : after)
            if (before.find(entry.first) == before.end())
                changed.insert(entry.first);
        return changed;
    }

    // The package manager after any run: the database loads, every package
    // verifies, and no journal, database copy or kept file is left.
    void ExpectRecovered(const std::string& what)
    {
        FPMResultList rows;
        EXPECT_EQ(FPM::Query(nullptr, &rows, nullptr), 0) << what;
        FPMResultList verified;
        EXPECT_EQ(FPM::Verify(nullptr, &verified, nullptr), 0) << what;
        for (const char* left : {"C:\\WINDOWS\\kvqfpm.jnl", "C:\\WINDOWS\\kvqfpm.db.tmp"})
            EXPECT_FALSE(Exists(left)) << what << ": " << left;
        // The transaction keeps its moved copies as "T..." here, as the run
        // keeps its working copy of install.ini (whole or, when its copy
        // failed, cut).
        const std::string ini = ReadFile(std::string(kDist) + "install.ini");
        for (const auto& entry : std::filesystem::directory_iterator(machine_.Host("C:\\WINDOWS\\TEMP"))) {
            const std::string name = entry.path().filename().string();
            const std::string bytes = GetHostFile(entry.path().string());
            EXPECT_FALSE(name[0] == 'T' && ini.compare(0, bytes.size(), bytes) != 0) << what << ": kept copy " << name;
        }
    }

    // What a run stopped or failed between a file's replacement being
    // written and its rename leaves beside the file ("<name>.<8 hex
    // digits>~", or "<name>.kvqtmp.<pid>.<n>" for a registry hive), anywhere
    // in the machine: the next run removes it under the file's lock.
    std::vector<std::string> ReplaceLeftovers()
    {
        std::vector<std::string> found;
        const std::filesystem::path root(machine_.Root());
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            const size_t dot = name.size() > 10 ? name.size() - 10 : std::string::npos;
            const bool replacement = dot != std::string::npos && name[dot] == '.' && name.back() == '~'
                && name.find_first_not_of("0123456789abcdef", dot + 1) == name.size() - 1;
            if (replacement || name.find(".kvqtmp.") != std::string::npos)
                found.push_back(entry.path().lexically_relative(root).generic_string());
        }
        return found;
    }

    // The log's last line is the message of one of the program's results.
    static bool EndsWithResult(const std::string& log)
    {
        static const std::vector<sample::Entry> entries
            = sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc");
        for (const sample::Entry& entry : entries) {
            const std::string& key = entry.first;
            const bool result = key.rfind("SID_INSTALL_", 0) == 0 || key.rfind("SID_UPGRADE_", 0) == 0
                || key == "SID_PORT_OUT_OF_RANGE" || key == "SID_PORT_IN_USE" || key == "SID_INVALID_TARGET_DRIVE";
            if (result && !entry.second.empty() && EndsWith(log, entry.second + "\n"))
                return true;
        }
        return false;
    }

    // The bytes of the regular files below a drive's root ("D:\\").
    uint64_t UsedOn(const char* drive)
    {
        uint64_t used = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(machine_.Host(drive)))
            if (entry.is_regular_file() && !entry.is_symlink())
                used += entry.file_size();
        return used;
    }

    // What the service stand-in was told, a line per command.
    std::string ServiceLog() { return GetHostFile(machine_.Root() + "/kvquorvexd.log"); }
    static std::string ServiceState() { return kvquorvexd::StateName(kvquorvexd::ReadState()); }

    // The package manager's values as name=value;..., in their file's order.
    static std::string Values()
    {
        CcDynStringList names;
        if (FPM::GetRegistryNames(&names) != 0)
            return "<unreadable>";
        std::string text;
        for (int32_t i = 0; i < names.Count(); ++i)
            text += std::string(names.GetAt(i)) + "=" + Value(names.GetAt(i)) + ";";
        return text;
    }

    // name=version of every package, sorted by name.
    static std::string InstalledSorted()
    {
        FPMResultList rows;
        if (FPM::Query(nullptr, &rows, nullptr) != 0)
            return "<query failed>";
        std::set<std::string> names;
        for (int32_t i = 0; i < rows.Count(); ++i)
            names.insert(std::string(rows.GetAt(i)->name.GetBuffer()) + "=" + rows.GetAt(i)->version.GetBuffer());
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ";") + name;
        return text;
    }

    static constexpr const char* kNewSample = "qvxplugin=6.5;qvxreports=6.5;qvxruntime=6.5;qvxsystem=6.5";
    static constexpr const char* kOldSample = "qvxplugin=6.0;qvxreports=6.0;qvxruntime=6.0;qvxsystem=6.0";

    enum class Ending {
        Unchanged,
        RolledBack,
        StepFailed,
        ModeKept,
        ProbeKeyLeft,
        CopyFailed,
        LogCut,
        Tolerated
    };
    static const char* EndingName(Ending ending)
    {
        switch (ending) {
        case Ending::Unchanged: return "unchanged";
        case Ending::RolledBack: return "rolled back";
        case Ending::StepFailed: return "step failed, install stands";
        case Ending::ModeKept: return "tolerated, a file's mode not applied";
        case Ending::ProbeKeyLeft: return "tolerated, the rights probe's key left";
        case Ending::CopyFailed: return "tolerated, a finishing step failed and was logged";
        case Ending::LogCut: return "tolerated, the log lost its end";
        case Ending::Tolerated: return "tolerated";
        }
        return "?";
    }

    // The lines of the finishing steps (copies, registry values, shortcuts)
    // that failed without failing the run.
    static bool LogsAFinishingFailure(const std::string& log)
    {
        for (const char* line : {"Unable to copy ", "Unable to write the registry value ",
                                 "could not save path for shortcut", "Failed to create the shortcut",
                                 "Failed to create the internet shortcut file",
                                 "Failed to write internet file information"}) {
            if (log.find(line) != std::string::npos)
                return true;
        }
        return false;
    }

    // What a run without a fault leaves, and the paths that a run whose last
    // package fails leaves changed after its rollback, both from the
    // machine kept as before; the machine is back as before afterwards.
    void References(const std::string& kept, const std::map<std::string, std::string>& before)
    {
        valuesBefore_ = Values();
        serviceBefore_ = ServiceState();
        entryBefore_ = machineregistry::Contents(kEntry);
        RunSetup({"-s"});
        cleanStepFailures_ = StepFailures();
        valuesClean_ = Values();
        clean_ = State();
        clean_.erase(kTargetLog);
        Restore(kept);
        const std::string reports = std::string(kDist) + "packages\\qvxreports.fpm";
        const std::string good = ReadFile(reports);
        Put(reports, "not a package");
        ASSERT_FALSE(RunSetup({"-s", "-f"}).success);
        rolledBack_ = Changed(before, State());
        // Depending on where the run failed, the database is there or not.
        rolledBack_.insert(kDatabase);
        Put(reports, good);
        Restore(kept);
    }

    // How a run of a new install or an upgrade ended, checked as the ending
    // demands (References first):
    //   unchanged    a non-success result, and the machine as it was;
    //   rolled back  a non-success result after the run's first change, and
    //                what the rollback leaves (the package manager's values
    //                as before; new install: no package, the service as
    //                before, no more changed than the failing last package
    //                changes; upgrade: every package at its old or new
    //                version, the service running again);
    //   step failed  success with a step command that failed (the failed
    //                call was the one that started it): the packages are
    //                installed and the failure is in the package log;
    //   tolerated    success (or a log without its end, when the failed call
    //                was the log's), and the machine as a run without the
    //                fault leaves it, but for a finishing copy that is named
    //                in the log and left out whole; two kinds apart: a new
    //                file whose mode could not be applied, recorded in the
    //                database as the file has it, and the test key of the
    //                rights probe, left when its removal failed.
    // The package manager is recovered in every case.
    Ending Judge(const Outcome& out, const std::map<std::string, std::string>& before, bool upgrade,
                 const std::string& what)
    {
        ExpectRecovered(what);
        auto after = State();
        after.erase(kTargetLog);
        const std::string installed = InstalledSorted();
        if (out.success && StepFailures() > cleanStepFailures_) {
            EXPECT_EQ(installed, kNewSample) << what;
            EXPECT_EQ(Values(), valuesClean_) << what;
            EXPECT_EQ(ServiceState(), "running") << what << "\n" << out.log << "\nservice calls:\n"
                                                 << ServiceLog() << "\n"
                                                 << ReadFile("C:\\WINDOWS\\kvqfpm.log");
            return Ending::StepFailed;
        }
        // A run that lost its log, or the log's last lines (the failed call
        // was the log's own), is judged by what it left.
        const bool logCut = !out.success && !EndsWithResult(out.log);
        std::set<std::string> differs = Changed(clean_, after);
        // A new file's mode that could not be applied is recorded as the
        // file has it (and verifies so).
        const bool modeKept = differs.erase(kDatabase) > 0;
        // The rights probe's test key stays when its removal failed.
        const bool probeKey = differs.count(kHklm) && after[kHklm].find("\\KVTestKey]") != std::string::npos
            && clean_[kHklm].find("\\KVTestKey]") == std::string::npos;
        if (probeKey)
            differs.erase(kHklm);
        // The service's record of calls follows the run's way there; where
        // it ends is what counts.
        differs.erase("kvquorvexd.log");
        if (out.success || (logCut && differs.empty())) {
            // A finishing step that failed names itself in the log and leaves
            // its file out whole; a registry value it could not write is
            // named the same way.
            const bool stepLogged = LogsAFinishingFailure(out.log);
            for (const std::string& path : differs) {
                // A failed copy leaves no part of its file: the one that was
                // there before the run, or none.
                const auto was = before.find(path);
                if (path != kHklm)
                    EXPECT_TRUE(after.count(path) == 0 || (was != before.end() && was->second == after[path]))
                        << what << ": success, but " << path << " differs";
                else
                    EXPECT_NE(out.log.find("Unable to write the registry value "), std::string::npos)
                        << what << ": success, but the registry differs";
                EXPECT_TRUE(stepLogged) << what << ": " << path;
            }
            EXPECT_EQ(installed, kNewSample) << what;
            EXPECT_EQ(ServiceState(), "running") << what;
            if (modeKept || probeKey)
                return modeKept ? Ending::ModeKept : Ending::ProbeKeyLeft;
            return !differs.empty() ? Ending::CopyFailed : logCut ? Ending::LogCut : Ending::Tolerated;
        }
        EXPECT_FALSE(logCut) << what << ": no result at the end of the log\n" << out.log;
        after = State();
        const std::set<std::string> changed = Changed(before, after);
        if (changed.empty())
            return Ending::Unchanged;
        // The package manager's values are as they were, whatever the run
        // set before it failed.
        EXPECT_EQ(Values(), valuesBefore_) << what;
        if (upgrade) {
            for (const char* name : {"qvxplugin", "qvxreports", "qvxruntime", "qvxsystem"})
                EXPECT_TRUE(installed.find(std::string(name) + "=6.0") != std::string::npos
                            || installed.find(std::string(name) + "=6.5") != std::string::npos)
                    << what << ": " << installed;
            EXPECT_EQ(ServiceState(), "running") << what;
            // The product stays, and with it its uninstall entry, its group
            // and the setup program they start.
            EXPECT_EQ(machineregistry::Contents(kEntry), entryBefore_) << what << "\n" << out.log;
            for (const auto& [path, bytes] : before) {
                if (path.rfind(kGroupDir, 0) == 0) {
                    EXPECT_TRUE(after.count(path) && after[path] == bytes) << what << ": " << path << "\n" << out.log;
                }
            }
            EXPECT_TRUE(Exists(std::string(kTarget) + "\\setup.exe")) << what;
            return Ending::RolledBack;
        }
        EXPECT_EQ(installed, "") << what;
        // No service of the undone install is left registered.
        EXPECT_EQ(ServiceState(), serviceBefore_) << what;
        for (const std::string& path : changed)
            EXPECT_TRUE(rolledBack_.count(path)) << what << ": left " << path << "\n" << out.log;
        return Ending::RolledBack;
    }

    // The step commands that failed, as the package manager's log counts
    // them (an upgrade's old PreRemove steps fail on a stopped service).
    int StepFailures()
    {
        const std::string log = ReadFile("C:\\WINDOWS\\kvqfpm.log");
        int count = 0;
        for (size_t at = log.find(" step failed for "); at != std::string::npos; at = log.find(" step failed for ", at + 1))
            ++count;
        return count;
    }

    static std::string ResultText(const char* key)
    {
        return sample::Text(sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc"), key);
    }

    static constexpr const char* kTargetLog = "drive_c/Program Files/KV Quorvane/qvxinstall.log";
    static constexpr const char* kDatabase = "drive_c/WINDOWS/kvqfpm.db";
    static constexpr const char* kHklm = "registry/HKLM.reg";
    static constexpr const char* kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV Quorvane";
    static constexpr const char* kGroupDir = "drive_c/Documents and Settings/All Users/Start Menu/Programs/KV Quorvane";
    std::map<std::string, std::string> clean_;
    std::set<std::string> rolledBack_;
    int cleanStepFailures_ = 0;
    std::string valuesBefore_;
    std::string valuesClean_;
    std::string serviceBefore_;
    std::vector<std::string> entryBefore_;
    const char* countOnly_ = nullptr;
    // The program RunSetup starts: the distribution's setup.exe when empty.
    std::string program_;

private:
    void SetFault(const char* key, const char* value)
    {
        ASSERT_EQ(plat::SetMachineValue(machine_.Root(), "Faults", key, value), 0) << key;
    }
    static void CopyBut(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        if (from.filename() == "drive_c") {
            std::filesystem::create_directories(to);
            for (const auto& entry : std::filesystem::directory_iterator(from))
                if (entry.path().filename() != "dist")
                    std::filesystem::copy(entry.path(), to / entry.path().filename(),
                                          std::filesystem::copy_options::recursive
                                              | std::filesystem::copy_options::copy_symlinks);
            return;
        }
        std::filesystem::copy(from, to,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }

    std::vector<std::string> keptDirs_;
};
