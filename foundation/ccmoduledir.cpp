/*
 * Copies the program's full file name into the buffer and cuts it there, so the buffer must hold
 * the whole name although only the directory stays.
 */
#include "ccmoduledir.h"

#include <cstring>
#include <string>

#include "ccstring.h"
#include "platsysdirs.h"

int32_t CcModuleDir(CcModuleHandle module, char* buffer, uint32_t size)
{
    if (buffer == nullptr)
        return 0;
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    std::string file;
    if (module != nullptr || plat::ModuleFileName(file) != 0)
        return 0;
    // A cut name would give some other directory: refuse it instead.
    if (file.size() >= size)
        return 0;
    std::memcpy(buffer, file.c_str(), file.size() + 1);
    char* cut = std::strrchr(buffer, '\\');
    if (cut != nullptr)
        cut[1] = '\0';
    else
        buffer[0] = '\0';
    // The length is that of the uncut name: "C:\app\run.exe" returns 14 while the buffer holds the
    // 7 characters "C:\app\".
    return static_cast<int32_t>(file.size());
}

int32_t CcModuleDir(CcModuleHandle module, CcString& dir)
{
    char buffer[260];
    int32_t length = CcModuleDir(module, buffer, sizeof buffer);
    dir.Assign(buffer);
    return length;
}
