// What an uninstall leaves for the next start, and the restart itself.
#include "installation.h"

#include <cstdio>

#include "platfile.h"
#include "platrestart.h"
#include "runmode.h"
#include "treepath.h"

void Installation::ScheduleRemovalAtReboot()
{
    // Without a target every name would be relative to the current directory.
    if (m_targetDirectory.Length() == 0)
        return;
    const char* names[] = {m_logPath.Name(),        "setup_en.loc", m_locFilePath.Name(),
                           m_installIniPath.Name(), "setup.exe",    "VERSION"};
    CcPath files[sizeof names / sizeof names[0]];
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (names[i] == nullptr || names[i][0] == '\0')
            continue;
        files[i] = JoinEntry(m_targetDirectory.FullPath(), names[i]);
        plat::FileInfo info;
        if (LStatEntry(files[i], info) == 0)
            continue;
        if (FILE* created = plat::FOpen(files[i].FullPath(), "a", plat::Share::None, plat::kOpenNoFollow))
            std::fclose(created);
    }
    for (const CcPath& file : files)
        if (file.Length() > 0)
            plat::MoveFileAtRestart(file.FullPath());
    // The wizard library is in use while the uninstall wizard runs.
    const CcPath wizard = JoinEntry(m_targetDirectory.FullPath(), kWizardLibrary);
    plat::FileInfo info;
    if (LStatEntry(wizard, info) == 0)
        plat::MoveFileAtRestart(wizard.FullPath());
    plat::MoveFileAtRestart(JoinEntry(m_targetDirectory.FullPath(), "").FullPath());
}

int Installation::Reboot()
{
    plat::EnableShutdownPrivilege();
    return plat::RequestRestart(plat::kExitReboot, 0) == 0 ? 1 : 0;
}
