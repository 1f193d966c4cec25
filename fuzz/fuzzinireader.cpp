// The INI reader on any file: every section, key and value it finds must
// read back through the same object.
#include "ccinifile.h"
#include "ccstringlist.h"
#include "fuzzentry.h"
#include "fuzzinput.h"

namespace kvqfuzz {

void IniReader(const uint8_t* data, size_t size)
{
    PutMachineFile("C:\\fuzz", "fuzz.ini", data, size);
    CcIniFile ini;
    ini.SetFlags(CcIniFile::kFrozen);
    if (ini.Load("C:\\fuzz\\fuzz.ini") != 0)
        return;
    CcDynStringList sections;
    if (ini.GetList(nullptr, nullptr, "", sections) != 0)
        return;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const char* section = sections.GetAt(s);
        CcDynStringList keys;
        if (ini.GetList(section, nullptr, "", keys) != 0)
            continue;
        for (int32_t k = 0; k < keys.Count(); ++k) {
            CcDynStringList items;
            ini.GetList(section, keys.GetAt(k), "", items);
            // A listed key of a listed section has a value (an empty list
            // gives the default as its only item, so "" is no proof).
            if (*keys.GetAt(k) != '\0' && *section != '\0' && ini.GetValue(section, keys.GetAt(k)) == nullptr)
                Broken("a listed key has no value");
        }
    }
}

} // namespace kvqfuzz
