// Installation: the installer engine. One object per run holds the install
// log, the paths, the settings, the package lists of install.ini, the result
// texts and the flags of the command line and of a previous installation.
// Its virtual operations are the user-interface hooks; the base answers every
// question without asking, which is the silent run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "ccpath.h"
#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmresult.h"
#include "installresults.h"
#include "platregistry.h"

class CcProgress;
class CmdLine;

// How long a run waits for the run lock of another setup run.
constexpr unsigned kRunLockWaitMs = 30000;
// In the temporary directory: the log of a run that did not get the run
// lock, and the working copy of install.ini (one name: one run at a time).
constexpr const char* kBusyLogName = "qvxinstall.busy.log";
constexpr const char* kWorkingCopyName = "qvxinstall.ini";

class Installation {
public:
    explicit Installation(CmdLine* cmdLine);

    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    // The hooks, in slot order. The log file stays open past the destructor.
    virtual ~Installation();
    virtual void OfferReboot(CmdLine* cmdLine);
    virtual int Print(const char* sid, int layout);
    virtual int QueryUpgrade(CmdLine* cmdLine);
    virtual int QueryBackup();
    virtual int ConfirmDependencyRemoval(CcDynStringList* packages, CmdLine* cmdLine);
    virtual int InstallPackage(CcDynStringList* files, int reserved, FPMResultList* results,
                               CcProgress* progress, const char* displayName);
    virtual int EnterSettings(CmdLine* cmdLine);
    virtual int RunInstall(CmdLine* cmdLine);
    virtual int ShowSummary();
    virtual int ShowFlaggedTargetDir();
    virtual int QueryContinue(int code);
    virtual int QueryUninstallType(CmdLine* cmdLine);
    virtual int SmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                            const char* displayName);
    virtual int ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                                  const char* displayName);
    virtual int RunUninstall(CmdLine* cmdLine);
    virtual int CompleteUninstallWarning();

    // Construction and set-up.
    void Init(CmdLine* cmdLine);
    // The run lock (C:\WINDOWS\kvqsetup.lck), waited for kRunLockWaitMs:
    // 1 when held. A run without it changes nothing.
    int TakeRunLock();
    void ReleaseRunLock();
    int HoldsRunLock() const { return m_runLock.held; }
    // The run lock guards the files setup alone writes in a target (VERSION,
    // httpd.ini): with it held, removes what runs killed while replacing
    // them left in dir.
    void RemoveKilledRunsLeftovers(const CcPath& dir);
    // Logs why the run stops, sets the package manager's busy text: code.
    int RefuseBusyRun(int code);
    int RefuseBusyPackageManager(int code);
    void SetSourceDirectory();
    void SelectLanguage(CmdLine* cmdLine);
    // The common-files directory's path (1; 0 without the program-files
    // folder); the directory is made only by SetCommonFilesValue, as the
    // install sets MSVCRTROOT to it: its result.
    int SetCommonFilesDirectory();
    int SetCommonFilesValue();

    // A check's result in brackets ("[" pass or fail "]"), the bracket
    // closing with layout.
    void PrintCheckResult(bool passed, int layout);

    // Help text and the console wait of the help and text runs.
    void PrintHelp(CmdLine* cmdLine);
    void WaitForEnter();
    // Index of the first entry named option (any case), else -1.
    static int FindInCmdLine(CmdLine* cmdLine, const char* option);

    // Strings, result codes and the install log.
    void GetString(CcString* out, const char* sid, const char* locFile);
    // False, with a line naming it on standard error and in the log, when
    // the run's string file cannot be read: every text would be a key's
    // placeholder, so the run must stop before it changes anything.
    bool CheckStringFile();
    void SetResultMessage(int code);
    void SetFPMErrorMessage(int fpmCode);
    const char* GetResultMessage() const;
    const char* GetFPMErrorMessage() const;
    // A new log of that name in the temporary directory.
    int OpenLog(const char* name = "qvxinstall.log");
    FILE* GetLogFile() const { return m_logFile; }
    // The error of the first open or write of the log that failed, else 0.
    int GetLogError() const { return m_logError; }
    // For a run whose log could not be written: why, and the result's texts
    // (unless the run showed them itself), on standard error.
    void ReportWithoutLog(bool withResult);
    const char* GetLogPath() const { return m_paths.logPath.FullPath(); }

    // install.ini: package lists, rules and the files written beside the product.
    int ReadPackageLists();
    int VerifyFileLists(CcDynStringList* entries, int optional);
    void ReadTargetDirFlag();
    int WriteUpgradeIni();
    void ApplyMoveRules(CcPath* previousDir);
    void ApplyRemoveRules(CcPath* previousDir);
    void ApplySettingsRules(CcPath* previousDir);
    // An upgrade that keeps the settings moves aside and removes files only
    // from a version before the package manager (whose files no package
    // owns); a later version's files are its packages'.
    bool KeepsOlderFilesAside() const;
    // That upgrade's upgrade.ini and its move and remove rules on the
    // previous directory; nothing for a later version.
    void ApplyKeptSettingsRules();

    // System checks, language, working copy, machine name, port and drive.
    int CheckWindowsVersion();
    int HasAdminRights();
    int SetLanguage(const char* code);
    void GetOsLanguage();
    void NormalizeLocaleName(CcString& name);
    void LanguageNameToCode(const char* name);
    int ValidateLanguageCode(const char* code);
    void SelectLanguageFiles();
    void CopyInstallIniToTemp();
    void RemoveWorkingCopy();
    void SetInstallIniPath(const char* path);
    // Logs the path and the system's error text of a failed write of the
    // working copy.
    void NoteInstallIniCopyFailure(const char* path);
    void ReadVersion();
    void ReadProgramGroupName();
    void SetLicensePath();
    void SetReadmePath();
    void SetProgress(CcProgress* progress);
    int SetMachineName(const char* name);
    void SetPort(int port);
    // The free-port search's flags cleared: each search judges the port anew.
    void ForgetPortSearch();
    int CheckPort(int requested);
    int FindFreePort(uint16_t first);
    int RetrievePreviousPort();
    void WritePortNumber();
    int CheckTargetDrive(const char* path);
    // False, with a log line naming the directory and why, for a target that
    // is not a full path or is a drive's root.
    bool TargetIsUsable(const char* dir);
    Installation& SetTargetDirFlag(int flag);
    void SetPreviousTargetDirectory(const char* path);
    Installation& SetStandardUninstall(int flag);

    // File trees.
    void ListDirectory(CcPath* dir, CcDynStringList* list, const char* prefix);
    int IsDirectoryEmpty(CcPath* dir);
    void DeleteTree(const char* dir, CcDynStringList* keep);
    int CopyTree(const char* src, const char* dst, CcProgress* progress);

    // The checks that open a run, in their order, for every interface; the
    // first refusal is the result, and nothing has changed then.
    // An install: the run lock, the registry, an uninstall that waits for
    // its restart, the system, the rights, the package lists of install.ini,
    // the state before changes. PackagesOnly (the bundle run) leaves out what
    // concerns the installed product: the registry, the pending uninstall,
    // the program group's name and the state.
    enum class StartScope { Product, PackagesOnly };
    int CheckInstallStart(StartScope scope = StartScope::Product);
    // Then, for an install of the product: the installation there before
    // (found: 1 one to upgrade, 0 none), refused when the package manager
    // stays busy, when one of its settings files is a link or no regular
    // file, or when it is the 2.0 that no upgrade can take.
    int CheckPreviousInstall(CmdLine* cmdLine, int& found);
    // An uninstall: the run lock, the registry, the package manager's root
    // (QVXROOT), the state before changes, the product there, the target's
    // use, its install.ini (no link, a regular file, its uninstall lists
    // within the limit); then the leftovers of killed runs go and the target
    // directory, install.ini and its flag are set. The uninstall wizard also
    // wants the service executable present (else notDetected) and the rights.
    struct UninstallStartRules {
        int notDetected = kUninstallFailure;
        bool serviceExecutableRequired = false;
        bool rightsRequired = false;
    };
    // root: QVXROOT's text as read.
    int CheckUninstallStart(const UninstallStartRules& rules, CcString& root);

    // Steps of the install, upgrade and uninstall runs.
    // kInstallSuccess when HKEY_LOCAL_MACHINE reads; else
    // kInstallErrRegistryDamaged, its file named in the log: a damaged
    // registry must stop a run before it changes anything.
    int CheckRegistry();
    int CheckSystemRequirements();
    int CheckPermissions();
    // 1 when an installation was found, 0 when none, -1 when the package
    // manager stayed busy (nothing is changed then).
    int DeterminePreviousInstall(CmdLine* cmdLine);
    // 1 when the package manager's root holds the installed product; a root
    // with only the service executable must be reused (and is stopped); -1
    // when the package manager stayed busy.
    int CheckFPMInstall();
    int ReadPreviousVersionFile();
    // The port httpd.ini in the previous directory names, or -1 when it
    // names none in 1..65535 or cannot be read.
    int InstalledPort();
    // False (the refusal logged, and remembered for the run's result) when
    // one of the installer's settings files in dir (VERSION, httpd.ini,
    // install.ini) is a link, is reached through one or is no regular file:
    // the run neither reads nor writes it.
    bool SettingsFilesReachable(const CcPath& dir);
    // False, the refusal logged, when the settings file at path is a link,
    // is reached through one, is there but no regular file (a directory, a
    // FIFO, a device, a socket), or is larger than a settings file may be.
    bool SettingsFileUsable(const CcPath& path);
    // False, the refusal naming shown (and the limit) logged, when the file
    // at path is larger than a settings file may be.
    bool WithinSettingsLimit(const char* path, const char* shown);
    // False, the refusal logged with the list's key and section, when a list
    // of install.ini holds more entries than kMaxListEntries.
    bool WithinListLimit(int32_t entries, const char* section, const char* key);
    // The uninstall's two lists in the installed description, each within
    // the limit (a refusal logged).
    bool UninstallListsWithinLimit(const char* installIni);
    void ParsePreviousVersion();
    int Upgrade(CcDynStringList* requiredEntries, CmdLine* cmdLine);
    int NewInstall(CcDynStringList* requiredEntries, CmdLine* cmdLine);
    int InstallPackages(CmdLine* cmdLine, CcDynStringList* requiredEntries);
    // The passes until every package's call succeeds, a conflict stays or
    // the package manager fails otherwise: kInstallSuccess,
    // kInstallErrFpmConflict, kInstallErrFpmConflictUserCancel or
    // kInstallErrFpm; code is the last call's.
    int RunPackagePasses(CmdLine* cmdLine, CcDynStringList* requiredEntries, int perPackage, int& code);
    int InstallPass(CmdLine* cmdLine, CcDynStringList* requiredEntries, FPMResultList* results, int perPackage,
                    int& code);
    void NoteOfferedPackages(CcDynStringList* files);
    // Logs what the failed call (its rows from firstRow on) could not
    // install, after the package key when given, and the package manager's
    // message; 104.
    int PackageManagerFailure(int code, const FPMResultList& results, int32_t firstRow, const char* key);
    // The last of the call's rows (from firstRow on) that carries its code.
    static const FPMResult* FailingRow(int code, const FPMResultList& results, int32_t firstRow);
    // Logs which package could not be removed, at which file, and the
    // package manager's message for the code.
    void LogRemovalFailure(const char* name, int code, const FPMResultList& results, int32_t firstRow);
    // kInstallSuccess, or kInstallMakeDir when the copy of the previous
    // installation failed.
    int BackUpPreviousInstall();
    // Deletes an older backup at dir: true when nothing is there any more. A
    // link there is refused (logged), never followed or emptied.
    bool RemoveBackup(const CcPath& dir);
    int SetTargetDirectory(CmdLine* cmdLine);
    void SetMachineNameFromCmdLine(CmdLine* cmdLine);
    int SetPortFromCmdLine(CmdLine* cmdLine);
    // Sets the previous port from the previous installation's files; 100.
    int ReadPreviousPort();
    // kInstallSuccess, or kInstallMakeDir when a step the product cannot
    // work without failed (the copy of setup.exe or of the string files, the
    // uninstall entry): the finish then leaves none of its own files in a new
    // install's target.
    int FinishInstall();
    // The setup program and string files copied into a new install's target.
    void RemoveSetupFiles();
    // Closes the log, moves it into dir and reopens it there.
    void MoveLogInto(const CcPath& dir);
    void RollBack(int code);
    // After a rollback of an upgrade over the package manager's packages:
    // they keep the versions the run left them at; none is put back.
    bool RollBackKeptPackages() const { return m_rollback.keptPackages; }
    // The packages and the package manager's values before the run's first
    // change, which a new install's rollback puts back: kInstallSuccess, or
    // kInstallErrFpm when the package database or the value file cannot be
    // read (a run must never take that for "nothing installed"). Taken once
    // per run.
    int NoteStateBeforeChanges();
    // A file of the package manager's home, the Windows directory.
    static std::string PackageManagerFile(const char* name);
    // The packages this run added, removed in the reverse of their database
    // order; the values this run set or added put back as they were; then
    // the package manager's files and the common-files directory that the
    // run made, once they hold nothing.
    void UndoPackagesOfThisRun();
    void RestorePackageManagerValues();
    void RemoveWhatThisRunMade();
    // Logs every installed package with its version.
    void LogInstalledVersions();
    // Empties the target's "upgrade/" after putting back what the upgrade
    // rules moved there.
    void EmptyUpgradeDirectory();
    // kInstallSuccess when the packages in the way of the failed call are
    // gone (try again), kInstallErrFpmConflict when they cannot be removed,
    // kInstallErrFpmConflictUserCancel when the removal is declined.
    int ResolveConflicts(FPMResultList* results, CmdLine* cmdLine);
    void ServiceCommand(const char* serviceSwitch, CcPath* dir);
    // "-stop" in dir, remembered so that a rollback starts it again.
    void StopService(CcPath* dir);
    int ServiceExecutableExists(const char* dir);
    // 1 while the product's service is registered with the system.
    int IsServiceRegistered();
    // Registers and starts the service of dir unless it is registered; starts
    // a registered one when a package of this run was found in place.
    void RestoreService(CcPath* dir);
    // After a successful install call that offered this many packages new to
    // the run: fewer rows of installed packages from first on mean that one
    // was found in place, and none of its steps ran in this run.
    void NotePackagesInPlace(int32_t offered, const FPMResultList& results, int32_t first);
    // The same after a run of install calls over the ";"-joined file entries
    // (the wizard's worker), from every row of the run.
    void NotePackagesInPlace(const CcDynStringList& entries, const FPMResultList& results);
    // The ";"-separated packages by smart removal: kUninstallSuccess, or
    // kUninstallFailure when one cannot be removed (those before it stay
    // removed).
    int RemovePackages(const char* packages, CmdLine* cmdLine);
    // install.ini's ";"-separated packages that an uninstall removes, and an
    // upgrade that discards the settings of a package-manager installation:
    // every interface removes the same ones.
    CcString ListedUninstallPackages();
    // What every interface's uninstall does once the product's packages are
    // gone: VERSION deleted, the setup files left for the restart, the
    // program group and the registry entries removed, and after a complete
    // one the package manager's values.
    void FinalUninstallSteps();
    // Forced removal of the packages and the plug-ins, then the files and
    // the emptied target: kUninstallSuccess, kUninstallUserCancel not
    // confirmed, kCompleteUninstallFailed packages left, or the answer on a
    // flagged target (kUninstallUnableToRemoveTargetDir).
    int CompleteUninstall(const char* targetDir, const char* packages, CmdLine* cmdLine);
    int IsNotDriveRoot(CcPath* dir);
    // Removes dir when it is an empty directory and no drive root: 1.
    int RemoveDirectoryIfEmpty(const char* dir);
    int RemoveInstalledFiles();
    // Records which of the files RemoveInstalledFiles would remove exist now:
    // a rollback leaves those.
    void NoteFilesBeforePackages();
    // Before the run's first package call: the files that were there then.
    void NoteFirstPackageCall();
    // The run's first change is made (a service stopped, a value or file
    // written, a package call): from now on a failure rolls back.
    void NoteChange() { m_rollback.changed = 1; }
    bool HasChanged() const { return m_rollback.changed != 0; }
    void RemoveVersionFile();
    int NoPackagesLeft();
    // The roots the product's packages are installed by (QVXROOT, MSVCRTROOT,
    // QVXWINDIR) go once no package is installed; other values stay.
    void RemoveProductValues();

    // Registry, program group, removal at the next start and the restart.
    // A string value (String or ExpandString) into buffer, terminated: 1, or
    // 0 with "" in buffer when it is missing, of another type or too long.
    static int ReadRegistryString(plat::RegRoot root, const char* subkey, const char* value, char* buffer,
                                  int size);
    // The first product-key subkey named exactly as an entry of versions
    // becomes the previous version, with its directory and parts: 1.
    int FindPreviousVersionInRegistry(CcStringCollection* versions);
    void ReadPreviousTargetDirFromRegistry();
    // 1 when an earlier uninstall waits for the restart to remove its files.
    int IsUninstallPending();
    // 1 when every name occurs in one of the strings of the multi-string
    // data (size bytes, not necessarily terminated).
    static int PendingListCoversFiles(CcDynStringList* names, const char* multi, size_t size);
    void ListProgramGroups(CcStringCollection* groups);
    void SetProgramGroupName(const char* name);
    void CreateShortcuts();
    // A shortcut "name.lnk" (name in UTF-8) in folder to target, working in
    // the target directory; arguments and icon may be null.
    void SetupShortcut(const char* folder, const char* target, const char* arguments, const char* nameUtf8,
                       const char* icon);
    void CreateInternetShortcut(const char* url, const char* path);
    // Sets each name of the subkey to the value of the same index.
    void WriteRegistryValues(const char* subkey, CcDynStringList* names, CcDynStringList* values);
    // 1 when every value was written.
    int WriteUninstallEntry(const char* displayName, const char* command, const char* icon);
    // The entries of earlier installs removed and the uninstall entry
    // written, in one rewrite of the hive: 1, or 0 with neither done.
    int ReplaceRegistryEntries(const char* displayName, const char* command, const char* icon);
    // The first "{..." uninstall subkey that names the product: 1 and name set.
    int FindInstallShieldUninstallKey(CcString* name);
    void RemoveInstallShieldInfo(const CcString& name);
    void ScheduleRemovalAtReboot();
    // 1 when a program group folder was removed.
    int RemoveOldProgramGroup();
    // The group an earlier install made, found through the product key
    // (empty when none); whole: one of the old versions' fixed folders,
    // which goes with everything in it, where of a recorded group only the
    // product's links go.
    CcPath OldProgramGroup(bool* whole);
    int RemoveProgramGroup(const CcPath& group, bool whole);
    void RemoveRegistryEntries();
    // The product key, the uninstall entries and the InstallShield key
    // deleted (in the open batch): true and installShield set when that
    // key was there, its folder for the caller to remove.
    bool DeleteRegistryKeys(CcString* installShield);
    // Non-zero when the restart was started.
    int Reboot();

    // Accessors; paths as their full path text.
    int GetPort() const { return m_runSettings.port; }
    int GetPreviousPort() const { return m_previous.port; }
    const char* GetLocFilePath() const { return m_paths.locFilePath.FullPath(); }
    const char* GetLicensePath() const { return m_paths.licensePath.FullPath(); }
    const char* GetReadmePath() const { return m_paths.readmePath.FullPath(); }
    const char* GetLanguage() const { return m_language.GetBuffer(); }
    const char* GetLicenseFileName() const { return m_licenseFileName.GetBuffer(); }
    const char* GetReadmeFileName() const { return m_readmeFileName.GetBuffer(); }
    const char* GetHttpdIniPath() const { return m_paths.httpdIniPath.FullPath(); }
    const char* GetInstallIniPath() const { return m_paths.installIniPath.FullPath(); }
    const char* GetUpgradeIniPath() const { return m_paths.upgradeIniPath.FullPath(); }
    const char* GetMachineName() const { return m_runSettings.machineName.GetBuffer(); }
    const char* GetTargetDirectory() const { return m_paths.targetDirectory.FullPath(); }
    const char* GetPreviousTargetDirectory() const { return m_previous.targetDirectory.FullPath(); }
    const char* GetSourceDirectory() const { return m_paths.sourceDirectory.FullPath(); }
    const char* GetProgramGroupName() const { return m_programGroupName.GetBuffer(); }
    const char* GetPreviousVersion() const { return m_previous.version.GetBuffer(); }
    const char* GetVersion() const { return m_version.GetBuffer(); }
    const char* GetOsName() const { return m_osName.GetBuffer(); }
    // Built from the machine name and the port on the first call, then kept.
    const char* GetUrl();
    int GetPreviousMajor() const { return m_previous.major; }
    int GetPreviousMinor() const { return m_previous.minor; }
    int GetPreviousBuild() const { return m_previous.build; }
    CcDynStringList* GetPreFPMVersions() { return &m_preFPMVersions; }
    int PortChanged() const { return m_runSettings.portMoved; }
    int IsWellKnownPort() const { return m_runSettings.wellKnownPort; }
    int IsTargetDirFlagged() const { return m_runSettings.targetDirFlagged; }
    int IsUpgradeImpossible() const { return m_previous.is20; }
    int MustUseFPMRoot() const { return m_runSettings.mustUseFPMRoot; }
    int KeepSettings() const { return m_runSettings.keepSettings; }
    int IsStandardUninstall() const { return m_runSettings.standardUninstall; }
    int IsUninstallRun() const { return m_runSettings.uninstallRun; }
    int IsSilent() const { return m_runSettings.silent; }
    int IsForced() const { return m_runSettings.force; }
    int GetFPMUpgrade() const { return m_runSettings.bFPMUpgrade; }
    int IsUpgrade() const { return m_runSettings.upgrade; }
    CcDynStringList* GetPackages() { return &m_packageLists.keys; }
    CcDynStringList* GetPackageNames() { return &m_packageLists.names; }
    CcDynStringList* GetFilesList() { return &m_packageLists.required; }
    CcDynStringList* GetOptionalFilesList() { return &m_packageLists.optional; }
    CcDynStringList* GetUninstallPackages() { return &m_uninstallPackages; }
    // The package names that the failing install call offers: conflict
    // resolution never removes them. The install passes fill it.
    CcDynStringList* GetOfferedPackages() { return &m_offeredPackages; }
    // Packages this object has had the package manager remove.
    int GetRemovedPackageCount() const { return m_removedPackages; }
    FPMResultList* GetPluginList() { return &m_pluginList; }
    CcProgress* GetProgress() const { return m_progress; }
    const char* GetCommonFilesDirectory() const { return m_paths.commonFilesDirectory.FullPath(); }

    // One formatted write to the install log, flushed; nothing while it is
    // closed. Paths and other outside texts go in as "%s" arguments.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    // For the tests' machines: the previous version as detection would set
    // it.
    void SetPreviousVersion(const char* version, int major, int minor, int build);
    // For the tests' machines: the flags, the machine name, the target and
    // the version as Init and the steps would set them.
    void SetSilent(int flag) { m_runSettings.silent = flag; }
    void SetUpgrade(int flag) { m_runSettings.upgrade = flag; }
    void SetMachineNameText(const char* name) { m_runSettings.machineName = name; }
    void SetTargetDirectoryPath(const char* path) { m_paths.targetDirectory = path; }
    void SetVersionText(const char* version) { m_version = version; }

private:
    FILE* m_logFile;
    int m_logError = 0;
    bool m_settingsRefused = false;

    CcString m_osName;
    CcString m_version;
    CcString m_programGroupName;
    CcString m_language;
    CcString m_readmeFileName;
    CcString m_url;
    CcString m_licenseFileName;

    CcDynStringList m_preFPMVersions;
    CcDynStringList m_uninstallPackages;
    CcDynStringList m_offeredPackages;

    FPMResultList m_pluginList;
    CcProgress* m_progress;  // not owned

    int m_removedPackages;

    // I/O failures that end the run with kInstallMakeDir rather than the
    // result whose text they would otherwise get: the working copy of
    // install.ini could not be written, the rights probe could not write the
    // registry.
    int m_installIniCopyFailed = 0;
    int m_rightsProbeFailed = 0;

    // The run's settings and flags, set by Init from the command line, by
    // the detection of a previous installation, by the settings steps and by
    // the two query hooks.
    struct RunSettings {
        int port = 8000;
        CcString machineName;
        int silent = 0;
        int upgrade = 0;
        int keepSettings = 1;
        int standardUninstall = 1;
        int force = 0;
        int bFPMUpgrade = 0;
        // A package-manager root without the product's package: the target
        // must be that root.
        int mustUseFPMRoot = 0;
        // Set by the free-port search.
        int portMoved = 0;
        int wellKnownPort = 0;
        // The target held items before the install (install.ini's flag).
        int targetDirFlagged = 0;
        int uninstallRun = 0;
    };
    RunSettings m_runSettings;
    // The run's paths: where it installs, where it comes from, its log and
    // string file, the texts it shows, and the settings files it writes.
    struct Paths {
        CcPath targetDirectory;
        CcPath sourceDirectory;  // with its trailing separator
        CcPath logPath;
        CcPath locFilePath;
        CcPath licensePath;
        CcPath readmePath;
        CcPath installIniPath;  // the working copy
        CcPath upgradeDirectory;
        CcPath upgradeIniPath;
        CcPath httpdIniPath;
        CcPath commonFilesDirectory;
        // The working copy of install.ini this run made; removed at its end.
        CcPath workingIniPath;
    };
    Paths m_paths;
    // What this run has changed, so that a rollback undoes only that.
    struct RollbackRecord {
        // The first change (a service stopped, a value or file written, a
        // package call).
        int changed = 0;
        // The directory whose service this run stopped.
        CcPath stoppedServiceDirectory;
        // The upgrade directory was made by this run (a rollback removes it).
        int upgradeDirectoryMade = 0;
        // The shared files that were there before the first package call.
        int packagesCalled = 0;
        CcDynStringList filesBeforePackages;
        // A package of this run was found installed: none of its steps ran.
        bool packageInPlace = false;
        // The state before the first change, taken once per run.
        int stateNoted = 0;
        CcDynStringList packagesBefore;    // names, in database order
        CcDynStringList valueNamesBefore;  // the value registry's names
        CcDynStringList valuesBefore;      // and their values, by index
        // What the undo takes away again when it holds nothing: the package
        // manager's files that were not there before the run, and the
        // common-files directory when this run made it.
        bool databaseBefore = true;
        bool valueFileBefore = true;
        bool commonFilesMade = false;
        // The rollback of an upgrade left the packages it had called at the
        // versions they reached.
        bool keptPackages = false;
    };
    RollbackRecord m_rollback;
    // The run lock: held, why its file could not be made (else 0), its path.
    struct RunLock {
        int held = 0;
        int error = 0;
        CcString path;
    };
    RunLock m_runLock;
    // The installation found before this run: its version, as text and in
    // numbers (-1 while unknown), its directory and port, and whether it is
    // the 2.0 that no upgrade can take.
    struct PreviousInstall {
        CcString version;
        int major = -1;
        int minor = -1;
        int build = -1;
        CcPath targetDirectory;
        int port = -1;
        int is20 = 0;
        // The port of an installed product whose VERSION could not be used,
        // kept by a new install over it without -p; -1 when none.
        int installedPort = -1;
    };
    PreviousInstall m_previous;
    // The package lists of install.ini, which ReadPackageLists fills; all
    // four share the order of the keys of [packages].
    struct PackageLists {
        CcDynStringList keys;
        CcDynStringList names;
        CcDynStringList required;  // one ";"-joined required entry per package
        CcDynStringList optional;  // one ";"-joined optional entry per package
    };
    PackageLists m_packageLists;
    // The texts of the run's outcome, set through SetResultMessage and
    // SetFPMErrorMessage alone: the result code's and the package manager's.
    struct ResultTexts {
        CcString result;
        CcString fpm;
    };
    ResultTexts m_resultTexts;
};
