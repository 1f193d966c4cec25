#include "installini.h"

#include "ccprofile.h"
#include "ccstring.h"

namespace installini {

void ReadString(const char* section, const char* key, const char* def, CcString& out,
                const char* file)
{
    out.Assign(def);
    if (section != nullptr && key != nullptr)
        CcIniReadString(section, key, def, out, file);
}

} // namespace installini
