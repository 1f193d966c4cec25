// xsession.h - a program's real window driven as a person would: a display
// server of its own (Xvfb, on a display number it picks itself), keys and
// clicks through xdotool, pictures and the close box through kvqxwin. Every
// wait is for something to happen (a window to appear, a process to end, a
// file line), each with a time limit.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "consolerun.h"

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the display server with one screen of width x height. False
    // (with the reason in Error()) when it cannot be started.
    bool Start(int width, int height);
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

    // Starts a program on the display (argv[0] a host path, run in
    // workDir), its output into a file. False when it could not be started.
    bool Launch(const std::vector<std::string>& argv, const std::string& workDir, const EnvChanges& env = {});
    // Waits for the program to end: false at the time limit (then killed).
    bool WaitExit(int seconds, int* exitCode);
    bool Running();
    // Stops the program where it is and lets it go on: what the test does
    // meanwhile (a click) waits for it in the display server's queue.
    void Pause();
    void Resume();
    std::string Output() const;

    // The id of the visible window whose title is exactly title, once it is
    // there; 0 at the time limit.
    unsigned long WaitWindow(const std::string& title, int seconds = 20);
    // True once no visible window has that title (within the limit).
    bool WaitGone(const std::string& title, int seconds = 20);
    // The visible windows' ids with that title (none: empty).
    std::vector<unsigned long> Windows(const std::string& title);
    // Position and size of a window: x, y, width, height.
    bool Geometry(unsigned long window, int out[4]);

    // Gives the window the keyboard (as a window manager would on a click
    // on its title), then types the keys (xdotool names: "Return", "Tab",
    // "space", "alt+y").
    void Keys(unsigned long window, const std::vector<std::string>& keys);
    // Types the text into the window as keys ("C:\\a", "/tmp/x").
    void Type(unsigned long window, const std::string& text);
    // A left click at x, y of the window.
    void Click(unsigned long window, int x, int y);
    // The window manager's close box.
    void Close(unsigned long window);
    // What the window asks of a window manager's frame (kvqxwin frame):
    // "transient=<id> functions=<bits> decorations=<bits> fixed=<0|1>";
    // empty when it cannot be read.
    std::string Frame(unsigned long window);
    // How many colours the window's picture holds once it has stopped
    // changing (0 when it cannot be taken; a window not painted shows one).
    int Colours(unsigned long window);
    // The window's picture as a PNG file.
    bool Grab(unsigned long window, const std::string& file);
    // True once the window shows a picture that has stopped changing.
    bool WaitPainted(unsigned long window);

    // Waits until test holds (checked again every 20 ms).
    static bool WaitFor(const std::function<bool()>& test, int seconds = 20);

private:
    std::string Tool(const std::vector<std::string>& args, int seconds = 20);

    pid_t server_ = -1;
    pid_t program_ = -1;
    int programExit_ = -1;
    std::string display_;
    std::string error_;
    std::string outputFile_;
};
