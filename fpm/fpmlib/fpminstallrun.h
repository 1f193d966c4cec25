// One run of FPManager::Install: the state its passes share. The install has
// failed once result holds a non-zero code; every later pass tests it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fpmresult.h"

class CcDynStringList;
class CcProgress;
class FPManager;
class FPMInstallPackage;
class Transfs;

class FPMInstallRun {
public:
    FPMInstallRun(FPManager& manager, FPMResultList* results, CcProgress* progress);
    ~FPMInstallRun();

    FPMInstallRun(const FPMInstallRun&) = delete;
    FPMInstallRun& operator=(const FPMInstallRun&) = delete;

    // Steps 2 to 20 of the install, on a list that is not empty.
    int Run(const CcDynStringList& files, const CcDynStringList* reinstallCheck);

private:
    // Fails the install with code unless it has failed already.
    void Fail(int code);
    bool Failed() const { return m_result != 0; }
    // Moves on to the next stage of the given length; a cancel fails the
    // install with FPM_ERR_ABORTED.
    void NextStage(int32_t length);
    // A step (of amount); a cancel fails the install with FPM_ERR_ABORTED (false).
    bool Step(int32_t amount = 1);
    // A row (code, name, version, file, description) of a plan row.
    void AppendPlanRow(int code, const FPMResult& row);

    template <typename Visit>
    void ForEachReplaced(Visit visit);
    void PreRemovePass();
    void RemovalPass(Transfs& transfs);
    void OpenPass();
    void PayloadPass(Transfs& transfs);
    void DatabasePass();
    void Finish(Transfs& transfs);
    void RollBack(Transfs& transfs);
    // Success rows out, PostInstall of the packages that are back.
    void AfterRollBack();
    // A step's failure after a rollback becomes the result unless the
    // rollback or the commit failed.
    void KeepFailure(int code);
    void RunInstalledSteps();
    int Opened() const;
    // The opened packages' files in progress steps (at least 1).
    int32_t PayloadUnits() const;

    // Plan rows that replace (14) or remove (32) an installed package.
    static bool Replaces(const FPMResult& row);
    // Plan rows that open a package file: new (0), upgrade (14), patch (35).
    static bool Opens(const FPMResult& row);

    FPManager& m_manager;
    FPMResultList* m_results;
    // The rows before this call's: the caller's, which a rollback leaves.
    int32_t m_firstRow;
    CcProgress* m_progress;
    FPMResultList m_plan;
    // The packages opened for install, and the file each came from; a slot
    // stays null when its file could not be opened.
    std::vector<std::unique_ptr<FPMInstallPackage>> m_packages;
    std::vector<std::string> m_packageFiles;
    int m_result;
};
