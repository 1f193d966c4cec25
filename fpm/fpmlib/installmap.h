// FPMInstallMap: the package file that knows where its package goes. It
// resolves "InstallRoot" with the value registry, rewrites every "Files"
// entry's "Name" into a full path under that root, and delivers each payload
// entry under that path. Making one adds the header's "RegistryKeys" values
// that the registry does not hold yet (straight to the value file, outside
// any transaction).
//
// Names come from the package and are refused (FPM_ERR_CORRUPT) unless they
// are plain relative paths that stay under the root; the root itself may
// point anywhere.
#pragma once

#include "ccstring.h"
#include "fpmpackagefile.h"
#include "fpmregistry.h"
#include "markupnodemap.h"

class MarkupNode;

class FPMInstallMap : public FPMPackageFile {
public:
    explicit FPMInstallMap(const char* path);
    ~FPMInstallMap() override;

    // The resolved root; prepares the mapping first when needed (a failure,
    // in the status, leaves the root as far as it got).
    const char* GetRoot();
    // Prepares the mapping (its failure is returned), then the files as
    // FPMPackage::GetFiles gives them without backups: full paths.
    virtual int GetMappedFiles(FPMFileList& list);
    // The next payload entry, named by its full path: 0; the mapping's or
    // the reader's failure (FPM_ERR_EOF at the end); FPM_ERR_CORRUPT
    // (logged, set, the entry's name kept as the refused one) for an entry
    // that "Files" does not list under its name.
    int NextEntry(TarEntry& entry);

    // Joins name (none: "") to the path with CcJoinPath within 260 bytes,
    // turns '/' into '\' and drops one trailing '\': 0, or
    // FPM_ERR_UNSUPPORTED (logged with the path) when the path would be
    // longer than 259 characters; FPM_ERR_MEMORY.
    static int JoinUnderRoot(CcString& path, const char* name);
    // The install root of a header as the mapping resolves it: "InstallRoot"
    // expanded with the registry, joined as JoinUnderRoot joins: 0;
    // FPM_ERR_CORRUPT without "InstallRoot"; FPM_ERR_UNSUPPORTED (logged
    // with the package's name) for a network (UNC) path; the expansion's or
    // the join's failure.
    static int ExpandRoot(const MarkupNode* header, FPMRegistry& registry, CcString& root);
    // True when path is root, a '\' and at least one more character (trailing
    // '\' of root ignored): the paths the mapping makes under root.
    static bool LiesUnder(const char* root, const char* path);
    // True for a relative path of plain components: not empty, no leading
    // '\' or '/', no drive, no empty, "." or ".." component between '\' or
    // '/' (one trailing separator, as a directory entry has, is allowed).
    static bool IsPlainName(const char* name);

protected:
    // Once, while the status is 0: root, index of "Files", mapped names.
    int Prepare();
    int ApplyRegistryKeys();
    int ResolveRoot();
    int MapFiles();
    int MapFile(MarkupNode* file);
    // The "Name" that the mapping refused (no plain path under the root, or
    // too long there), or the payload entry that "Files" lacks; empty when
    // none was.
    const char* GetRefusedName() const { return m_refused.GetBuffer(); }
    // The "File" element that lists the entry NextEntry gave last.
    const MarkupNode* EntryFile() const { return m_entryFile; }
    // How many "File" elements the mapping indexed.
    int32_t IndexedFiles() const { return m_index.Count(); }

private:
    CcString m_root;
    MarkupNodeMap m_index;   // "File" elements by their name as the header gave it
    FPMRegistry m_registry;
    bool m_mapped;
    CcString m_refused;
    const MarkupNode* m_entryFile = nullptr;
};
