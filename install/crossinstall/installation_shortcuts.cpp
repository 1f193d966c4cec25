// The program group with its three shortcuts, and the internet shortcut to
// the product's address in the system directory.
#include "installation.h"

#include "cccodepage.h"
#include "cccopy.h"
#include "cctext.h"
#include "finishcopy.h"
#include "platshelllink.h"
#include "platsysdirs.h"
#include "productfiles.h"
#include "registrykeys.h"

using namespace registrykeys;

namespace {

const char* const kIcon = "qvx_16x16.ico";
const char* const kUninstallIcon = "qvx_uninstall_16x16.ico";
const char* const kSetupProgram = "setup.exe";
constexpr int kShowCommand = 5;
// The local form of a shortcut's file name.
constexpr int kLocalNameSize = 780;

// Returned by value: a caller that needs only the text may call FullPath() on the temporary within
// one call expression, but must keep the CcPath itself when the pointer is used later, as urlFile
// and icon are.
CcPath InDirectory(const char* dir, const char* name)
{
    CcPath path(dir);
    path.Append(name);
    return path;
}

// The file name in UTF-16 as the shell objects take it: false when it is
// empty or longer than the system's path limit, which is never cut.
bool WideFileName(const char* path, char16_t (&wide)[plat::kShellMaxPath + 1])
{
    // Cleared first, so that a conversion that writes nothing is seen as an empty name below. The
    // array is one element longer than the limit given to the conversion, which leaves room for
    // the terminator.
    wide[0] = u'\0';
    return CcUtf8ToUtf16(wide, path, plat::kShellMaxPath, -1) == 0 && wide[0] != u'\0';
}

} // namespace

// Without a program group folder the run still writes the version, the internet shortcut and both
// icons; only the three links in the group are left out. The steps return no result, so a shortcut
// that fails is logged and the next one is still tried.
void Installation::CreateShortcuts()
{
    char programs[kPathBufferSize];
    const bool hasGroup = ReadFolderSetting(*this, kShellFoldersKey, kCommonPrograms, programs, "the program group");
    // Empty without the folder, so every use of group below has to stay behind hasGroup.
    const CcPath group = hasGroup ? InDirectory(programs, m_programGroupName.GetBuffer()) : CcPath();
    Log("Adding program group and version registry values.\n");
    // Parallel lists: a value belongs to the name at the same index, so both must grow together.
    // With a group they hold two pairs, without one just the version.
    CcDynStringList names;
    CcDynStringList values;
    names.Append("version");
    values.Append(m_version.GetBuffer());
    if (hasGroup) {
        names.Append(kProgramGroup);
        values.Append(group.FullPath());
    }
    WriteRegistryValues(kProductKey, &names, &values);
    // The links are saved into this directory, so it is made before the first of them.
    if (hasGroup)
        ProductFiles(*this).MakeDirs(group.FullPath());

    const char* target = m_paths.targetDirectory.FullPath();
    CcString text;
    Log("Creating shortcut to the Readme file.\n");
    if (hasGroup) {
        GetString(&text, "SID_GUI_INSTALL_README", GetLocFilePath());
        SetupShortcut(group.FullPath(), InDirectory(target, m_readmeFileName.GetBuffer()).FullPath(), nullptr,
                      text.GetBuffer(), nullptr);
    }

    m_url.Format("http://%s:%d/", GetMachineName(), m_runSettings.port);
    // The group's link points to this file and not to the address itself, so the file is written
    // first, and under the same path.
    const CcPath urlFile = InDirectory(plat::SystemDir().c_str(), kInternetShortcutName);
    Log("Creating internet shortcut file.\n");
    CreateInternetShortcut(m_url.GetBuffer(), urlFile.FullPath());

    Log("Creating shortcut to internet file.\n");
    const CcPath icon = InDirectory(target, kIcon);
    // The link takes its icon from the target directory, so the copy comes before the link and
    // does not depend on the source afterwards.
    CopyInto(*this, InDirectory(GetSourceDirectory(), kIcon).FullPath(), icon.FullPath());
    if (hasGroup) {
        GetString(&text, "SID_PRODUCT_NAME", GetLocFilePath());
        SetupShortcut(group.FullPath(), urlFile.FullPath(), nullptr, text.GetBuffer(), icon.FullPath());
    }

    Log("Creating shortcut to the uninstall.\n");
    const CcPath uninstallIcon = InDirectory(target, kUninstallIcon);
    CopyInto(*this, InDirectory(GetSourceDirectory(), kUninstallIcon).FullPath(), uninstallIcon.FullPath());
    if (hasGroup) {
        GetString(&text, "SID_UNINSTALL_LINK", GetLocFilePath());
        // The link starts the setup program in the target directory with "-r", not the one this
        // run was started from.
        SetupShortcut(group.FullPath(), InDirectory(target, kSetupProgram).FullPath(), "-r", text.GetBuffer(),
                      uninstallIcon.FullPath());
    }
}

// Makes one link file in folder, named after the text: "Readme" gives "Readme.lnk". Null arguments
// or a null icon leave that property unset. Only a link object that cannot be created ends the
// work early.
void Installation::SetupShortcut(const char* folder, const char* target, const char* arguments,
                                 const char* nameUtf8, const char* icon)
{
    CcString fileName(nameUtf8 != nullptr ? nameUtf8 : "");
    fileName.Append(".lnk");
    char local[kLocalNameSize];
    // A name that does not convert or fit stays empty and is refused at the save.
    if (CcUtf8ToLocal(local, fileName.GetBuffer(), sizeof local) != 0)
        local[0] = '\0';
    // An empty path here marks a name that could not be converted; the log line below then shows
    // no location.
    const CcPath file = local[0] != '\0' ? InDirectory(folder, local) : CcPath();
    Log("SetupShortcut: Shortcut path = %s.\n", target);
    Log("SetupShortcut: Shortcut location = %s.\n", file.FullPath());

    plat::ShellLink link;
    if (link.Create() != 0) {
        Log("Failed to create the shortcut.\n");
        return;
    }
    if (link.SetPath(target) != 0)
        Log("SetupShortcut::Error, could not set path to shortcut.\n");
    if (arguments != nullptr)
        link.SetArguments(arguments);
    if (icon != nullptr)
        link.SetIconLocation(icon, 0);
    link.SetDescription(target);
    link.SetShowCmd(kShowCommand);
    // The same for all links, even the one whose target lies in the system directory.
    link.SetWorkingDirectory(m_paths.targetDirectory.FullPath());
    char16_t wide[plat::kShellMaxPath + 1];
    // The order matters: a refused name or path ends the chain before anything is saved, and
    // WideFileName fills wide before Save reads it.
    if (local[0] == '\0' || !ProductFiles(*this).Writable(file.FullPath()) || !WideFileName(file.FullPath(), wide)
        || link.Save(wide) != 0)
        Log("SetupShortcut::Error, could not save path for shortcut.\n");
}

void Installation::CreateInternetShortcut(const char* url, const char* path)
{
    plat::InternetShortcut shortcut;
    if (shortcut.Create() != 0) {
        Log("Failed to create the internet shortcut file.\n");
        return;
    }
    shortcut.SetURL(url);
    char16_t wide[plat::kShellMaxPath + 1];
    // The path is checked and converted before the save, as for the links. A failure is only
    // logged, and the caller still makes the group's link to this path.
    if (!ProductFiles(*this).Writable(path) || !WideFileName(path, wide) || shortcut.Save(wide) != 0)
        Log("Failed to write internet file information to the internet file location.\n");
}
