#include "cctrace.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ccdatetext.h"
#include "ccformat.h"
#include "ccmutex.h"
#include "ccpath.h"
#include "ccprofile.h"
#include "ccstring.h"
#include "ccstringlist.h"
#include "cctracesettings.h"
#include "platconsole.h"
#include "platfile.h"
#include "platpath.h"

namespace {

constexpr int32_t kMessageLimit = 65536;
constexpr const char* kAssertCategory = "assert";

struct OutputName {
    const char* name;
    uint32_t flag;
};

// The order in which a category's list is written.
const OutputName kOutputs[] = {
    {"log", CC_TRACE_LOG},         {"stdout", CC_TRACE_STDOUT},
    {"popup", CC_TRACE_POPUP},     {"debugger", CC_TRACE_DEBUGGER},
    {"syslog", CC_TRACE_SYSLOG},
};

// Message box flags and answers, as the boxes are asked.
enum : unsigned {
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbDefButton3 = 0x200,
    kMbTopmost = 0x40000,
    kMbServiceNotification = 0x200000,
};
enum { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };
// The masks split a box's flags: 0x213 has button set 0x3 (Yes/No/Cancel) and default button 0x200
// (the third).
constexpr unsigned kMbButtons = 0xF;
constexpr unsigned kMbDefaultButton = 0xF00;

// Atomic because MessageBox reads it without a lock of its own while another thread may set it.
std::atomic<int> g_unattended{0};

struct Choice {
    const char* word;
    int answer;
};

const Choice kChoices[] = {
    {"yes", kIdYes}, {"y", kIdYes}, {"no", kIdNo}, {"n", kIdNo}, {"cancel", kIdCancel}, {"c", kIdCancel},
};

// Ignores case in a only, so b must be lower case. The final comparison holds when both words end
// together: "ye" does not match "yes".
bool SameWord(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != *b)
            return false;
    return *a == *b;
}

// The answer a line gives, the default button for an empty one, 0 for any
// other text or a choice the box does not offer.
int AnswerOf(const char* line, unsigned buttons, int defaultAnswer)
{
    if (*line == '\0')
        return defaultAnswer;
    for (const Choice& c : kChoices)
        if (SameWord(line, c.word))
            return c.answer == kIdCancel && buttons != kMbYesNoCancel ? 0 : c.answer;
    return 0;
}

// No window system here: the box's title and text go to standard error. A
// box with a choice asks on the console when a person is at it; where nobody
// can answer (a silent or bundle run, no terminal, input at its end) the
// answer is Yes.
int MessageBox(const char* text, const char* title, unsigned flags)
{
    std::fprintf(stderr, "[%s] %s\n", title, text);
    std::fflush(stderr);
    const unsigned buttons = flags & kMbButtons;
    if (buttons != kMbYesNoCancel && buttons != kMbYesNo)
        return kIdOk;
    if (g_unattended.load() != 0 || !plat::ConsoleCanAnswer())
        return kIdYes;
    // An empty line means Cancel in the assertion box, which asks for the third button as default,
    // and Yes in the other boxes.
    const int defaultAnswer =
        buttons == kMbYesNoCancel && (flags & kMbDefaultButton) == kMbDefButton3 ? kIdCancel : kIdYes;
    for (;;) {
        std::fputs(buttons == kMbYesNoCancel ? "[Yes/No/Cancel] " : "[Yes/No] ", stderr);
        std::fflush(stderr);
        char line[64];
        if (std::fgets(line, sizeof line, stdin) == nullptr)
            return kIdYes;
        line[std::strcspn(line, "\r\n")] = '\0';
        // No answer has the value 0, so 0 means that the line was not understood and the question
        // is asked again.
        if (const int answer = AnswerOf(line, buttons, defaultAnswer))
            return answer;
    }
}

void IniPath(CcString& out)
{
    CcPath ini;
    TraceIniPath(ini);
    out = ini.FullPath();
}

// The last component of a source path (either separator).
CcString SourceName(const char* file)
{
    // Each separator moves the name past itself: "src/foundation/cctrace.cpp" gives "cctrace.cpp",
    // and a null path gives an empty name.
    const char* name = file != nullptr ? file : "";
    for (const char* p = name; *p != '\0'; ++p)
        if (plat::IsSeparator(*p))
            name = p + 1;
    return CcString(name);
}

// Keeps the last error across a line's output.
class ErrnoKeeper {
public:
    // The destructor restores the value, so early returns after the construction are covered as
    // well.
    ErrnoKeeper() : m_saved(errno) {}
    ~ErrnoKeeper() { errno = m_saved; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int m_saved;
};

} // namespace

uint32_t TraceCategoryOutputs(const char* category)
{
    if (category == nullptr || *category == '\0')
        return 0;
    CcString ini;
    IniPath(ini);
    CcDynStringList items;
    CcIniReadList(CC_TRACE_CATEGORIES_SECTION, category, CC_TRACE_INVALID_VALUE, items,
                  ini.GetBuffer());
    uint32_t flags = 0;
    for (int32_t i = 0; i < items.Length(); ++i) {
        CcString item(items.GetAt(i));
        // Either item replaces the flags gathered so far and ends the search: the items "stdout"
        // and "on" give the log alone. The category is then written back as "log", so the ini file
        // names its output outright.
        if (item.Compare(CC_TRACE_INVALID_VALUE) == 0 || item.CompareNoCase("on") == 0) {
            flags = CC_TRACE_LOG;
            TraceWriteCategoryOutputs(category, flags);
            break;
        }
        // An unknown name adds no flag, so a list holding nothing but "off" leaves 0 and the
        // category stays silent.
        for (const OutputName& o : kOutputs)
            if (item.CompareNoCase(o.name) == 0)
                flags |= o.flag;
    }
    return flags;
}

void TraceWriteCategoryOutputs(const char* category, uint32_t flags)
{
    CcString list;
    // The table sets the order, not the caller: the popup and log flags give "log;popup". Flags of
    // 0 write an empty list.
    for (const OutputName& o : kOutputs) {
        if ((flags & o.flag) == 0)
            continue;
        if (list.Length() != 0)
            list.Append(";");
        list.Append(o.name);
    }
    CcString ini;
    IniPath(ini);
    CcIniWriteString(CC_TRACE_CATEGORIES_SECTION, category, list.GetBuffer(), ini.GetBuffer());
}

void Trace(const char* category, const char* file, int line, const char* format, ...)
{
    if (!TraceTracesEnabled())
        return;
    uint32_t flags = TraceCategoryOutputs(category);
    if (flags == 0)
        return;
    // Added after the test for 0, which it would otherwise defeat; it makes TraceEmit choose the
    // plain message box for a popup.
    flags |= CC_TRACE_LINE;
    CcScopedLock<CcMutex> lock(CcTraceMutex());
    ErrnoKeeper keep;
    if (format == nullptr)
        return;
    // The header is formatted on its own, so a '%' in a name is only text.
    CcString text;
    // The file name is padded or cut to 12 characters, so "cctextprogress.cpp" shows as
    // "cctextprogre"; the line number and category are padded but never cut.
    if (text.Format("(%12.12s:%-4d)[%-8s] ", SourceName(file).GetBuffer(), line,
                    category != nullptr ? category : "") < 0)
        return;
    CcString message;
    va_list args;
    va_start(args, format);
    int32_t rc = CcFormatV(&message, kMessageLimit, format, args);
    va_end(args);
    if (rc < 0)
        return;
    text.Append(message.GetBuffer());
    TraceEmit(text.GetBuffer(), flags, nullptr);
}

void TraceAssert(const char* expression, const char* file, int line, int* ignore, int* busy)
{
    // ignore is set by the dialog's second question and silences this assertion for as long as the
    // caller passes the same variable.
    if (!TraceAssertsEnabled() || (ignore != nullptr && *ignore) || (busy != nullptr && *busy))
        return;
    uint32_t flags = TraceCategoryOutputs(kAssertCategory);
    if (flags == 0)
        return;
    flags |= CC_TRACE_ASSERTION;
    int localBusy = 0;
    int& busyFlag = busy != nullptr ? *busy : localBusy;
    // Raised before the lock and the dialog, so the same assertion failing again meanwhile returns
    // at the top. With a null busy a local takes the writes and repeats are not held back.
    busyFlag = 1;
    {
        CcScopedLock<CcMutex> lock(CcTraceMutex());
        ErrnoKeeper keep;
        CcString stamp;
        TimeStamp(stamp);
        CcString text;
        // A failed format skips the output but still reaches the reset of the busy flag.
        if (text.Format("(%12.12s:%-4d)[%-8s] %s failed assertion (%s)\r\n",
                        SourceName(file).GetBuffer(), line, kAssertCategory,
                        expression != nullptr ? expression : "", stamp.GetBuffer()) >= 0)
            TraceEmit(text.GetBuffer(), flags, ignore);
    }
    busyFlag = 0;
}

void TraceEmit(const char* line, uint32_t flags, int* ignore)
{
    if (line == nullptr)
        return;
    size_t length = std::strlen(line);
    if (flags & CC_TRACE_LOG) {
        // Opened for appending and closed again for each line, so the line has left the stdio
        // buffer before a popup can wait or end the program. If the open fails, the other outputs
        // are skipped too.
        FILE* log = plat::FOpen(TraceCurrentLogPath(), "a");
        if (log == nullptr)
            return;
        std::fwrite(line, 1, length, log);
        std::fclose(log);
    }
    if (flags & CC_TRACE_STDOUT) {
        std::fwrite(line, 1, length, stdout);
        std::fflush(stdout);
    }
    if (flags & CC_TRACE_DEBUGGER) {
        std::fwrite(line, 1, length, stderr);
        std::fflush(stderr);
    }
    if (flags & CC_TRACE_POPUP) {
        if (flags & CC_TRACE_LINE)
            TraceMessageBox(line);
        else if (flags & CC_TRACE_ASSERTION)
            TraceAssertDialog(line, ignore);
    }
    // Syslog has no output on this platform.
}

void TraceMessageBox(const char* line)
{
    // These flags name no button set, so MessageBox prints the line and returns without asking.
    MessageBox(line, "Trace Message", kMbIconWarning | kMbTopmost | kMbServiceNotification);
}

void TraceAssertDialog(const char* line, int* ignore)
{
    static const char* const kTitle = "Assertion Failed";
    CcString text;
    text.Format("%s\r\n[Yes] will continue the program.\r\n[No] will exit the program.\r\n"
                "[Cancel] will BREAK in order to debug the program.",
                line);
    int answer = MessageBox(text.GetBuffer(), kTitle,
                            kMbYesNoCancel | kMbIconError | kMbDefButton3 | kMbTopmost |
                                kMbServiceNotification);
    if (answer == kIdYes) {
        // The question is asked even when ignore is null; the answer then has no effect. Where
        // nobody can answer, both boxes give Yes, so an assertion with an ignore flag is reported
        // once and then stays quiet.
        if (MessageBox("Ignore this assertion the next timeit occurs in the execution of this "
                       "program?",
                       kTitle, kMbYesNo | kMbIconQuestion | kMbTopmost | kMbServiceNotification) ==
                kIdYes &&
            ignore != nullptr)
            *ignore = 1;
    } else if (answer == kIdNo) {
        std::exit(1);
    }
    // Cancel: there is no debugger to break into; the program goes on.
}

void TraceSetUnattended(int on)
{
    // Takes effect at the next box; one already waiting for input still needs its answer.
    g_unattended.store(on != 0 ? 1 : 0);
}
