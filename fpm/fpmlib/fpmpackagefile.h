// FPMPackageFile: a package (or bundle) header bound to its file, with lazy
// access to the gzip tar payload that follows the header. The header is read
// when the object is made and the file closed again; the payload is opened
// on first use and can be walked any number of times (each walk rewinds).
// One status serves the header model and the tar reader: FPM_ERR_IO when the
// file or its payload cannot be opened, FPM_ERR_CORRUPT when it has no
// readable header.
#pragma once

#include "ccstring.h"
#include "fpmpackage.h"
#include "tarreader.h"

class FPMPackageFile : public FPMPackage, public TarReader {
public:
    explicit FPMPackageFile(const char* path);
    ~FPMPackageFile() override;

    FPMPackageFile(const FPMPackageFile&) = delete;
    FPMPackageFile& operator=(const FPMPackageFile&) = delete;

    // Opens the payload if needed (its failure is returned), then back to
    // the first entry.
    int Rewind();
    // Opens the payload if needed, then the next entry: 0, FPM_ERR_EOF at
    // the end of the archive, or the reader's failure (set). A damaged or
    // refused payload is logged with the file's path and the reader's
    // Problem.
    int NextEntry(TarEntry& entry);
    // For a payload that ended or failed inside an entry's data: the
    // reader's StreamFailure, logged as NextEntry logs it.
    int PayloadFailure();
    // Closes the payload stream; the next walk opens it again.
    void Close();

    // Checks every regular file of the payload against the "SHASum" that
    // "Files" lists for its "Name": 0; FPM_ERR_CORRUPT for an unlisted file,
    // a digest that differs or a listed file the payload lacks; FPM_ERR_IO
    // for a read failure; FPM_ERR_UNSUPPORTED for an entry that is neither a
    // file, a directory nor a symbolic link. A failure is also set. Only
    // meaningful before an install map has rewritten the names.
    int VerifyPayload();

    const char* GetPath() const { return m_path.GetBuffer(); }
    int GetPayloadOffset() const { return m_payloadOffset; }

private:
    int OpenPayload();
    void LogDamage(bool wasOk) const;

    CcString m_path;
    int m_payloadOffset;
    int m_open;
};
