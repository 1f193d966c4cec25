// The common-files directory that packages share ("MSVCRTROOT").
#include "installation.h"

namespace {

// HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion" ProgramFilesDir. The
// registry of the platform layer is not built yet: nothing is read.
int ReadProgramFilesDir(CcString& out)
{
    out.Free();
    return 0;
}

}  // namespace

int Installation::SetCommonFilesDirectory()
{
    // Without the program-files folder nothing is made: an empty value would
    // put the directory under the current directory.
    CcString programFiles;
    if (!ReadProgramFilesDir(programFiles) || programFiles.Length() == 0)
        return 0;
    m_commonFilesDirectory = programFiles;
    m_commonFilesDirectory.Append("KV Common Files");
    return m_commonFilesDirectory.MakeDirs() ? 1 : 0;
}
