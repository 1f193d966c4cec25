// The small helpers of the interface: directories, collection codes and the
// printed form of a result list.
#include "fpmapi.h"

#include "ccpath.h"
#include "fpmconfig.h"
#include "platfile.h"

// The outcome of MakeDir is not looked at; the second directory test decides. A directory that
// something else created in the meantime therefore counts as success, and a plain file of that
// name ends in FPM_ERR_PERMISSIONS.
int EnsureDirectory(const char* path)
{
    if (path == nullptr)
        return FPM_ERR_PERMISSIONS;
    const CcPath dir(path);
    if (dir.IsDirectory())
        return FPM_ERR_OK;
    plat::MakeDir(path);
    return dir.IsDirectory() ? FPM_ERR_OK : FPM_ERR_PERMISSIONS;
}

// Only success and lack of memory have a counterpart; other collection codes are logged and become
// FPM_ERR_INTERNAL.
int FPMStatusFromCollection(int32_t status)
{
    if (status == CC_OK)
        return FPM_ERR_OK;
    if (status == CC_ERR_MEMORY)
        return FPM_ERR_MEMORY;
    FPM_LOG("FPM_ERR_INTERNAL\n");
    return FPM_ERR_INTERNAL;
}

namespace {

// Kept as the printed form has always been, misspellings included.
const char* const kPrefixes[] = {
    "FPM_ERR_OK: ",            "FPM_ERR_MEMORY: ",         "FPM_ERR_ARGUMENT: ",
    "FPM_ERR_EOF: ",           "FPM_ERR_IO: ",             "FPM_ERR_CORRUPT: ",
    "FPM_ERR_UNSUPPORTED :",   "FPM_ERR_NOTFOUND :",       "FPM_ERR_FILECOLLISION: ",
    "FPM_ERR_PERMISSIONS: ",   "FPM_ERR_NOUSER: ",         "FPM_ERR_NOGROUP: ",
    "FPM_ERR_DEPENDENCY: ",    "FPM_ERR_ALREADYINSTALLED: ", "FPM_ERR_UPGRADE: ",
    "FPM_ERR_DOWNGRADE: ",     "FPM_ERR_BUSY: ",           "FPM_ERR_SCRIPTFAILED: ",
    "FPM_ERR_NODEVICEL :",     "FPM_ERR_NOLANGUAGE :",     "FPM_ERR_NOSPACE :",
    "FPM_ERR_COMMITFAIL: ",    "FPM_ERR_ROLLBACKFAIL: ",   "FPM_ERR_EXISTSL ",
    "FPM_ERR_PLATFORM: ",      "FPM_ERR_ABORTED: ",        "FPM_ERR_BADSIG: ",
    "FPM_ERR_WRONGTYPE: ",     "FPM_ERR_WRONGATTRIBUTES: ", "FPM_ERR_WRONGLINK: ",
    "FPM_ERR_DOWNLOAD: ",      "FPM_ERR_INTERNAL: ",       "FPM_ERR_OBSOLETE: ",
    "FPM_ERR_CONFLICT: ",      "FPM_ERR_REINSTALL: ",      "FPM_ERR_PATCH: ",
};

// The code is the index into kPrefixes, so the order of the table must follow the values of the
// codes. The 36 entries cover 0 to 35; a negative code or 36 gives an empty prefix.
const char* PrefixFor(int code)
{
    const int count = static_cast<int>(sizeof kPrefixes / sizeof kPrefixes[0]);
    return code >= 0 && code < count ? kPrefixes[code] : "";
}

} // namespace

// Prints nothing for a null stream or list, and skips null rows.
void FPMPrintResults(FILE* stream, const FPMResultList* results)
{
    if (stream == nullptr || results == nullptr)
        return;
    for (int32_t i = 0; i < results->Count(); ++i) {
        const FPMResult* row = results->GetAt(i);
        if (row == nullptr)
            continue;
        // The prefix brings its own separator, so none stands between the first two fields: code 0
        // gives a line such as "FPM_ERR_OK: app 1.0, a.txt, done, 0".
        std::fprintf(stream, "%s%s %s, %s, %s, %d\n", PrefixFor(row->code), row->name.GetBuffer(),
                     row->version.GetBuffer(), row->file.GetBuffer(),
                     row->description.GetBuffer(), row->extra);
    }
}
