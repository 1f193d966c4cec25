/*
 * Keeps named string values in one section of an ini file under the manager's home, and replaces
 * %name% marks in a text with them. The constructor starts the library and finds the file's path,
 * leaving any failure in m_status, because a constructor has no return code. Methods that touch
 * the file check their arguments first, then m_status, then that the file is readable. Expand
 * reaches the file through Get alone and turns to the environment only for names that Get does not
 * find.
 */
#include "fpmregistry.h"

#include <cstdlib>
#include <cstring>

#include "ccinisyntax.h"
#include "cclib.h"
#include "ccprofile.h"
#include "ccreplacefile.h"
#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmconfig.h"

FPMRegistry::FPMRegistry()
{
    if (CcLibInit() != 1 || FPMHomePath(FPM_REGISTRY_FILE, &m_path) != FPM_ERR_OK)
        m_status.Set(FPM_ERR_INTERNAL);
}

// A failed start is stopped as well: the library counts both alike.
FPMRegistry::~FPMRegistry()
{
    CcLibTerm();
}

// A file that cannot be read must not pass for one without values, nor be
// written over with the one value of a write.
bool FPMRegistry::Readable()
{
    if (CcIniReadable(m_path.GetBuffer()))
        return true;
    FPM_LOG("The value file %s cannot be read: FPM_ERR_CORRUPT\n", m_path.GetBuffer());
    return false;
}

int FPMRegistry::Get(const char* name, CcString* value)
{
    if (name == nullptr || value == nullptr)
        return FPM_ERR_ARGUMENT;
    // Without the cache or the path the read would leave the value as it
    // was and look like a success.
    if (!m_status.IsOk())
        return FPM_ERR_INTERNAL;
    if (!Readable())
        return FPM_ERR_CORRUPT;
    CcIniReadString(FPM_REGISTRY_SECTION, name, FPM_REGISTRY_DEFAULT, *value, m_path.GetBuffer());
    // A missing key and one that holds the default text look the same here: both give
    // FPM_ERR_NOTFOUND, with the default left in value.
    return value->Compare(FPM_REGISTRY_DEFAULT) == 0 ? FPM_ERR_NOTFOUND : FPM_ERR_OK;
}

int FPMRegistry::Set(const char* name, const CcString* value)
{
    if (name == nullptr || value == nullptr)
        return FPM_ERR_ARGUMENT;
    if (!m_status.IsOk())
        return FPM_ERR_INTERNAL;
    if (!Readable())
        return FPM_ERR_CORRUPT;
    // A line break would add keys or sections of its own to the file.
    if (CcIniCheckEntry(FPM_REGISTRY_SECTION, name, value->GetBuffer()) != 0)
        return FPM_ERR_ARGUMENT;
    if (CcIniWriteString(FPM_REGISTRY_SECTION, name, value->GetBuffer(), m_path.GetBuffer()) != 1) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    return FPM_ERR_OK;
}

int FPMRegistry::Remove(const char* name)
{
    if (name == nullptr || *name == '\0')
        return FPM_ERR_ARGUMENT;
    if (!m_status.IsOk())
        return FPM_ERR_INTERNAL;
    if (!Readable())
        return FPM_ERR_CORRUPT;
    CcString value;
    // An absent name counts as removed, and the file is not written.
    if (Get(name, &value) == FPM_ERR_NOTFOUND)
        return FPM_ERR_OK;
    // A null value deletes the key, where Set passes a string to store.
    if (CcIniWriteString(FPM_REGISTRY_SECTION, name, nullptr, m_path.GetBuffer()) != 1) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    return FPM_ERR_OK;
}

int FPMRegistry::Names(CcDynStringList* names)
{
    if (names == nullptr)
        return FPM_ERR_ARGUMENT;
    if (!m_status.IsOk())
        return FPM_ERR_INTERNAL;
    if (!Readable())
        return FPM_ERR_CORRUPT;
    // Cleared only after the checks, so a call that fails leaves the caller's list as it was.
    names->RemoveAll();
    CcDynStringList keys;
    // A null key asks for the names of the section's keys instead of one value.
    CcIniReadList(FPM_REGISTRY_SECTION, nullptr, "", keys, m_path.GetBuffer());
    // Without the section the list holds the empty default.
    for (int32_t i = 0; i < keys.Count(); ++i) {
        if (keys.GetAt(i) != nullptr && *keys.GetAt(i) != '\0')
            names->Append(keys.GetAt(i));
    }
    return FPM_ERR_OK;
}

int FPMRegistry::Expand(CcString* text)
{
    if (text == nullptr)
        return FPM_ERR_ARGUMENT;
    const CcString copy(*text);
    CcString output;
    CcString name;
    bool insideName = false;
    const char* rest = copy.GetBuffer();
    // Each '%' ends either plain text or a name, and insideName flips at every one. With A stored
    // as "b", "x%A%/c" gives "x", then the value "b", and the tail "/c" is added after the loop:
    // "xb/c". Values are appended as they stand, so a '%' inside one is not expanded again.
    for (const char* mark; (mark = std::strchr(rest, '%')) != nullptr; rest = mark + 1) {
        const uint32_t length = static_cast<uint32_t>(mark - rest);
        if (!insideName) {
            if (output.AppendN(rest, length) != 0)
                return FPM_ERR_MEMORY;
        } else {
            if (name.AssignN(rest, length) != 0)
                return FPM_ERR_MEMORY;
            CcString value;
            int rc = Get(name.GetBuffer(), &value);
            if (rc == FPM_ERR_NOTFOUND) {
                const char* env = std::getenv(name.GetBuffer());
                if (env == nullptr)
                    return FPM_ERR_NOTFOUND;
                rc = value.Assign(env) == 0 ? FPM_ERR_OK : FPM_ERR_MEMORY;
            }
            if (rc != FPM_ERR_OK)
                return rc;
            if (output.Append(value.GetBuffer()) != 0)
                return FPM_ERR_MEMORY;
        }
        insideName = !insideName;
    }
    if (output.Append(rest) != 0)
        return FPM_ERR_MEMORY;
    // The result replaces the caller's text only here, so every earlier error return leaves it
    // unchanged.
    text->Swap(output);
    return FPM_ERR_OK;
}

void FPMRemoveRegistryLeftovers()
{
    CcString path;
    if (FPMHomePath(FPM_REGISTRY_FILE, &path) == FPM_ERR_OK)
        CcRemoveReplaceLeftovers(path.GetBuffer());
}
