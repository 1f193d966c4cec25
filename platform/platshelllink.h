// platshelllink.h - the shell's link objects: shortcuts (".lnk" files in the
// public Shell Link binary format) and internet shortcuts (".url" files, INI
// text with section "InternetShortcut" and key "URL"), each with a reader.
//
// The objects follow the shell's own: made, given their fields one call at a
// time, then saved to a file named in UTF-16, and the calls fail where the
// shell's do. Texts are in the system code page (UTF-8 here).
//
// A .lnk holds a header (show command, icon index; no file times, size or
// attributes), the target in the link-info block (the local base path, both
// in the code page and in UTF-16, with the volume's drive type), then the
// description, working directory, arguments and icon location as UTF-16
// strings, and the terminal block.
#pragma once

#include <string>

namespace plat {

// MAX_PATH less the terminator: the longest target and file name.
constexpr size_t kShellMaxPath = 259;

struct ShellLinkData {
    std::string target;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
    std::string iconLocation;
    int iconIndex = 0;
    int showCommand = 1;
};

class ShellLink {
public:
    // Makes the object: 0, or -1 with errno when the machine cannot be set up.
    int Create();
    // Each 0, or -1 with EINVAL: the object is not made, the text is not
    // UTF-8 or longer than the format holds (the target: empty or longer than
    // kShellMaxPath characters).
    int SetPath(const char* path);
    int SetArguments(const char* arguments);
    int SetIconLocation(const char* path, int index);
    int SetDescription(const char* description);
    int SetShowCmd(int show);
    int SetWorkingDirectory(const char* dir);
    // Writes the link to the file (replacing one that is there; a symbolic
    // link in its place is not followed): 0, or -1 with errno (EINVAL for an
    // empty name, one not UTF-16 or longer than kShellMaxPath units).
    int Save(const char16_t* fileName) const;

    const ShellLinkData& Data() const { return data_; }

private:
    bool created_ = false;
    ShellLinkData data_;
};

// Reads a .lnk file: 0, or -1 with errno (EINVAL when it is not a shell link
// or its blocks run past its end).
int ReadShellLink(const char* path, ShellLinkData& out);

class InternetShortcut {
public:
    int Create();
    // -1 with EINVAL for an empty address or one with a control character,
    // which would break the file's line.
    int SetURL(const char* url);
    // As ShellLink::Save; EINVAL too while no address is set.
    int Save(const char16_t* fileName) const;

private:
    bool created_ = false;
    std::string url_;
};

// The address of a .url file: 0, or -1 with errno (EINVAL without
// [InternetShortcut] URL=).
int ReadInternetShortcut(const char* path, std::string& url);

} // namespace plat
