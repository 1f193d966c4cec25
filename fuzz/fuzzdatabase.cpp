// A kvqfpm.db of any content: loaded, every entry looked up by name and by
// file, the dependencies checked, and a loaded database written and loaded
// again to the same number of entries.
#include <unistd.h>

#include <string>

#include "fpmdatabase.h"
#include "fpmpackage.h"
#include "fpmreadheader.h"
#include "fpmrecords.h"
#include "fpmresult.h"
#include "fuzzentry.h"
#include "fuzzinput.h"
#include "platfile.h"

namespace kvqfuzz {

namespace {

void LookUpEntries(FPMDatabase& database)
{
    FPMDatabaseIterator it(database);
    FPMPackage entry;
    while (it.Next(entry)) {
        FPMPackage found;
        const char* name = entry.GetName();
        if (name != nullptr) {
            database.FindPackage(name, found);
            database.FindVersion(name, entry.GetVersion(), found, 1);
        }
        FPMFileList files;
        entry.GetFiles(files, 0);
        for (int32_t i = 0; i < files.Count(); ++i)
            database.FindByFile(files.GetAt(i)->name.GetBuffer(), found);
    }
    FPMResultList results;
    database.CheckAllDependencies(results);
}

} // namespace

void Database(const uint8_t* data, size_t size)
{
    FPMDatabase database(0);
    int fd = MemoryFd(data, size);
    int rc = database.LoadFromFd(fd);
    plat::Close(fd);
    if (rc != 0)
        return;
    LookUpEntries(database);

    int out = MemoryFd("", 0);
    if (database.WriteToFd(out) != 0) {
        plat::Close(out);
        return;
    }
    if (::lseek(out, 0, SEEK_SET) != 0)
        Broken("rewind");
    FPMDatabase again(0);
    rc = again.LoadFromFd(out);
    plat::Close(out);
    if (rc != 0)
        Broken("a written database does not load");
    if (again.Count() != database.Count())
        Broken("a written database loads with another number of entries");
}

} // namespace kvqfuzz
