// What an uninstall leaves for the next start, and the restart itself.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "driveroot.h"
#include "platfile.h"
#include "platregistry.h"
#include "platrestart.h"
#include "productfiles.h"
#include "runmode.h"
#include "treepath.h"

namespace {

// The strings of the pending list, empty when there is none.
std::vector<std::string> PendingItems()
{
    plat::RegKey key;
    plat::RegValue value;
    std::vector<std::string> items;
    if (plat::RegKey(plat::RegRoot::LocalMachine).Open(plat::kSessionManagerKey, key) != plat::RegStatus::Ok
        || key.GetValue(plat::kPendingRenamesValue, value) != plat::RegStatus::Ok
        || value.type != plat::RegType::MultiString)
        return items;
    const std::string& data = value.data;
    for (size_t at = 0; at < data.size();) {
        const size_t end = std::min(data.find('\0', at), data.size());
        items.push_back(data.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

bool NamedIn(const std::vector<std::string>& items, const std::string& entry)
{
    for (const std::string& item : items) {
        if (qstricmp(item.c_str(), entry.c_str()) == 0)
            return true;
    }
    return false;
}

} // namespace

void Installation::ScheduleRemovalAtReboot()
{
    // Without a target every name would be relative to the current directory.
    // Nor is a drive's root ever given up.
    if (m_paths.targetDirectory.Length() == 0 || UnusableTargetReason(m_paths.targetDirectory.FullPath()) != nullptr)
        return;
    // The setup files are made when missing, so that the list names all of
    // them while they wait (an install is refused until the restart). The
    // others go when they are there: the wizard library, in use while the
    // uninstall wizard runs, and with the complete uninstall the trace
    // settings the library wrote beside the program, and their log.
    enum class When { Made, Present, Complete };
    const struct {
        const char* name;
        When when;
    } entries[] = {{m_paths.logPath.Name(), When::Made},        {"setup_en.loc", When::Made},
                   {m_paths.locFilePath.Name(), When::Made},    {m_paths.installIniPath.Name(), When::Made},
                   {"setup.exe", When::Made},             {"VERSION", When::Present},
                   {kWizardLibrary, When::Present},       {"kvtrace.ini", When::Complete},
                   {"kvtrace.log", When::Complete}};
    ProductFiles product(*this);
    std::vector<CcPath> files;
    for (const auto& entry : entries) {
        if (entry.name == nullptr || entry.name[0] == '\0'
            || (entry.when == When::Complete && m_runSettings.standardUninstall))
            continue;
        CcPath file = JoinEntry(m_paths.targetDirectory.FullPath(), entry.name);
        plat::FileInfo info;
        if (product.Kind(file.FullPath(), info) != 0) {
            if (entry.when != When::Made || errno != ENOENT)
                continue;
            if (FILE* created = product.Open(file.FullPath(), "ab"))
                std::fclose(created);
        }
        files.push_back(file);
    }
    files.push_back(JoinEntry(m_paths.targetDirectory.FullPath(), ""));
    // Each path once, also over a second uninstall before the restart. The
    // list grows in one rewrite of the hive, not one per path.
    std::vector<std::string> pending = PendingItems();
    plat::RegBatch batch(plat::RegRoot::LocalMachine);
    for (const CcPath& file : files) {
        const std::string entry = std::string("\\??\\") + file.FullPath();
        if (NamedIn(pending, entry))
            continue;
        plat::MoveFileAtRestart(file.FullPath());
        pending.push_back(entry);
    }
    batch.Commit();
}

int Installation::Reboot()
{
    plat::EnableShutdownPrivilege();
    return plat::RequestRestart(plat::kExitReboot, 0) == 0 ? 1 : 0;
}
