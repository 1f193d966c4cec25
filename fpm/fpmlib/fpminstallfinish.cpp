// The end of an install: commit or roll back files and database together,
// then the PreStart and PostInstall steps of what was installed. Once the
// commit has succeeded the install is a success: a cancel is no longer
// honoured and failing steps only leave their rows.
#include "fpminstallrun.h"

#include "fpmanager.h"
#include "fpmanagercommit.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "installpackage.h"
#include "fpmpackage.h"
#include "fpmprogress.h"
#include "fpmstoreddatabase.h"
#include "transfs.h"

void FPMInstallRun::Finish(Transfs& transfs)
{
    NextStage(2);
    if (Failed()) {
        RollBack(transfs);
        return;
    }
    bool rolledBack = false;
    m_result = FPMCommitBoth(transfs, m_manager.Database(), m_progress, m_result, &rolledBack);
    if (rolledBack)
        AfterRollBack();
    FPMStep(m_progress);
    FPMNextStage(m_progress);
    FPMSetStageLength(m_progress, 2 * Opened());
    if (!Failed())
        RunInstalledSteps();
}

void FPMInstallRun::RollBack(Transfs& transfs)
{
    m_result = FPMRollBackBoth(transfs, m_manager.Database(), m_progress, m_result);
    AfterRollBack();
}

// The files and the database are as before the install.
void FPMInstallRun::AfterRollBack()
{
    // Only this call's success rows go: a caller that gathers the rows of
    // several calls in one list keeps those of the calls that succeeded.
    for (int32_t i = m_results->Count() - 1; i >= m_firstRow; --i)
        if (m_results->GetAt(i)->code == FPM_ERR_OK)
            m_results->RemoveAt(i);
    // The packages that were to be replaced are back: restart what their
    // PreRemove stopped. A failed rollback or commit stays the result.
    for (int32_t i = 0; i < m_plan.Count(); ++i) {
        const FPMResult& row = *m_plan.GetAt(i);
        if (!Replaces(row))
            continue;
        FPMPackage installed;
        int rc = m_manager.Database().FindPackage(row.name.GetBuffer(), installed);
        if (rc != FPM_ERR_OK) {
            KeepFailure(rc);
            AppendPlanRow(rc, row);
            continue;
        }
        rc = m_manager.RunStep(installed, "PostInstall", m_results);
        if (rc != FPM_ERR_OK && rc != FPM_ERR_SCRIPTFAILED) {
            KeepFailure(rc);
            FPMAppendPackageRow(m_results, rc, installed, "");
        }
    }
}

void FPMInstallRun::KeepFailure(int code)
{
    if (m_result != FPM_ERR_ROLLBACKFAIL && m_result != FPM_ERR_COMMITFAIL)
        m_result = code;
}

void FPMInstallRun::RunInstalledSteps()
{
    for (const auto& package : m_packages) {
        if (package == nullptr)
            continue;
        FPMStep(m_progress);
        if (m_manager.RunStep(*package, "PreStart", m_results) != FPM_ERR_OK)
            FPM_LOG("prestart step failed for %s\n", FPMNameText(*package));
    }
    for (const auto& package : m_packages) {
        if (package == nullptr)
            continue;
        FPMStep(m_progress);
        if (m_manager.RunStep(*package, "PostInstall", m_results) != FPM_ERR_OK)
            FPM_LOG("postinstall step failed for %s\n", FPMNameText(*package));
    }
}
