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

struct Cache {
    std::mutex mutex;
    std::string envText;      // the KVQ_MACHINE text the root was made from
    std::string root;         // empty until resolved
    bool haveSettings = false;
    FileStamp stamp;          // of the machine.ini that ini and settings come from
    uint64_t generation = 0;  // counts the versions of machine.ini taken in
    IniFile ini;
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

// Under the cache lock: the root of text made, seeded and resolved.
int ResolveRootLocked(Cache& c, const std::string& text)
{
    if (MakeHostDirs(text) != 0)
        return -1;
    char real[PATH_MAX];
    if (!::realpath(text.c_str(), real))
        return -1;
    std::string root(real);
    if (SeedMachine(root) != 0)
        return -1;
    if (root != c.root)
        c.haveSettings = false;
    c.envText = text;
    c.root = root;
    return 0;
}

// Under the cache lock: the root resolved and seeded. A root already made
// from the same KVQ_MACHINE text is taken as it is: path mapping asks for it
// at every call, and a settings call finds a root that has gone (its
// machine.ini missing) and makes it again.
int EnsureRootLocked(Cache& c)
{
    const char* env = std::getenv("KVQ_MACHINE");
    if (!c.root.empty() && env != nullptr && *env != '\0' && c.envText == env)
        return 0;
    std::string text;
    if (RootText(text) != 0)
        return -1;
    if (text == c.envText && !c.root.empty())
        return 0;
    return ResolveRootLocked(c, text);
}

// Under the cache lock: takes in the text of machine.ini read with stamp.
void TakeInLocked(Cache& c, IniFile&& ini, const FileStamp& stamp)
{
    c.ini = std::move(ini);
    c.settings = MachineSettingsFromIni(c.ini);
    if (c.settings.computerName.empty())
        c.settings.computerName = HostComputerName();
    c.stamp = stamp;
    c.haveSettings = true;
    ++c.generation;
}

// Under the cache lock: the settings, read again when machine.ini changed.
// One stat of the file per call tells.
int FreshSettingsLocked(Cache& c)
{
    if (EnsureRootLocked(c) != 0)
        return -1;
    FileStamp now;
    if (StampOf(IniPath(c.root), now) != 0) {
        std::string text;
        if (RootText(text) != 0 || ResolveRootLocked(c, text) != 0 || StampOf(IniPath(c.root), now) != 0)
            return -1;
    }
    if (c.haveSettings && now == c.stamp)
        return 0;
    std::string text;
    FileStamp read;
    if (ReadWholeFile(IniPath(c.root), text, &read) != 0)
        return -1;
    IniFile f;
    f.Parse(text);
    TakeInLocked(c, std::move(f), read);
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
    if (EnsureRootLocked(c) != 0)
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

int CurrentMachineIni(IniFile& out)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (FreshSettingsLocked(c) != 0)
        return -1;
    out = c.ini;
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
    FileStamp written;
    if (ReplaceFile(IniPath(hostRoot), f.Serialize(), false, &written) != 0)
        return -1;
    // The current machine's kept copy becomes what was written: no read again.
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.haveSettings && c.root == hostRoot)
        TakeInLocked(c, std::move(f), written);
    return 0;
}

} // namespace plat
