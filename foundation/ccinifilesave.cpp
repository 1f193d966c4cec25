// Writing a CcIniFile back to disk.
#include "ccinifile.h"

#include "ccinisection.h"
#include "ccreplacefile.h"
#include "ccsortedhashiterator.h"

// Runs as the callback of the file replacement, with the CcIniFile as context. Sections come out
// in sorted order under their lower-cased names, so "[Net]" is written back as "[net]". Comments
// and ignored lines were not kept by the parse and do not reappear.
int32_t CcIniFile::WriteSections(FILE* stream, void* context)
{
    CcIniFile* file = static_cast<CcIniFile*>(context);
    if (file->Count() == 0)
        return CC_OK;
    CcSortedStringHashIterator names(file, CC_HASH_KEYS | CC_HASH_BORROW);
    if (names.GetStatus() != CC_OK)
        return names.GetStatus();
    int32_t length = 0;
    const char* name;
    while ((name = names.NextKey(&length)) != nullptr) {
        // The name is already the stored key, so the base lookup takes it without LowerName.
        CcIniSection* section = static_cast<CcIniSection*>(file->CcHashTable::Find(name, length));
        if (section == nullptr)
            continue;
        if (fprintf(stream, "[%s]\n", name) < 0)
            return CC_ERR_ARGUMENT;
        int32_t rc = section->Write(stream);
        if (rc != CC_OK)
            return rc;
        if (fputc('\n', stream) == EOF)
            return CC_ERR_ARGUMENT;
    }
    return CC_OK;
}

int32_t CcIniFile::Save(bool force)
{
    if (m_path.Length() == 0)
        return CC_OK;
    // Forcing overrides the frozen flag and a clean state, but not the failed load tested next.
    if (!force && ((m_flags & kFrozen) != 0 || m_dirty == 0))
        return CC_OK;
    // What is in memory may be only part of the file: never write it over.
    if (!m_loaded)
        return CC_ERR_ARGUMENT;
    CcFileStamp written;
    const bool durable = (m_flags & kScratch) == 0;
    int32_t rc = m_below.Length() > 0
        ? CcReplaceFileBelow(m_below.GetBuffer(), m_path.FullPath(), WriteSections, this, &written, durable)
        : CcReplaceFile(m_path.FullPath(), WriteSections, this, &written, durable);
    if (rc != CC_OK)
        return rc;
    m_dirty = 0;
    // Taking the stamp of the file just written keeps the next ReloadIfChanged from treating this
    // save as an outside change.
    m_stamp = written;
    m_sizeAtLoad = written.Size32();
    return CC_OK;
}
