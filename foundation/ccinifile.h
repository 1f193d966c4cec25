// A parsed INI file: sections under their lower-cased names.
#pragma once

#include <cstdint>

#include "ccfilestamp.h"
#include "cchashtable.h"
#include "ccpath.h"
#include "ccstring.h"

class CcDynStringList;
class CcIniSection;

// Reads come from memory; a file that is not frozen is parsed again before a
// value is read or written when it changed on disk (size, nanosecond mtime
// or identity). Every change is saved at once unless the file is frozen. A
// load that fails on an existing file keeps the sections loaded before and
// marks the file as not loaded: it is not saved, and the next access tries
// the load again, so a save never replaces a file's content with a part of it.
class CcIniFile : public CcHashTable {
public:
    enum : int32_t {
        kFrozen = 1,   // no reload, no save unless forced
        kScratch = 2,  // saved without a flush to disk: nothing durable depends on it
    };

    CcIniFile();
    // Saves (not forced), then removes every section.
    ~CcIniFile() override;
    CcIniFile(const CcIniFile&) = delete;
    CcIniFile& operator=(const CcIniFile&) = delete;

    // Ignores the value: a new empty section.
    void* CopyElement(void* value) override;
    void DeleteElement(void* value) override;

    // 2 for a null or empty path; else sets it and parses.
    int32_t Load(const char* path);
    // Rebuilds the sections from the file: 0, also for a missing file or a
    // directory, which read as empty; 4 when an existing file cannot be
    // opened or read within the wait; 1 out of memory; 2 when a section
    // cannot be made.
    int32_t Parse();
    // Unless frozen: parses when the last load failed or the file changed.
    int32_t ReloadIfChanged();
    // Writes the file when forced, or when dirty and not frozen; 2 when a
    // file that failed to load would be written or the write fails (the
    // file on disk then stays as it was and this one stays dirty).
    int32_t Save(bool force);

    void SetFlags(int32_t flags) { m_flags = flags; }
    int32_t GetFlags() const { return m_flags; }
    bool IsDirty() const { return m_dirty != 0; }
    bool IsLoaded() const { return m_loaded; }
    const char* Path() const { return m_path.FullPath(); }
    // Saves walk below root and never through a link (CcReplaceFileBelow);
    // null or empty: saves replace the file behind its links.
    void SetBelow(const char* root) { m_below = root != nullptr ? root : ""; }
    int32_t SizeAtLoad() const { return m_sizeAtLoad; }

    // Null for a null or empty name or a missing section.
    CcIniSection* FindSection(const char* name);
    // Null for a null or empty name or when it cannot be made.
    CcIniSection* GetOrCreateSection(const char* name);
    // 0; 3 when missing; 2 for a null or empty name.
    int32_t RemoveSection(const char* name);

    // After ReloadIfChanged: the value, or null when a name is null, the
    // reload failed, or section or key is missing. Valid until the next
    // operation that may parse the file again.
    const char* GetValue(const char* section, const char* key);
    // The private-profile write rules: a null section saves (forced); key
    // and value store, a null value removes the key, a null key with a null
    // value removes the section. An entry CcIniCheckEntry refuses, or a key
    // without a section name, gives 2. A change is saved at once (unless
    // frozen) and the save's result returned; no change writes nothing.
    int32_t SetValue(const char* section, const char* key, const char* value);
    // Fills the list (emptied first): the value's items split at ";" (the
    // default's when the value is missing); with a null section the section
    // names; with a null key the key names of the section. An empty list
    // gets the default as its only item. 2 for a null default.
    int32_t GetList(const char* section, const char* key, const char* def, CcDynStringList& list);

private:
    // The lower-cased name in the scratch string: its key length with the
    // NUL, or 0 for a null or empty name or a failed copy.
    int32_t LowerName(const char* name);
    int32_t AddSectionNames(CcDynStringList& list);
    int32_t BuildSections(const CcDynStringList& lines);
    int32_t LoadFailed(int32_t code);
    static int32_t WriteSections(FILE* stream, void* file);

    CcPath m_path;
    CcString m_below;
    CcString m_scratch;
    int32_t m_sizeAtLoad;
    int32_t m_flags;
    int32_t m_dirty;
    bool m_loaded;
    CcFileStamp m_stamp;
};
