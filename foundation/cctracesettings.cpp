#include "cctracesettings.h"

#include "cclockfile.h"
#include "ccpath.h"
#include "ccprofile.h"
#include "ccreplacefile.h"
#include "ccstring.h"

namespace {

constexpr const char* kIniName = "kvtrace.ini";
constexpr const char* kLogName = "kvtrace.log";
constexpr const char* kDriveRoot = "C:\\";
// Two programs started together in one directory take turns; past this the
// settings stay in memory.
constexpr uint32_t kLockWaitMs = 10000;

// Function-local statics: built on first use, so no static constructor of
// another file can reach them before they exist.
CcPath& IniPath()
{
    static CcPath path;
    return path;
}

CcPath& LogPath()
{
    static CcPath path;
    return path;
}

int g_assertsEnabled = 0;
int g_tracesEnabled = 0;

// name in the root of drive C when it exists there, else in the program's
// directory.
void ChooseBesideProgram(const char* name, CcPath& out)
{
    out = kDriveRoot;
    out.Append(name);
    if (out.Exists())
        return;
    out.SetToModuleDir(nullptr);
    out.Append(name);
}

bool IsOnText(const CcString& text)
{
    return text.CompareNoCase("on") == 0 || text.CompareNoCase("true") == 0 ||
           text.Compare("1") == 0;
}

int ReadSwitch(const char* key)
{
    CcPath ini;
    TraceIniPath(ini);
    CcString value;
    CcIniReadString(CC_TRACE_SETTINGS_SECTION, key, "on", value, ini.FullPath());
    return IsOnText(value) ? 1 : 0;
}

// Every write of the settings file holds its lock ("kvtrace.lck" beside
// it), so that the holder may remove the new files that writers killed
// before their rename left. Nested holds (the start's three writes) take
// the lock once, and a lock not had at the start skips them all.
class SettingsLock {
public:
    SettingsLock()
    {
        TraceIniPath(m_ini);
        if (s_depth++ > 0)
            return;
        s_held = LockFileAcquire(m_ini.FullPath(), kLockWaitMs) == 1;
        if (s_held)
            CcRemoveReplaceLeftovers(m_ini.FullPath());
    }
    ~SettingsLock()
    {
        if (--s_depth == 0 && s_held) {
            LockFileRelease(m_ini.FullPath());
            s_held = false;
        }
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    bool Held() const { return s_held; }
    const char* Path() const { return m_ini.FullPath(); }

private:
    static int s_depth;
    static bool s_held;
    CcPath m_ini;
};

bool SettingsLock::s_held = false;
int SettingsLock::s_depth = 0;

// The settings only steer tracing: a crash that loses a write loses
// nothing that matters, so no save waits for the disk. Without the lock
// nothing is written.
void WriteSetting(const char* key, const char* value)
{
    SettingsLock lock;
    if (!lock.Held())
        return;
    CcIniSetScratch(lock.Path());
    CcIniWriteString(CC_TRACE_SETTINGS_SECTION, key, value, lock.Path());
}

const char* SwitchText(int on)
{
    return on ? "on" : "off";
}

} // namespace

void TraceIniPath(CcPath& out)
{
    CcPath& path = IniPath();
    if (path.Length() == 0)
        ChooseBesideProgram(kIniName, path);
    out = path;
}

void TraceForgetIniPath()
{
    IniPath() = "";
}

void TraceLogPath(CcPath& out)
{
    CcPath ini;
    TraceIniPath(ini);
    CcString value;
    CcIniReadString(CC_TRACE_SETTINGS_SECTION, CC_TRACE_LOGFILE_KEY, CC_TRACE_INVALID_VALUE, value,
                    ini.FullPath());
    if (value.Compare(CC_TRACE_INVALID_VALUE) != 0)
        out = value;
    else
        ChooseBesideProgram(kLogName, out);
}

int TraceReadAssertsEnabled()
{
    g_assertsEnabled = ReadSwitch(CC_TRACE_ASSERTS_KEY);
    return g_assertsEnabled;
}

int TraceReadTracesEnabled()
{
    g_tracesEnabled = ReadSwitch(CC_TRACE_TRACES_KEY);
    return g_tracesEnabled;
}

void TraceSetAssertsEnabled(int on)
{
    g_assertsEnabled = on ? 1 : 0;
    WriteSetting(CC_TRACE_ASSERTS_KEY, SwitchText(g_assertsEnabled));
}

void TraceSetTracesEnabled(int on)
{
    g_tracesEnabled = on ? 1 : 0;
    WriteSetting(CC_TRACE_TRACES_KEY, SwitchText(g_tracesEnabled));
}

void TraceSetLogPath(const char* path)
{
    LogPath() = path;
    WriteSetting(CC_TRACE_LOGFILE_KEY, LogPath().FullPath());
}

void TraceInit()
{
    SettingsLock lock;
    TraceSetAssertsEnabled(TraceReadAssertsEnabled());
    TraceSetTracesEnabled(TraceReadTracesEnabled());
    CcPath log;
    TraceLogPath(log);
    TraceSetLogPath(log.FullPath());
}

void TraceReset()
{
    g_assertsEnabled = 0;
    g_tracesEnabled = 0;
}

int TraceAssertsEnabled()
{
    return g_assertsEnabled;
}

int TraceTracesEnabled()
{
    return g_tracesEnabled;
}

const char* TraceCurrentLogPath()
{
    return LogPath().FullPath();
}
