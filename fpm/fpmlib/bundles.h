// FPMBundleManager: turns bundle files (a header with root "FPMBundle" whose
// payload holds package files) into the package files they contain. Each
// member is copied into a temporary file that the manager creates inside
// its own file transaction; destroying the manager rolls that transaction
// back, which deletes every temporary file again.
#pragma once

#include "ccobject.h"
#include "ccstring.h"
#include "transfs.h"

class CcDynStringList;
class FPMPackage;
class TarEntry;

class FPMBundleManager : public CcObject {
public:
    FPMBundleManager();
    ~FPMBundleManager() override;

    FPMBundleManager(const FPMBundleManager&) = delete;
    FPMBundleManager& operator=(const FPMBundleManager&) = delete;

    // Replaces the list by its expansion, in order: each bundle by its
    // members, every other file as it is. A failing file does not stop the
    // others; the last failure is returned (FPM_ERR_ARGUMENT for no list).
    int Expand(CcDynStringList* files);
    // The file of that last failure; empty while none failed.
    const char* GetFailedFile() const { return m_failedFile.GetBuffer(); }
    // Appends the file itself when it is no bundle (or cannot be read as a
    // package: whoever opens it next reports that), else one temporary file
    // per member. A damaged payload fails with the reader's code
    // (FPM_ERR_IO, FPM_ERR_CORRUPT), a member that is itself a bundle with
    // FPM_ERR_UNSUPPORTED; a member that failed is not appended.
    int ExpandFile(const char* file, CcDynStringList* out);
    // True when the package's status is 0 and its root element is "FPMBundle".
    bool IsBundle(const FPMPackage& package) const;
    // A new, empty temporary file (mode 0600, created exclusively inside the
    // manager's transaction) whose name goes to path: 0, FPM_ERR_NOSPACE, or
    // FPM_ERR_INTERNAL (logged). This form closes the file again.
    int MakeTempFile(CcString& path);
    // The same, keeping the descriptor open for the caller to write and
    // close, so the file is never opened again by name.
    int MakeTempFile(CcString& path, int& fd);
    // Writes the entry's data to the descriptor: 0; FPM_ERR_NOSPACE when the
    // disk is full; FPM_ERR_IO for another write failure, or a payload that
    // fails or ends inside the entry.
    int CopyEntry(TarEntry& entry, int fd);

private:
    // Copies the member into the temporary file open on fd (closed here),
    // then refuses it when it is a bundle itself.
    int FillMember(TarEntry& entry, int fd, const char* path);

    Transfs m_transfs;
    CcString m_failedFile;
};
