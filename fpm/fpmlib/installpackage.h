// FPMInstallPackage: unpacks a package's payload under its install root
// through the caller's file transaction, then records each installed file's
// mode in the header, which the manager stores in the database afterwards.
// Everything it creates is journaled in the transaction; on a failure the
// rollback is the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "installmap.h"
#include "transfs.h"

class CcProgress;
class MarkupNode;
class FPMResultList;
class TarEntry;

class FPMInstallPackage : public FPMInstallMap, private TransfsUpcoming {
public:
    explicit FPMInstallPackage(const char* path);
    ~FPMInstallPackage() override;

    // An FPM_ERR_ code, with rows that explain a failure: a package that did
    // not open or map gives (status, name, version, the refused file name
    // if any, description); an entry whose path passes through a link below
    // the root is refused before it is written, as such names are, with
    // (FPM_ERR_CORRUPT, name, version, path, description); a root that
    // cannot be made, an entry that cannot be written or an unsupported
    // entry type give (code, "", "", path, "", 0), a symbolic link gives
    // FPM_ERR_UNSUPPORTED alone; a damaged payload gives (FPM_ERR_CORRUPT,
    // name, version, "", description) and the reader's code; a listed file
    // missing afterwards (FPM_ERR_IO, name, version, path, description).
    // The bytes read from the package file go to progress as steps: its
    // ProgressUnits() in all once the payload is in (the step's cancel
    // answer is the caller's to take, between packages).
    int Install(Transfs& transfs, FPMResultList& results, CcProgress* progress = nullptr);
    // The package file's size in progress steps (FPMProgressUnits).
    int32_t ProgressUnits() const;

private:
    int PackageRow(FPMResultList& results, int code, const char* file);
    int MakeRoot(Transfs& transfs, FPMResultList& results);
    int InstallEntry(TarEntry& entry, Transfs& transfs, FPMResultList& results);
    int InstallFile(TarEntry& entry, Transfs& transfs, FPMResultList& results);
    int RecordModes(FPMResultList& results);
    // The files listed after the entry's in the header, which a payload
    // written from the header gives next.
    void Upcoming(const char* path, size_t most, std::vector<const char*>& out) override;
    // Steps up to the bytes read so far, or up to all of them.
    void ReportRead(bool all = false);

    // The copy buffer, made once per Install.
    std::unique_ptr<char[]> m_block;
    // The mode word of each file written, from its descriptor, by the
    // "File" element that lists it, so that recording the modes looks up
    // only what was not written (another element of the same name too: its
    // file reads as this one was written).
    std::unordered_map<const MarkupNode*, unsigned> m_written;
    CcProgress* m_progress = nullptr;
    int32_t m_unitsReported = 0;
    int32_t m_unitsTotal = 0;
};
