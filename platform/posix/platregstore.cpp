#include "platregstore.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platfault.h"
#include "platio.h"
#include "platmachine.h"
#include "platregfile.h"

namespace plat {

namespace {

// No hive of a real machine comes near this; a larger file is damaged, and
// reading and parsing it would take minutes and gigabytes.
constexpr off_t kHiveLimit = 64 * 1024 * 1024;

const char* HiveBaseName(RegRoot root)
{
    return root == RegRoot::LocalMachine ? "HKLM" : "HKCU";
}

std::string LockPath(const std::string& hostRoot, RegRoot root)
{
    return hostRoot + "/registry/" + HiveBaseName(root) + ".lck";
}

// An exclusive flock on the hive's lock file for the object's lifetime. The
// file stays in place: removing a lock file lets two holders lock different
// files. A crashed holder's lock goes with its descriptor; the temporary
// hive it may have left goes as the next holder takes the lock (every write
// of a hive holds it, but the seeding of a missing one, whose live temporary
// file is left alone).
class HiveLock {
public:
    HiveLock() = default;
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    ~HiveLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Take(const std::string& hostRoot, RegRoot root)
    {
        fd_ = ::open(LockPath(hostRoot, root).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0)
            return -1;
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR)
                return -1;
        RemoveDeadTempSiblings(HiveFilePath(hostRoot, root));
        return 0;
    }

private:
    int fd_ = -1;
};

// The open batch of each root on this thread (see RegBatch).
struct BatchState {
    bool loaded = false;   // the lock is held and tree read
    bool dirty = false;
    std::string hostRoot;
    HiveLock lock;
    RegNode tree;
};

thread_local BatchState* t_batches[2] = {nullptr, nullptr};

BatchState*& BatchOf(RegRoot root)
{
    return t_batches[root == RegRoot::LocalMachine ? 0 : 1];
}

// The last version of each hive file read or written, with its tree and
// stamp: a run reads a hive many times and changes it seldom. A file whose
// stamp is the one kept is not read again, and a text equal to the one kept
// needs no parse. Shared by the threads of a process.
class ParsedHive {
public:
    static bool FindByStamp(const std::string& path, const FileStamp& stamp, RegNode& tree)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        const auto it = Kept().find(path);
        if (it == Kept().end() || it->second.stamp != stamp)
            return false;
        tree = it->second.tree;
        return true;
    }
    // On a match the kept version takes the stamp of the file just read.
    static bool FindByText(const std::string& path, const std::string& text, const FileStamp& stamp,
                           RegNode& tree)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        const auto it = Kept().find(path);
        if (it == Kept().end() || it->second.text != text)
            return false;
        it->second.stamp = stamp;
        tree = it->second.tree;
        return true;
    }
    static void Keep(const std::string& path, std::string text, RegNode tree, const FileStamp& stamp)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Entry& entry = Kept()[path];
        entry.text = std::move(text);
        entry.tree = std::move(tree);
        entry.stamp = stamp;
    }

private:
    struct Entry {
        std::string text;
        RegNode tree;
        FileStamp stamp;
    };
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<std::string, Entry>& Kept()
    {
        static std::map<std::string, Entry> kept;
        return kept;
    }
};

RegStatus ReadHive(const std::string& hostRoot, RegRoot root, RegNode& tree)
{
    std::string path = HiveFilePath(hostRoot, root);
    FileStamp now;
    if (StampOf(path, now) == 0) {
        if (now.size > kHiveLimit) {
            errno = EFBIG;
            return RegStatus::BadStore;
        }
        if (ParsedHive::FindByStamp(path, now, tree))
            return RegStatus::Ok;
    }
    std::string text;
    FileStamp read;
    if (ReadWholeFile(path, text, &read) != 0) {
        // A machine seeded before it had a registry gets the defaults now.
        if (errno != ENOENT || SeedRegistry(hostRoot) != 0 || ReadWholeFile(path, text, &read) != 0)
            return RegStatus::IoError;
    }
    if (ParsedHive::FindByText(path, text, read, tree))
        return RegStatus::Ok;
    size_t badLine = 0;
    if (!ParseRegFile(text, RegRootName(root), tree, &badLine)) {
        errno = EINVAL;
        return RegStatus::BadStore;
    }
    ParsedHive::Keep(path, std::move(text), tree, read);
    return RegStatus::Ok;
}

// Writes tree as the hive (under its lock) and keeps it as the version
// read next, so this process never reads back what it wrote.
int WriteHive(const std::string& hostRoot, RegRoot root, RegNode tree)
{
    const std::string path = HiveFilePath(hostRoot, root);
    std::string text = WriteRegFile(tree, RegRootName(root));
    FileStamp written;
    if (ReplaceFile(path, text, true, &written) != 0)
        return -1;
    ParsedHive::Keep(path, std::move(text), std::move(tree), written);
    return 0;
}

} // namespace

std::string HiveFilePath(const std::string& hostRoot, RegRoot root)
{
    return hostRoot + "/registry/" + HiveBaseName(root) + ".reg";
}

RegStatus LoadHive(RegRoot root, RegNode& tree)
{
    if (const BatchState* batch = BatchOf(root); batch != nullptr && batch->loaded) {
        tree = batch->tree;
        return RegStatus::Ok;
    }
    std::string hostRoot;
    if (MachineRoot(hostRoot) != 0)
        return RegStatus::IoError;
    return ReadHive(hostRoot, root, tree);
}

namespace {

// A change inside a batch: the hive is read under its lock at the first
// one; each change works on a copy, kept only when it succeeds.
RegStatus ChangeInBatch(BatchState& batch, RegRoot root, const HiveChange& change)
{
    if (!batch.loaded) {
        RegStatus st = RegStatus::IoError;
        if (MachineRoot(batch.hostRoot) != 0 || SeedRegistry(batch.hostRoot) != 0
            || batch.lock.Take(batch.hostRoot, root) != 0
            || (st = ReadHive(batch.hostRoot, root, batch.tree)) != RegStatus::Ok)
            return st;
        batch.loaded = true;
    }
    RegNode tree = batch.tree;
    bool changed = false;
    const RegStatus st = change(tree, changed);
    if (st == RegStatus::Ok && changed) {
        batch.tree = std::move(tree);
        batch.dirty = true;
    }
    return st;
}

} // namespace

RegBatch::RegBatch(RegRoot root) : root_(root)
{
    if (BatchOf(root) == nullptr) {
        BatchOf(root) = new BatchState;
        open_ = true;
    }
}

RegBatch::~RegBatch()
{
    Commit();
}

RegStatus RegBatch::Commit()
{
    if (!open_)
        return RegStatus::Ok;
    open_ = false;
    BatchState* batch = BatchOf(root_);
    BatchOf(root_) = nullptr;
    RegStatus st = RegStatus::Ok;
    if (batch->dirty
        && (MutatingCallFails(CallKind::Registry)
            || WriteHive(batch->hostRoot, root_, std::move(batch->tree)) != 0))
        st = RegStatus::IoError;
    delete batch;
    return st;
}

RegStatus CheckHive(RegRoot root)
{
    RegNode tree;
    return LoadHive(root, tree);
}

std::string HiveFile(RegRoot root)
{
    std::string hostRoot;
    return MachineRoot(hostRoot) == 0 ? HiveFilePath(hostRoot, root) : std::string();
}

RegStatus ChangeHive(RegRoot root, const HiveChange& change)
{
    if (BatchState* batch = BatchOf(root))
        return ChangeInBatch(*batch, root, change);
    std::string hostRoot;
    if (MachineRoot(hostRoot) != 0 || SeedRegistry(hostRoot) != 0)
        return RegStatus::IoError;
    HiveLock lock;
    if (lock.Take(hostRoot, root) != 0)
        return RegStatus::IoError;
    RegNode tree;
    RegStatus st = ReadHive(hostRoot, root, tree);
    if (st != RegStatus::Ok)
        return st;
    bool changed = false;
    st = change(tree, changed);
    if (st != RegStatus::Ok || !changed)
        return st;
    if (MutatingCallFails(CallKind::Registry) || WriteHive(hostRoot, root, std::move(tree)) != 0)
        return RegStatus::IoError;
    return RegStatus::Ok;
}

} // namespace plat
