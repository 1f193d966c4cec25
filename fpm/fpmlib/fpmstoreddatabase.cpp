#include "fpmstoreddatabase.h"

#include <cerrno>

#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "platfile.h"

FPMStoredDatabase::FPMStoredDatabase() : FPMDatabase(0), m_clean(1), m_loadFailed(0)
{
    Rollback();
}

FPMStoredDatabase::~FPMStoredDatabase()
{
    Commit();
}

int FPMStoredDatabase::Load()
{
    CcString path;
    int rc = FPMHomePath(FPM_DATABASE_FILE, &path);
    if (rc != 0)
        return m_loadFailed = Set(rc);
    const int fd = plat::Open(path.GetBuffer(), plat::kOpenRead);
    if (fd < 0 && errno == ENOENT)
        return 0;  // no database yet: what memory holds stays
    rc = fd >= 0 ? LoadFromFd(fd) : FPM_ERR_IO;
    if (fd >= 0)
        plat::Close(fd);
    if (rc != 0) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return m_loadFailed = Set(FPM_ERR_INTERNAL);
    }
    m_loadFailed = 0;
    FPMStatus::Reset();
    return 0;
}

// The new text goes to a file beside the database, reaches the disk, and
// replaces the database by a rename, so a failure at any point leaves the
// old file or the new one whole.
int FPMStoredDatabase::Write()
{
    CcString path;
    CcString temp;
    int rc = FPMHomePath(FPM_DATABASE_FILE, &path);
    if (rc == 0 && temp.Format("%s.tmp", path.GetBuffer()) != 0)
        rc = FPM_ERR_MEMORY;
    if (rc != 0)
        return Set(rc);
    const int fd = plat::Open(temp.GetBuffer(),
                              plat::kOpenWrite | plat::kOpenCreate | plat::kOpenTruncate | plat::kOpenNoFollow,
                              plat::Share::None, 0600);
    if (fd < 0)
        return Set(FPM_ERR_IO);
    rc = WriteToFd(fd);
    if (rc == 0 && plat::Sync(fd) != 0)
        rc = FPM_ERR_IO;
    if (plat::Close(fd) != 0 && rc == 0)
        rc = FPM_ERR_IO;
    if (rc == 0 && plat::Rename(temp.GetBuffer(), path.GetBuffer(), true) != 0)
        rc = FPM_ERR_IO;
    if (rc != 0) {
        plat::Remove(temp.GetBuffer());
        return Set(rc);
    }
    const int cut = path.ReverseFind('\\');
    CcString dir;
    if (cut < 0 || dir.AssignN(path.GetBuffer(), static_cast<uint32_t>(cut)) != 0
        || plat::SyncDir(dir.GetBuffer()) != 0)
        return Set(FPM_ERR_IO);
    return 0;
}

int FPMStoredDatabase::Rollback()
{
    const int rc = Load();
    if (rc == 0)
        m_clean = 1;
    return rc;
}

int FPMStoredDatabase::Commit()
{
    if (m_loadFailed != 0)
        return m_loadFailed;
    if (m_clean)
        return 0;
    const int rc = Write();
    if (rc != 0)
        return rc;
    m_clean = 1;
    return 0;
}
