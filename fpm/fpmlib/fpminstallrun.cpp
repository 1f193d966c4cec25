// FPManager::Install and the passes up to the database update: bundles,
// selection and plan, PreRemove and removal of the packages replaced, the
// packages opened, the collision check, payloads and database entries.
#include "fpminstallrun.h"

#include <algorithm>
#include <climits>
#include <new>

#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmanagerrows.h"
#include "bundles.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "installpackage.h"
#include "fpmprogress.h"
#include "fpmrecover.h"
#include "fpmselect.h"
#include "fpmstoreddatabase.h"
#include "transfs.h"

int FPManager::Install(const CcDynStringList* files, const CcDynStringList* reinstallCheck,
                       FPMResultList* results, CcProgress* progress)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (files == nullptr || results == nullptr || files->Count() == 0)
        return FPM_ERR_ARGUMENT;
    FPMInstallRun run(*this, results, progress);
    return run.Run(*files, reinstallCheck);
}

int FPManager::InstallFile(const char* file, const CcDynStringList* reinstallCheck,
                           FPMResultList* results)
{
    CcDynStringList files;
    if (file == nullptr)
        return FPM_ERR_ARGUMENT;
    if (files.Append(file) != 0)
        return FPM_ERR_MEMORY;
    return Install(&files, reinstallCheck, results, nullptr);
}

FPMInstallRun::FPMInstallRun(FPManager& manager, FPMResultList* results, CcProgress* progress)
    : m_manager(manager), m_results(results), m_firstRow(results->Count()), m_progress(progress), m_plan(1),
      m_result(0)
{
}

FPMInstallRun::~FPMInstallRun() = default;

void FPMInstallRun::Fail(int code)
{
    if (m_result == 0)
        m_result = code;
}

void FPMInstallRun::NextStage(int32_t length)
{
    if (!FPMNextStageOrAbort(m_progress, m_results))
        Fail(FPM_ERR_ABORTED);
    FPMSetStageLength(m_progress, length);
}

bool FPMInstallRun::Step(int32_t amount)
{
    if (FPMStepByOrAbort(m_progress, m_results, amount))
        return true;
    Fail(FPM_ERR_ABORTED);
    return false;
}

void FPMInstallRun::AppendPlanRow(int code, const FPMResult& row)
{
    const FPMResult failure = FPM_RESULT(code, row.name.GetBuffer(), row.version.GetBuffer(),
                                         row.file.GetBuffer(), row.description.GetBuffer(), 0);
    m_results->Append(&failure);
}

bool FPMInstallRun::Replaces(const FPMResult& row)
{
    return row.code == FPM_ERR_UPGRADE || row.code == FPM_ERR_OBSOLETE;
}

bool FPMInstallRun::Opens(const FPMResult& row)
{
    return row.code == FPM_ERR_OK || row.code == FPM_ERR_UPGRADE || row.code == FPM_ERR_PATCH;
}

int FPMInstallRun::Opened() const
{
    int opened = 0;
    for (const auto& package : m_packages)
        opened += package != nullptr ? 1 : 0;
    return opened;
}

int32_t FPMInstallRun::PayloadUnits() const
{
    int64_t units = 0;
    for (const auto& package : m_packages)
        units += package != nullptr ? package->ProgressUnits() : 0;
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(units, 1), INT32_MAX));
}

int FPMInstallRun::Run(const CcDynStringList& files, const CcDynStringList* reinstallCheck)
{
    // Declared first so that it goes last: its temporary package files must
    // outlive the packages opened from them.
    FPMBundleManager bundles;
    FPMSetStages(m_progress, FPM_INSTALL_STAGES, 8);
    FPMSetStageLength(m_progress, 1);
    CcDynStringList expanded;
    expanded = files;
    int rc = bundles.Expand(&expanded);
    if (rc != FPM_ERR_OK) {
        // The bundle's row, as a package file that cannot be opened has one.
        const FPMResult failure = FPM_RESULT(rc, "", "", bundles.GetFailedFile(), "", 0);
        m_results->Append(&failure);
        return rc;
    }
    if (!FPMStepOrAbort(m_progress, m_results) || !FPMNextStageOrAbort(m_progress, m_results))
        return FPM_ERR_ABORTED;
    const int32_t fileCount = expanded.Count();
    FPMSetStageLength(m_progress, fileCount);
    {
        // On the database the manager loaded: one load per install.
        FPMSelector selector(m_manager.Database());
        rc = selector.CheckInstall(expanded, reinstallCheck, *m_results, &m_manager, m_progress);
        if (rc != FPM_ERR_OK)
            return rc;
        rc = selector.MakePlan(m_plan, 0, nullptr);
        if (rc != FPM_ERR_OK)
            return rc;
    }
    if (!FPMStepOrAbort(m_progress, m_results))
        return FPM_ERR_ABORTED;
    const int32_t planRows = m_plan.Count();
    Transfs transfs(FPMJournalPath().GetBuffer());
    NextStage(planRows);
    PreRemovePass();
    NextStage(planRows);
    RemovalPass(transfs);
    NextStage(fileCount);
    OpenPass();
    if (!Failed()) {
        // Never an empty array: the installed packages are checked as well.
        std::vector<FPMInstallPackage*> opened(1, nullptr);
        opened.resize(m_packages.size() > 0 ? m_packages.size() : 1);
        for (size_t i = 0; i < m_packages.size(); ++i)
            opened[i] = m_packages[i].get();
        rc = m_manager.CheckFileCollisions(m_manager.Database(), opened.data(),
                                           static_cast<int>(opened.size()), transfs, m_results);
        if (rc != FPM_ERR_OK)
            Fail(rc);
    }
    // The payload's stage counts bytes, so that the bar moves with them
    // through a large package and from one package to the next.
    NextStage(PayloadUnits());
    PayloadPass(transfs);
    DatabasePass();
    Finish(transfs);
    FPMProgressDone(m_progress);
    // The packages close before the transaction and the bundles go.
    m_packages.clear();
    return m_result;
}

// The plan rows that replace an installed package, in plan order, each
// with its progress step and the installed package looked up; visit answers
// false to leave the pass. Nothing runs once the install has failed; a
// failure during the pass gives its row and the pass goes on to the next.
template <typename Visit>
void FPMInstallRun::ForEachReplaced(Visit visit)
{
    if (Failed())
        return;
    for (int32_t i = 0; i < m_plan.Count(); ++i) {
        const FPMResult& row = *m_plan.GetAt(i);
        if (!Replaces(row))
            continue;
        if (!Step())
            break;
        FPMPackage installed;
        const int rc = m_manager.Database().FindPackage(row.name.GetBuffer(), installed);
        if (rc != FPM_ERR_OK) {
            Fail(rc);
            AppendPlanRow(rc, row);
            continue;
        }
        if (!visit(row, installed))
            break;
    }
}

void FPMInstallRun::PreRemovePass()
{
    ForEachReplaced([this](const FPMResult&, FPMPackage& installed) {
        if (!installed.IsRestartable()) {
            Fail(FPM_ERR_REINSTALL);
            FPMAppendPackageRow(m_results, FPM_ERR_REINSTALL, installed, "");
            return false;
        }
        const int rc = m_manager.RunStep(installed, "PreRemove", m_results);
        if (rc == FPM_ERR_OK)
            return true;
        FPM_LOG("preremove step failed for %s\n", FPMNameText(installed));
        if (rc != FPM_ERR_SCRIPTFAILED) {
            Fail(rc);
            FPMAppendPackageRow(m_results, rc, installed, "");
        }
        return true;
    });
}

void FPMInstallRun::RemovalPass(Transfs& transfs)
{
    ForEachReplaced([this, &transfs](const FPMResult& row, FPMPackage& installed) {
        int rc = m_manager.RemovePackageFiles(installed, transfs, m_results);
        if (rc != FPM_ERR_OK) {
            Fail(rc);
            return false;
        }
        rc = m_manager.Database().Remove(row.name.GetBuffer());
        if (rc != FPM_ERR_OK) {
            Fail(rc);
            AppendPlanRow(rc, row);
        }
        return true;
    });
}

// One slot per plan row that opens a file (not per file offered): a bundle's
// packages can never take more slots than there are. Every file that cannot
// be opened has its row.
void FPMInstallRun::OpenPass()
{
    if (Failed())
        return;
    for (int32_t i = 0; i < m_plan.Count(); ++i) {
        const FPMResult& row = *m_plan.GetAt(i);
        if (!Opens(row))
            continue;
        if (!Step())
            break;
        std::unique_ptr<FPMInstallPackage> package(new (std::nothrow) FPMInstallPackage(row.file.GetBuffer()));
        if (package == nullptr) {
            Fail(FPM_ERR_MEMORY);
            break;
        }
        if (!package->IsOk()) {
            const int code = package->Get();
            Fail(code);
            const FPMResult failure = FPM_RESULT(code, "", "", row.file.GetBuffer(), "", 0);
            m_results->Append(&failure);
            package.reset();
        }
        m_packages.push_back(std::move(package));
        m_packageFiles.emplace_back(row.file.GetBuffer());
    }
}

void FPMInstallRun::PayloadPass(Transfs& transfs)
{
    for (size_t i = 0; i < m_packages.size() && !Failed(); ++i) {
        FPMInstallPackage* package = m_packages[i].get();
        if (package == nullptr)
            continue;
        // The cancel is taken between packages; the package steps its bytes.
        if (!Step(0))
            break;
        const int rc = package->Install(transfs, *m_results, m_progress);
        if (rc != FPM_ERR_OK) {
            Fail(rc);
            break;
        }
        package->Close();
        FPMAppendPackageRow(m_results, FPM_ERR_OK, *package, m_packageFiles[i].c_str());
    }
}

void FPMInstallRun::DatabasePass()
{
    FPMStoredDatabase& database = m_manager.Database();
    for (size_t i = 0; i < m_packages.size() && !Failed(); ++i) {
        FPMInstallPackage* package = m_packages[i].get();
        if (package == nullptr)
            continue;
        // The package's tree moves into the database: its later steps read
        // it there, and a large header is never held twice.
        const int rc = package->IsPatch() ? database.PatchMerge(*package) : database.AddTaken(*package);
        if (rc != FPM_ERR_OK) {
            Fail(rc);
            FPMAppendPackageRow(m_results, rc, *package, m_packageFiles[i].c_str());
        }
    }
}
