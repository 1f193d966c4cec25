// The common-files directory that packages share ("MSVCRTROOT").
#include "installation.h"

#include <string>

#include "fpmapi.h"
#include "platregistry.h"
#include "productfiles.h"

namespace {

// HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion" ProgramFilesDir; 1 read.
int ReadProgramFilesDir(CcString& out)
{
    out.Free();
    plat::RegKey key;
    plat::RegValue value;
    std::string text;
    if (plat::RegKey(plat::RegRoot::LocalMachine)
                .Open("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", key) != plat::RegStatus::Ok ||
        key.GetValue("ProgramFilesDir", value) != plat::RegStatus::Ok || !value.GetString(text))
        return 0;
    out = text.c_str();
    return 1;
}

}  // namespace

int Installation::SetCommonFilesDirectory()
{
    // Without the program-files folder nothing is made: an empty value would
    // put the directory under the current directory.
    CcString programFiles;
    if (!ReadProgramFilesDir(programFiles) || programFiles.Length() == 0)
        return 0;
    m_paths.commonFilesDirectory = programFiles;
    m_paths.commonFilesDirectory.Append("KV Common Files");
    return 1;
}

int Installation::SetCommonFilesValue()
{
    if (m_paths.commonFilesDirectory.Length() > 0 && !m_paths.commonFilesDirectory.Exists())
        m_rollback.commonFilesMade = ProductFiles(*this).MakeDirs(m_paths.commonFilesDirectory.FullPath());
    CcString common(m_paths.commonFilesDirectory.FullPath());
    return FPM::SetRegistryValue("MSVCRTROOT", &common);
}
