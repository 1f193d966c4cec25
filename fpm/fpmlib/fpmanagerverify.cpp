// FPManager: verification of installed files against their records, and the
// search for the package that owns a path.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "ccstring.h"
#include "fpmanager.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmentrydigest.h"
#include "fpmpackage.h"
#include "fpmprogress.h"
#include "fpmrecords.h"
#include "fpmstoreddatabase.h"
#include "platfile.h"

namespace {

constexpr int kTypeBits = 0170000;
constexpr int kModeWord = 0xFFFF;

// The mode word as the C runtime's stat gives it: file type and access bits.
int ModeWord(const plat::FileInfo& info)
{
    const int type = info.isDir ? 0040000 : info.isRegular ? 0100000 : info.isLink ? 0120000 : 0;
    return type | static_cast<int>(info.permissions);
}

// The recorded mode against the file's status: 0, FPM_ERR_WRONGTYPE or
// _WRONGATTRIBUTES.
int ModeAgainst(const plat::FileInfo& info, int recorded)
{
    const int actual = ModeWord(info);
    if ((actual & kTypeBits) != (recorded & kTypeBits))
        return FPM_ERR_WRONGTYPE;
    return (actual & kModeWord) == (recorded & kModeWord) ? FPM_ERR_OK : FPM_ERR_WRONGATTRIBUTES;
}

// The recorded mode of one file: 0, FPM_ERR_NOTFOUND, _WRONGTYPE or
// _WRONGATTRIBUTES.
int CheckMode(const FPMFile& file)
{
    plat::FileInfo info;
    if (plat::Stat(file.name.GetBuffer(), info) != 0)
        return FPM_ERR_NOTFOUND;
    return ModeAgainst(info, file.mode);
}

// The mode, then the digest. A file with a digest is opened first and its
// mode read on the descriptor, which the digest then reads: one look at the
// path instead of two. What cannot be opened (gone, neither file nor
// directory, unreadable) is judged by a look at the path, as the mode alone
// would be, and is otherwise not found, as FileDigest finds it.
int CheckFile(const FPMFile& file)
{
    if (file.shasum.Length() == 0)
        return file.mode != 0 ? CheckMode(file) : FPM_ERR_OK;
    plat::FileInfo info;
    const int fd = plat::OpenRead(file.name.GetBuffer(), info);
    if (fd < 0) {
        const int rc = file.mode != 0 ? CheckMode(file) : FPM_ERR_OK;
        return rc != FPM_ERR_OK ? rc : FPM_ERR_NOTFOUND;
    }
    int rc = file.mode != 0 ? ModeAgainst(info, file.mode) : FPM_ERR_OK;
    CcString digest;
    if (rc == FPM_ERR_OK)
        rc = FPMDigestOpenFile(fd, info.size, digest);
    plat::Close(fd);
    if (rc != FPM_ERR_OK)
        return rc;
    return digest.Compare(file.shasum.GetBuffer()) == 0 ? FPM_ERR_OK : FPM_ERR_CORRUPT;
}

// Below this many files a second thread costs more than it saves.
constexpr int32_t kSharedFiles = 8;
// Threads at most, the caller's among them: the reads and digests of a
// large package's files spread over the cores a machine has.
constexpr unsigned kMaxCheckThreads = 4;

// Every file's check, codes in list order. The checks only read, so the
// files are shared out, one at a time, with a few more threads where there
// are several files and threads can be had: reading and hashing files then
// overlap.
std::vector<int> CheckFiles(const FPMFileList& files)
{
    const int32_t count = files.Count();
    std::vector<int> codes(static_cast<size_t>(count), FPM_ERR_OK);
    std::atomic<int32_t> next{0};
    auto work = [&] {
        for (int32_t i; (i = next.fetch_add(1)) < count;)
            codes[static_cast<size_t>(i)] = CheckFile(*files.GetAt(i));
    };
    std::vector<std::thread> helpers;
    if (count >= kSharedFiles) {
        const unsigned threads = std::max(2u, std::min(std::thread::hardware_concurrency(), kMaxCheckThreads));
        for (unsigned t = 1; t < threads && static_cast<int32_t>(t) * kSharedFiles <= count; ++t) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;   // the rest is checked by those there are
            }
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return codes;
}

// Every installed package in database order, a cancellable step after each
// (a cancel leaves its row and FPM_ERR_ABORTED). visit gives a code and may
// set stop, which returns that code at once.
template <typename Visit>
int ScanInstalled(FPMDatabase& database, CcProgress* progress, FPMResultList* results, Visit visit)
{
    FPMSetStages(progress, FPM_SCAN_STAGES, 1);
    FPMSetStageLength(progress, database.Count());
    int result = FPM_ERR_OK;
    FPMDatabaseIterator it(database);
    FPMPackage entry;
    while (it.Next(entry) == 1) {
        bool stop = false;
        const int rc = visit(entry, stop);
        if (stop)
            return rc;
        if (rc != FPM_ERR_OK)
            result = rc;
        if (!FPMStepOrAbort(progress, results)) {
            result = FPM_ERR_ABORTED;
            break;
        }
    }
    FPMProgressDone(progress);
    return result;
}

} // namespace

int FPManager::Verify(const char* name, FPMResultList* results, CcProgress* progress, int reportMissing)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (results == nullptr)
        return FPM_ERR_ARGUMENT;
    if (name != nullptr) {
        FPMPackage entry;
        const int rc = m_database->FindPackage(name, entry);
        if (rc != FPM_ERR_OK) {
            if (reportMissing != 0)
                FPMAppendNameRow(results, rc, name);
            return rc;
        }
        return VerifyPackage(entry, results);
    }
    return ScanInstalled(*m_database, progress, results,
                         [&](const FPMPackage& entry, bool&) { return VerifyPackage(entry, results); });
}

int FPManager::VerifyPackage(const FPMPackage& package, FPMResultList* results)
{
    FPMFileList files;
    int result = package.GetFiles(files, 0);
    if (result != FPM_ERR_OK) {
        FPMAppendPackageRow(results, result, package, "");
        return result;
    }
    const std::vector<int> codes = CheckFiles(files);
    for (int32_t i = 0; i < files.Count(); ++i) {
        const int rc = codes[static_cast<size_t>(i)];
        if (rc != FPM_ERR_OK) {
            FPMAppendPackageRow(results, rc, package, files.GetAt(i)->name.GetBuffer());
            result = rc;
        }
    }
    return result != FPM_ERR_OK ? result : RunStep(package, "PostVerify", results);
}

int FPManager::FileID(const char* path, FPMResultList* results, CcProgress* progress)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (path == nullptr || results == nullptr)
        return FPM_ERR_ARGUMENT;
    return ScanInstalled(*m_database, progress, results, [&](const FPMPackage& entry, bool& stop) -> int {
        FPMFileList files;
        const int rc = entry.GetFiles(files, 0);
        if (rc != FPM_ERR_OK) {
            FPMAppendPackageRow(results, rc, entry, "");
            stop = true;
            return rc;
        }
        for (int32_t i = 0; i < files.Count(); ++i) {
            if (files.GetAt(i)->name.Compare(path) == 0) {
                FPMAppendPackageRow(results, FPM_ERR_OK, entry, path);
                break;
            }
        }
        return FPM_ERR_OK;
    });
}
