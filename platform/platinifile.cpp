// The INI files of the machine on host paths, read and replaced whole.
#include "platini.h"

#include "platio.h"

namespace plat {

int IniFile::Load(const std::string& hostPath)
{
    std::string text;
    if (ReadWholeFile(hostPath, text) != 0)
        return -1;
    Parse(text);
    return 0;
}

int IniFile::Save(const std::string& hostPath) const
{
    return ReplaceFile(hostPath, Serialize());
}

} // namespace plat
