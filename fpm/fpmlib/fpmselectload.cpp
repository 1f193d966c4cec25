// Filling the selector's databases from elsewhere than the install's files
// and "kvqfpm.db", and what they hold in languages.
#include <zlib.h>

#include "fpmcodes.h"
#include "fpmpackage.h"
#include "fpmrecords.h"
#include "fpmselect.h"
#include "platfile.h"

namespace {

// Adds every entry, leaving out packages for another platform.
int AddForPlatform(FPMDatabase& to, const FPMDatabase& from)
{
    // One failed entry does not stop the rest: the loop runs to the end and the last failure is
    // returned, with a refusal for the platform not counted as one.
    int result = FPM_ERR_OK;
    FPMDatabaseIterator it(from);
    FPMPackage package;
    while (it.Next(package) != 0) {
        const int rc = to.Add(package);
        if (rc != FPM_ERR_OK && rc != FPM_ERR_PLATFORM)
            result = rc;
    }
    return result;
}

// Merges into whatever tags already holds, so that calls for several databases build one sorted
// list without duplicates. A package whose languages fail to read sets the result, and the
// remaining packages are still visited.
int AddTags(const FPMDatabase& database, CcStringCollection& tags)
{
    int result = FPM_ERR_OK;
    FPMDatabaseIterator it(database);
    FPMPackage package;
    while (it.Next(package) != 0) {
        FPMLanguageList languages;
        int rc = package.GetLanguages(languages);
        if (rc != FPM_ERR_OK)
            result = rc;
        for (int32_t i = 0; i < languages.Count(); ++i) {
            const char* tag = languages.GetAt(i)->langtag.GetBuffer();
            if (tags.Find(tag) < 0 && tags.InsertSorted(tag) != CC_OK)
                result = FPM_ERR_MEMORY;
        }
    }
    return result;
}

} // namespace

// A file refused for its platform is passed over silently; another failure is remembered while the
// later files are still added.
int FPMSelector::AddAvailableFiles(const CcStringCollection& files)
{
    int result = FPM_ERR_OK;
    for (int32_t i = 0; i < files.Count(); ++i) {
        const int rc = m_state->available.AddFromFile(files.GetAt(i));
        if (rc != FPM_ERR_OK && rc != FPM_ERR_PLATFORM)
            result = rc;
    }
    return result;
}

int FPMSelector::LoadAvailableSet(const char* path)
{
    const int fd = path != nullptr ? plat::Open(path, plat::kOpenRead) : -1;
    if (fd < 0)
        return FPM_ERR_IO;
    // Once gzdopen succeeds the stream owns the descriptor and gzclose closes it too. Only the
    // failure branch below may call plat::Close, or the descriptor would be closed twice.
    gzFile stream = gzdopen(fd, "rb");  // kvq-allow-file-call: a descriptor the layer opened
    if (stream == nullptr) {
        plat::Close(fd);
        return FPM_ERR_IO;
    }
    // Read into a database of its own first, so a stream that fails to load adds nothing to the
    // available packages, and each entry then passes the platform check of Add.
    FPMDatabase set(0);
    int rc = set.LoadFromGz(stream);
    gzclose(stream);
    return rc != FPM_ERR_OK ? rc : AddForPlatform(m_state->available, set);
}

int FPMSelector::LoadInstalled(const char* path)
{
    const int fd = path != nullptr ? plat::Open(path, plat::kOpenRead) : -1;
    if (fd < 0)
        return FPM_ERR_IO;
    // Into the own copy: a borrowed database is never changed.
    m_state->borrowed = nullptr;
    // The borrowed database is already let go here, so a failed read does not bring it back; a
    // failed open returned earlier and left it in use.
    const int rc = m_state->own.LoadFromFd(fd);
    plat::Close(fd);
    return rc;
}

int FPMSelector::ListLanguageTags(CcStringCollection& tags)
{
    // Both databases are listed even if the first fails; when both fail, the status of the
    // available one is returned.
    const int installed = AddTags(m_state->Installed(), tags);
    const int available = AddTags(m_state->available, tags);
    return available != FPM_ERR_OK ? available : installed;
}
