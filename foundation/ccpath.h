// CcPath: a Windows path value kept whole and already split into its parts.
#pragma once

#include <cstdint>

#include "ccmoduledir.h"
#include "ccstring.h"
#include "platfile.h"

class CcStringCollection;

// What Stat fills in: kind, size, times and identity of the entry.
typedef plat::FileInfo CcStatRecord;

// The full path is the text as set with every '/' turned into '\'; the six
// parts are always those derived from it. Nothing is collapsed, added or
// removed. Comparisons are byte-exact. File-system tests go through the
// platform layer, which maps the Windows form to the host.
class CcPath {
public:
    CcPath();
    CcPath(const CcPath& other);
    CcPath(const CcString& text);
    CcPath(const char* text);
    ~CcPath();

    CcPath& operator=(const CcPath& other);
    CcPath& operator=(const CcString& text);
    CcPath& operator=(const char* text);

    // A null text counts as "".
    void Set(const char* text);
    // Adds '\' unless the path is empty or ends with one, then the component.
    const char* Append(const char* component);
    // Each adds a trailing '\' when missing; a failed read gives "\".
    const char* SetToModuleDir(CcModuleHandle module);
    const char* SetToCurrentDir();
    const char* SetToHome();

    // Borrowed texts, "" when empty, never null.
    const char* Drive() const { return m_drive.GetBuffer(); }
    const char* Directory() const { return m_directory.GetBuffer(); }
    const char* BaseName() const { return m_baseName.GetBuffer(); }
    const char* Extension() const { return m_extension.GetBuffer(); }
    const char* Parent() const { return m_parent.GetBuffer(); }
    const char* Name() const { return m_name.GetBuffer(); }
    const char* FullPath() const { return m_fullPath.GetBuffer(); }
    operator const char*() const { return FullPath(); }
    uint32_t Length() const { return m_fullPath.Length(); }

    bool operator==(const CcPath& other) const;
    bool operator==(const CcString& other) const;
    bool operator==(const char* other) const;
    bool operator!=(const CcPath& other) const { return !(*this == other); }
    bool operator!=(const CcString& other) const { return !(*this == other); }
    bool operator!=(const char* other) const { return !(*this == other); }

    // The path itself, then each enclosing path out to the outermost.
    CcStringCollection& GetAncestors(CcStringCollection& out) const;
    // Creates every missing directory, the last component included.
    bool MakeDirs() const;

    // Of the full path without its trailing '\'s; 0 or -1.
    int Stat(CcStatRecord& out) const;
    bool IsDirectory() const;
    bool IsFile() const;
    bool Exists() const;
    // Opening for appending succeeds; creates a missing file.
    bool IsWritable() const;

    // In-place helpers; 0, or -1 when the string cannot grow.
    static int32_t RemoveTrailingSeparator(CcString& text);
    static int32_t AddTrailingSeparator(CcString& text);
    static int32_t AppendComponent(CcString& text, const char* component);
    static int32_t NormalizeSeparators(CcString& text);

private:
    void Split(const char* text);
    const char* SetDirectory(CcString& dir);

    CcString m_drive;
    CcString m_directory;
    CcString m_baseName;
    CcString m_extension;
    CcString m_parent;
    CcString m_name;
    CcString m_fullPath;
};
