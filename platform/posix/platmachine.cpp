#include "platmachine.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platini.h"
#include "platmachineini.h"
#include "platio.h"
#include "platregistry.h"

namespace plat {

namespace {

std::string HostComputerName()
{
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0')
        return "localhost";
    std::string name(buf);
    size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// The KVQ_MACHINE text, or the default under the home directory.
int RootText(std::string& out)
{
    const char* env = std::getenv("KVQ_MACHINE");
    if (env && *env) {
        out = env;
        return 0;
    }
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "";
    if (h.empty()) {
        struct passwd pw;
        struct passwd* res = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_dir)
            h = res->pw_dir;
    }
    if (h.empty()) {
        errno = ENOENT;
        return -1;
    }
    out = h + "/.local/share/kvquorvane/machine";
    return 0;
}

struct IniSignature {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    struct timespec mtime = {0, 0};
    bool operator==(const IniSignature& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

struct Cache {
    std::mutex mutex;
    std::string envText;      // the KVQ_MACHINE text the root was made from
    std::string root;         // empty until resolved
    unsigned checkedIn = 0;   // the operation in which the root was last checked
    IniSignature signature;
    bool haveSettings = false;
    uint64_t generation = 0;  // counts the reads of machine.ini
    MachineSettings settings;
};

std::atomic<int> gOperations{0};
std::atomic<unsigned> gOperationCount{0};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

std::string IniPath(const std::string& root)
{
    return root + "/" + ini::kFileName;
}

// Under the cache lock: make sure the root exists and is seeded; with st
// filled from machine.ini. Without st, inside an operation, a root already
// checked in it is taken as it is.
int EnsureRootLocked(Cache& c, struct stat* st)
{
    const unsigned operation = MachineOperation::Current();
    if (st == nullptr && operation != 0 && c.checkedIn == operation && !c.root.empty()) {
        // The common case inside an operation, without building the text.
        const char* env = std::getenv("KVQ_MACHINE");
        if (env != nullptr && *env != '\0' && c.envText == env)
            return 0;
    }
    std::string text;
    if (RootText(text) != 0)
        return -1;
    const bool wantStat = st != nullptr;
    struct stat own;
    if (!wantStat)
        st = &own;
    if (text == c.envText && !c.root.empty()) {
        if (!wantStat && operation != 0 && c.checkedIn == operation)
            return 0;
        if (::stat(IniPath(c.root).c_str(), st) == 0) {
            c.checkedIn = operation;
            return 0;
        }
    }
    if (MakeHostDirs(text) != 0)
        return -1;
    char real[PATH_MAX];
    if (!::realpath(text.c_str(), real))
        return -1;
    std::string root(real);
    if (SeedMachine(root) != 0)
        return -1;
    if (::stat(IniPath(root).c_str(), st) != 0)
        return -1;
    if (root != c.root)
        c.haveSettings = false;
    c.envText = text;
    c.root = root;
    c.checkedIn = operation;
    return 0;
}

// Under the cache lock: the settings, read again when machine.ini changed.
int FreshSettingsLocked(Cache& c)
{
    struct stat st;
    if (EnsureRootLocked(c, &st) != 0)
        return -1;
    IniSignature sig;
    sig.dev = st.st_dev;
    sig.ino = st.st_ino;
    sig.size = st.st_size;
    sig.mtime = st.st_mtim;
    if (!c.haveSettings || !(sig == c.signature)) {
        IniFile f;
        if (f.Load(IniPath(c.root)) != 0)
            return -1;
        c.settings = MachineSettingsFromIni(f);
        if (c.settings.computerName.empty())
            c.settings.computerName = HostComputerName();
        c.signature = sig;
        c.haveSettings = true;
        ++c.generation;
    }
    return 0;
}

} // namespace

int SeedMachine(const std::string& hostRoot)
{
    const char* const dirs[] = {"drive_c/WINDOWS/system32", "drive_c/WINDOWS/TEMP",
                                "drive_c/Program Files/Common Files",
                                "drive_c/Documents and Settings/All Users/Start Menu/Programs"};
    for (const char* d : dirs)
        if (MakeHostDirs(hostRoot + "/" + d) != 0)
            return -1;
    if (SeedRegistry(hostRoot) != 0)
        return -1;
    return CreateFileOnce(IniPath(hostRoot),
                          DefaultMachineIniText(HostComputerName(), WindowsLocaleFromLang(std::getenv("LANG"))));
}

int MachineRoot(std::string& hostRoot)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (EnsureRootLocked(c, nullptr) != 0)
        return -1;
    hostRoot = c.root;
    return 0;
}

int CurrentSettings(MachineSettings& out)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (FreshSettingsLocked(c) != 0)
        return -1;
    out = c.settings;
    return 0;
}

int CurrentDriveSizes(uint64_t known, uint64_t& generation, std::map<char, uint64_t>& sizes)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (FreshSettingsLocked(c) != 0)
        return -1;
    generation = c.generation;
    if (generation != known)
        sizes = c.settings.driveSizes;
    return 0;
}

MachineOperation::MachineOperation()
{
    if (gOperations.fetch_add(1) == 0)
        gOperationCount.fetch_add(1);
}

MachineOperation::~MachineOperation()
{
    gOperations.fetch_sub(1);
}

unsigned MachineOperation::Current()
{
    if (gOperations.load() == 0)
        return 0;
    const unsigned n = gOperationCount.load();
    return n != 0 ? n : 1;
}

int SetMachineValue(const std::string& hostRoot, const char* section, const char* key,
                    const char* value)
{
    if (!section || !key) {
        errno = EINVAL;
        return -1;
    }
    if (SeedMachine(hostRoot) != 0)
        return -1;
    IniFile f;
    if (f.Load(IniPath(hostRoot)) != 0)
        return -1;
    if (value)
        f.Set(section, key, value);
    else
        f.Remove(section, key);
    return f.Save(IniPath(hostRoot));
}

} // namespace plat
