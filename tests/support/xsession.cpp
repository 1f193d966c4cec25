/*
 * Runs Xvfb and one program as child processes and drives the program's window through
 * command-line tools. Start comes first, because it sets the display that Launch, Tool and Grab
 * hand to their children. Launch then sets the process id that Running, Pause, Resume and WaitExit
 * work on, and the output file name from which WaitPainted derives its own. Running and Stop put
 * program_ back to -1 once the child is reaped, so a reused process id is not signalled later. A
 * failed Tool run comes back as empty text, which its callers turn into no window, zero or false.
 */
#include "xsession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The host path of a program on PATH, or the name itself.
std::string OnPath(const std::string& name)
{
    // The search is done here because execv, used for the server, does not look through PATH
    // itself.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    // With the bare name the failure shows up later, when the program is executed.
    return name;
}


// Signals the child and blocks until it is reaped. SIGKILL also ends a program that Pause has
// stopped, where SIGTERM would stay pending.
void Stop(pid_t& pid, int signal = SIGKILL)
{
    // kill() with 0 or -1 would signal a whole group of processes, not one child.
    if (pid <= 0)
        return;
    kill(pid, signal);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}

}  // namespace

XSession::~XSession()
{
    // The program goes first, while its display still exists.
    Stop(program_);
    // Asked to end, the server removes its lock file and socket, which the
    // next server may then take.
    Stop(server_, SIGTERM);
    if (!outputFile_.empty())
        unlink(outputFile_.c_str());
}

bool XSession::Start(int width, int height)
{
    // Xvfb writes the number of the display it took to the descriptor given,
    // once it accepts clients.
    int ready[2];
    // The descriptors are left inheritable: the write end must survive execv, since its number is
    // passed to Xvfb as text.
    if (pipe(ready) != 0) {
        error_ = "no pipe";
        return false;
    }
    std::vector<std::string> args{OnPath("Xvfb"), "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                  std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                                  // A server that resets when its last client has gone refuses
                                  // the next one for a moment: between two tools, there is none.
                                  "-noreset"};
    std::vector<char*> argv = ArgPointers(args);
    server_ = fork();
    if (server_ == 0) {
        close(ready[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // process.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early gives end of file, and the loop ends
    // at once instead of after 20 seconds.
    close(ready[1]);
    std::string number;
    pollfd fd{ready[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // The number may arrive in pieces, so only the newline marks it complete. The 100 ms poll lets
    // the deadline be checked while nothing arrives.
    while (server_ > 0 && number.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (poll(&fd, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = read(ready[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, static_cast<size_t>(n));
        }
    }
    close(ready[0]);
    if (server_ <= 0 || number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        Stop(server_);
        return false;
    }
    // For example, "99\n" gives ":99".
    display_ = ":" + number.substr(0, number.find('\n'));
    // Checked apart from the connection below, so that a missing tool and an unreachable display
    // give different errors.
    if (Tool({"xdotool", "version"}).empty()) {
        error_ = "xdotool does not run (is the xdotool package installed?)";
        return false;
    }
    if (Tool({"xdotool", "getdisplaygeometry"}).empty()) {
        int status = 0;
        const bool ended = waitpid(server_, &status, WNOHANG) == server_;
        error_ = "no client can connect to Xvfb on " + display_ + (ended ? " (it has ended)" : " (it runs)");
        return false;
    }
    return true;
}

bool XSession::Launch(const std::vector<std::string>& argvIn, const std::string& workDir, const EnvChanges& env)
{
    char name[] = "/tmp/kvq-xsession-XXXXXX";
    // mkstemp fills in the X's in place, which is why name is an array and not a pointer to a
    // literal.
    const int out = mkstemp(name);
    if (out < 0)
        return false;
    outputFile_ = name;
    EnvChanges changes = env;
    changes.emplace_back("DISPLAY", display_);
    changes.emplace_back("QT_QPA_PLATFORM", "xcb");
    // A desktop session's locale: in the C locale the toolkit writes the
    // window's title for older clients in Latin-1, which xdotool matches.
    changes.emplace_back("LC_ALL", "C.UTF-8");
    std::vector<std::string> envStrings = ChildEnvironment(changes);
    std::vector<std::string> args = argvIn;
    std::vector<char*> argv = ArgPointers(args);
    std::vector<char*> envp = ArgPointers(envStrings);
    program_ = fork();
    if (program_ == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        // Both streams share one open file and so one write position; neither overwrites the
        // other's text.
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        // A failed chdir or execve happens in the child, so Launch has already succeeded by then.
        // It shows up as exit code 126 or 127 from WaitExit.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    return program_ > 0;
}

bool XSession::Running()
{
    if (program_ <= 0)
        return false;
    int status = 0;
    // waitpid gives 0 while the child lives. Stops are not asked for, so a paused program still
    // counts as running.
    if (waitpid(program_, &status, WNOHANG) != program_)
        return true;
    // Reaping happens once, so the code is kept for WaitExit. A program ended by a signal gives
    // -1.
    programExit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    program_ = -1;
    return false;
}

void XSession::Pause()
{
    if (program_ > 0)
        kill(program_, SIGSTOP);
}

void XSession::Resume()
{
    if (program_ > 0)
        kill(program_, SIGCONT);
}

bool XSession::WaitExit(int seconds, int* exitCode)
{
    // Running() does the reaping and stores the code. After a timeout the program is killed and
    // the reported code is -1, not a stale value.
    const bool ended = WaitFor([this] { return !Running(); }, seconds);
    if (!ended)
        Stop(program_);
    if (exitCode != nullptr)
        *exitCode = ended ? programExit_ : -1;
    return ended;
}

std::string XSession::Output() const
{
    // The file is read afresh on each call, so this also works while the program runs, showing
    // what it has written so far.
    std::ifstream in(outputFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string XSession::Tool(const std::vector<std::string>& args, int seconds)
{
    std::vector<std::string> argv = args;
    argv[0] = OnPath(argv[0]);
    // Window titles are UTF-8: the tool matches them as such in any locale.
    const ConsoleResult result =
        RunWithInput(argv, std::string(), seconds, {{"DISPLAY", display_}, {"LC_ALL", "C.UTF-8"}});
    // Success without output looks the same as failure here, so this suits only tools that print
    // something or whose result does not matter.
    return result.exited && result.exitCode == 0 ? result.output : std::string();
}

std::vector<unsigned long> XSession::Windows(const std::string& title)
{
    std::vector<unsigned long> ids;
    // xdotool matches the name as a regular expression; without the anchors, "Setup" would also
    // find "Setup - Error". No match gives empty text and so an empty list.
    std::stringstream lines(Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}));
    unsigned long id = 0;
    while (lines >> id)
        ids.push_back(id);
    return ids;
}

unsigned long XSession::WaitWindow(const std::string& title, int seconds)
{
    unsigned long id = 0;
    WaitFor(
        [&] {
            const std::vector<unsigned long> ids = Windows(title);
            // With several matches, the last one listed is taken. 0 can stand for "none" because
            // no X window has that id.
            id = ids.empty() ? 0 : ids.back();
            return id != 0;
        },
        seconds);
    return id;
}

bool XSession::WaitGone(const std::string& title, int seconds)
{
    return WaitFor([&] { return Windows(title).empty(); }, seconds);
}

bool XSession::Geometry(unsigned long window, int out[4])
{
    std::stringstream lines(Tool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)}));
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        // The tool prints KEY=value lines: "WIDTH=640" puts 640 in out[2], and other keys are
        // passed over.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        const char* const keys[4] = {"X", "Y", "WIDTH", "HEIGHT"};
        for (int i = 0; i < 4; ++i) {
            if (key == keys[i]) {
                out[i] = value;
                ++found;
            }
        }
    }
    // Anything but four matches means failure, and out may then be only partly filled.
    return found == 4;
}

void XSession::Keys(unsigned long window, const std::vector<std::string>& keys)
{
    // --sync waits for the focus to arrive. The key command names no window, so its keys go to
    // whichever window has the focus.
    Tool({"xdotool", "windowfocus", "--sync", std::to_string(window)});
    std::vector<std::string> args{"xdotool", "key", "--delay", "20"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tool(args);
}

void XSession::Type(unsigned long window, const std::string& text)
{
    Tool({"xdotool", "windowfocus", "--sync", std::to_string(window)});
    Tool({"xdotool", "type", "--delay", "20", text});
}

void XSession::Click(unsigned long window, int x, int y)
{
    Tool({"xdotool", "windowfocus", "--sync", std::to_string(window)});
    // Move and click are chained in one xdotool run; x and y count from the window's top left
    // corner, and 1 is the left button.
    Tool({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click",
          "1"});
}

void XSession::Close(unsigned long window)
{
    // This only sends the request and does not wait for the window to close; WaitGone or WaitExit
    // does that.
    Tool({KVQ_XWIN_TOOL, "close", std::to_string(window)});
}

std::string XSession::Frame(unsigned long window)
{
    std::string line = Tool({KVQ_XWIN_TOOL, "frame", std::to_string(window)});
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

int XSession::Colours(unsigned long window)
{
    // The toolkit's own notices may come before the count.
    std::stringstream lines(Tool({KVQ_XWIN_TOOL, "colours", std::to_string(window)}));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Only lines made up wholly of digits count, and the last one wins; a failed run leaves 0.
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            count = std::atoi(line.c_str());
    }
    return count;
}

bool XSession::Grab(unsigned long window, const std::string& file)
{
    std::vector<std::string> argv{KVQ_XWIN_TOOL, "grab", std::to_string(window), file};
    // Tool is not used because a successful grab prints nothing, which Tool could not tell from
    // failure.
    return RunWithInput(argv, std::string(), 20, {{"DISPLAY", display_}}).exitCode == 0;
}

bool XSession::WaitPainted(unsigned long window)
{
    const std::string file = outputFile_ + ".png";
    // The waiting is done inside the grab tool, which saves a picture only after two in a row
    // agree. The file itself is not needed, only whether it could be made.
    const bool painted = Grab(window, file);
    unlink(file.c_str());
    return painted;
}

bool XSession::WaitFor(const std::function<bool()>& test, int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        // Tested before the clock is read, so the condition is checked at least once even with a
        // limit of 0. A slow test can overrun the limit, as it is not interrupted.
        if (test())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
