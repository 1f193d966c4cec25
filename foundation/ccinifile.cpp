/*
 * Holds an INI file's sections in a hash table that owns them and answers lookups, edits and list
 * requests from it. Section names are lower-cased into one shared scratch string before a table
 * access, so a key taken from it lasts until the next name is lowered. Reading or writing a value
 * first runs ReloadIfChanged, which may rebuild the sections; an edit then marks the file dirty
 * and saves it.
 */
#include "ccinifile.h"

#include <cstring>
#include <new>

#include "ccinisection.h"
#include "ccinisyntax.h"
#include "ccsortedhashiterator.h"
#include "ccstringlist.h"

namespace {

constexpr int32_t kBuckets = 7;
constexpr float kMaxLoad = 0.75f;

} // namespace

CcIniFile::CcIniFile()
    : CcHashTable(kBuckets, kMaxLoad), m_sizeAtLoad(0), m_flags(0), m_dirty(0), m_loaded(true)
{
}

CcIniFile::~CcIniFile()
{
    // The save comes first because it writes from the sections that RemoveAll destroys.
    Save(false);
    // Here, while DeleteElement is still this class's.
    RemoveAll();
}

void* CcIniFile::CopyElement(void*)
{
    return new (std::nothrow) CcIniSection();
}

void CcIniFile::DeleteElement(void* value)
{
    delete static_cast<CcIniSection*>(value);
}

int32_t CcIniFile::LowerName(const char* name)
{
    if (name == nullptr || *name == '\0' || m_scratch.Assign(name) != 0)
        return 0;
    m_scratch.MakeLower();
    // The length counts the NUL, so "Net" gives the key "net" and 4, and 0 is left free to mean
    // that there is no key.
    return static_cast<int32_t>(m_scratch.Length()) + 1;
}

CcIniSection* CcIniFile::FindSection(const char* name)
{
    int32_t length = LowerName(name);
    if (length == 0)
        return nullptr;
    return static_cast<CcIniSection*>(CcHashTable::Find(m_scratch.GetBuffer(), length));
}

CcIniSection* CcIniFile::GetOrCreateSection(const char* name)
{
    int32_t length = LowerName(name);
    if (length == 0)
        return nullptr;
    const char* key = m_scratch.GetBuffer();
    void* section = CcHashTable::Find(key, length);
    // Insert is given no value: CopyElement makes the section, and the second lookup fetches it.
    if (section == nullptr && Insert(nullptr, key, length) == CC_OK)
        section = CcHashTable::Find(key, length);
    return static_cast<CcIniSection*>(section);
}

int32_t CcIniFile::RemoveSection(const char* name)
{
    int32_t length = LowerName(name);
    // A length of 0 has two causes; when the name itself is neither null nor empty, the copy into
    // the scratch string failed.
    if (length == 0)
        return name == nullptr || *name == '\0' ? CC_ERR_ARGUMENT : CC_ERR_MEMORY;
    return Remove(m_scratch.GetBuffer(), length);
}

const char* CcIniFile::GetValue(const char* section, const char* key)
{
    if (section == nullptr || key == nullptr || ReloadIfChanged() != CC_OK)
        return nullptr;
    // The lookup has to follow the reload, since a parse destroys the sections and any pointer
    // found before it.
    CcIniSection* found = FindSection(section);
    return found != nullptr ? found->GetValue(key) : nullptr;
}

int32_t CcIniFile::SetValue(const char* section, const char* key, const char* value)
{
    int32_t rc = ReloadIfChanged();
    if (rc != CC_OK)
        return rc;
    if (section == nullptr)
        return Save(true);
    if (*section == '\0' || CcIniCheckEntry(section, key, value) != CC_OK)
        return CC_ERR_ARGUMENT;

    if (key != nullptr && value != nullptr) {
        CcIniSection* target = GetOrCreateSection(section);
        if (target == nullptr)
            return GetStatus() != CC_OK ? GetStatus() : CC_ERR_MEMORY;
        // An equal value ends here without a dirty mark or a write, even when the key is now
        // spelled in another case. The comparison of values is exact, so "On" over "on" is a
        // change.
        const char* old = target->GetValue(key);
        if (old != nullptr && strcmp(old, value) == 0)
            return CC_OK;
        rc = target->SetValue(key, value);
    } else if (key != nullptr) {
        CcIniSection* target = FindSection(section);
        if (target == nullptr)
            return CC_OK;
        rc = target->RemoveKey(key);
    } else if (value != nullptr) {
        return CC_ERR_ARGUMENT;
    } else {
        rc = RemoveSection(section);
    }
    // Removing what is not there changes nothing and writes nothing.
    if (rc == CC_ERR_NOTFOUND)
        return CC_OK;
    if (rc != CC_OK)
        return rc;
    // Set before the save, which does nothing for a clean file. If the save fails or the file is
    // frozen, the mark stays and a later save picks the change up.
    m_dirty = 1;
    return Save(false);
}

int32_t CcIniFile::AddSectionNames(CcDynStringList& list)
{
    if (Count() == 0)
        return CC_OK;
    CcSortedStringHashIterator names(this, CC_HASH_KEYS | CC_HASH_BORROW);
    if (names.GetStatus() != CC_OK)
        return names.GetStatus();
    const char* name;
    while ((name = names.NextKey(nullptr)) != nullptr) {
        int32_t rc = list.Add(name);
        if (rc != CC_OK)
            return rc;
    }
    return CC_OK;
}

int32_t CcIniFile::GetList(const char* section, const char* key, const char* def,
                           CcDynStringList& list)
{
    if (def == nullptr)
        return CC_ERR_ARGUMENT;
    list.RemoveAll();
    int32_t rc = CC_OK;
    // Both name lists come from the sections as they stand in memory; the value branch goes
    // through GetValue and so may reload first.
    if (section == nullptr) {
        rc = AddSectionNames(list);
    } else if (key == nullptr) {
        CcIniSection* found = FindSection(section);
        if (found != nullptr)
            rc = found->AddKeyNames(list);
    } else {
        const char* value = GetValue(section, key);
        rc = list.Split(value != nullptr ? value : def, ";");
    }
    if (list.Count() == 0)
        rc = list.Add(def);
    return rc;
}
