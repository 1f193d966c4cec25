/*
 * Prepares dpkg's inputs for the bench: admin directories written straight as text, .debs packed
 * by dpkg-deb, and the command line that runs dpkg on them. A .deb goes from a stage directory
 * under work, holding DEBIAN/control and the files below opt, through BuildDeb, after which the
 * stage is removed. For the sample, files and script commands come from the packages that
 * ReadSamplePackages returns. Failed writes and builds come back as -1, whereas a failure in
 * MustRun or RemoveTree ends the process.
 */
#include "benchdpkg.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "benchrun.h"
#include "benchsample.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

// Ends in a newline, so a caller can append its Description field directly.
const char kControlTail[] = "Architecture: all\nMaintainer: Bench <bench@invalid>\n";

// The texts of every element named tag inside the first element named
// within, trimmed: enough of the sample's package headers for the .debs.
std::vector<std::string> Texts(const std::string& header, const std::string& within, const std::string& tag)
{
    std::vector<std::string> out;
    const size_t from = header.find("<" + within + ">");
    const size_t to = header.find("</" + within + ">");
    if (from == std::string::npos || to == std::string::npos)
        return out;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    // An element counts only if it opens before the closing tag of within, so a Name further on in
    // the header is not picked up.
    for (size_t at = header.find(open, from); at != std::string::npos && at < to; at = header.find(open, at)) {
        at += open.size();
        const size_t end = header.find(close, at);
        if (end == std::string::npos)
            break;
        std::string text = header.substr(at, end - at);
        const size_t first = text.find_first_not_of(" \t\r\n");
        const size_t last = text.find_last_not_of(" \t\r\n");
        // A blank element still yields an empty string, so the result has one entry per element
        // found.
        out.push_back(first == std::string::npos ? std::string() : text.substr(first, last - first + 1));
        at = end;
    }
    return out;
}

// A step's Windows command line ("%ROOT%\dir\prog.exe" -switch) as a shell
// line run in the package's directory: the program by its file name.
std::string ScriptLine(const std::string& command)
{
    std::string program, rest;
    // For "%ROOT%\bin\svc.exe" -start, program becomes %ROOT%\bin\svc.exe and rest becomes -start
    // with its leading space, giving ./svc.exe -start || exit 1. Without quotes the program ends
    // at the first space, which rest keeps as the separator.
    if (!command.empty() && command[0] == '"') {
        const size_t end = command.find('"', 1);
        program = command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        rest = end == std::string::npos ? std::string() : command.substr(end + 1);
    } else {
        const size_t end = command.find(' ');
        program = command.substr(0, end);
        rest = end == std::string::npos ? std::string() : command.substr(end);
    }
    const size_t slash = program.find_last_of("\\/");
    return "./" + program.substr(slash == std::string::npos ? 0 : slash + 1) + rest + " || exit 1\n";
}

// dpkg sets DPKG_ROOT to the instdir when it runs scripts without a chroot, so the cd lands in the
// installed copy and not in the host's /opt. Each command ends in "|| exit 1", so the first
// failing one fails the script.
int WriteScript(const std::string& path, const std::string& name, const std::vector<std::string>& commands)
{
    std::string text = "#!/bin/sh\ncd \"$DPKG_ROOT/opt/kvq/" + name + "\" || exit 1\n";
    for (const auto& c : commands)
        text += ScriptLine(c);
    if (WriteText(path, text) != 0)
        return -1;
    // Mode 0755: dpkg-deb refuses maintainer scripts that are not executable, and a file fresh
    // from WriteText is not.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return 0;
}

int BuildDeb(const std::string& stage, const std::string& path)
{
    // Root ownership is recorded in the archive without the build having to run as root.
    return RunTool({"dpkg-deb", "--root-owner-group", "-Zgzip", "-z6", "--build", stage, path}, true).ok
               ? 0
               : Fail("dpkg-deb cannot build " + path);
}

} // namespace

bool HaveDpkg()
{
    return RunTool({"dpkg", "--version"}, true).ok && RunTool({"dpkg-deb", "--version"}, true).ok;
}

void WriteEmptyAdmin(const std::string& dir)
{
    for (const char* d : {"info", "updates", "triggers", "alternatives"})
        fs::create_directories(dir + "/" + d);
    // Opening for output truncates, so a status left from an earlier use is emptied too.
    for (const char* f : {"status", "available"})
        std::ofstream(dir + "/" + f).close();
}

int WriteDpkgAdmin(const std::string& dir, int packages)
{
    WriteEmptyAdmin(dir);
    std::string status;
    for (int i = 0; i < packages; ++i) {
        const std::string name = "pkg" + std::to_string(i);
        // The blank line at the end separates this stanza from the next.
        status += "Package: " + name + "\nStatus: install ok installed\nVersion: 1.0." + std::to_string(i) +
                  "\n" + kControlTail + "Description: Package number " + std::to_string(i) + "\n\n";
        std::string list = "/pkgs\n/pkgs/" + name + "\n";
        for (int k = 0; k < 4; ++k)
            list += "/pkgs/" + name + "/file-" + std::to_string(k) + ".dat\n";
        if (WriteText(dir + "/info/" + name + ".list", list) != 0)
            return Fail("cannot write dpkg's file list of " + name);
    }
    return WriteText(dir + "/status", status) == 0 ? 0 : Fail("cannot write dpkg's status");
}

int BuildPayloadDeb(const std::string& work, const std::string& tree, const std::string& path)
{
    const std::string stage = work + "/debstage";
    fs::create_directories(stage + "/DEBIAN");
    // Only opt is made here: were opt/bench there already, cp would put the tree inside it as a
    // subdirectory.
    fs::create_directories(stage + "/opt");
    MustRun({"cp", "-a", tree, stage + "/opt/bench"});
    if (WriteText(stage + "/DEBIAN/control", std::string("Package: kvq-bench\nVersion: 1.0\n") + kControlTail +
                                                  "Description: the bench payload\n") != 0)
        return Fail("cannot write the control file");
    // The result is held so that the stage goes away whether or not the build succeeded.
    const int rc = BuildDeb(stage, path);
    RemoveTree(stage);
    return rc;
}

int BuildExtraDeb(const std::string& work, const std::string& path)
{
    const std::string stage = work + "/extradeb";
    fs::create_directories(stage + "/DEBIAN");
    fs::create_directories(stage + "/opt/extra");
    // extra-0.txt is 1024 times 'a', extra-4.txt 1024 times 'e': the same names and bytes as in
    // the extra .fpm of BuildPackages.
    for (int i = 0; i < 5; ++i)
        if (WriteText(stage + "/opt/extra/extra-" + std::to_string(i) + ".txt",
                      std::string(1024, static_cast<char>('a' + i))) != 0)
            return Fail("cannot stage the extra .deb");
    if (WriteText(stage + "/DEBIAN/control", std::string("Package: ") + kExtraDeb + "\nVersion: 1.0\n" +
                                                  kControlTail + "Description: One more package\n") != 0)
        return Fail("cannot write the extra .deb's control file");
    const int rc = BuildDeb(stage, path);
    RemoveTree(stage);
    return rc;
}

// Appends to out in the order ReadSamplePackages gives; after a -1, out may already hold the
// packages built before the failure.
int BuildSampleDebs(const std::string& work, SampleDebs& out)
{
    std::vector<SamplePackage> packages;
    if (ReadSamplePackages(packages) != 0)
        return -1;
    for (const SamplePackage& p : packages) {
        const std::string deb = "kvq-" + p.name;
        const std::string stage = work + "/sampledeb-" + p.name;
        const std::string files = stage + "/opt/kvq/" + p.name;
        fs::create_directories(stage + "/DEBIAN");
        fs::create_directories(files);
        // Lies beside the stage, not in it, so the archive itself cannot end up in the .deb.
        const std::string stream = stage + ".tar.gz";
        if (WriteText(stream, p.stream) != 0)
            return Fail("cannot write " + stream);
        MustRun({"tar", "-xzf", stream, "-C", files});
        RemoveTree(stream);
        std::string control = "Package: " + deb + "\nVersion: 6.5\n" + kControlTail;
        const std::vector<std::string> needs = Texts(p.header, "Dependencies", "Name");
        // Needs of a and b give "Depends: kvq-a, kvq-b"; with no needs the field is left out
        // entirely.
        for (size_t i = 0; i < needs.size(); ++i)
            control += (i == 0 ? "Depends: kvq-" : ", kvq-") + needs[i] + (i + 1 == needs.size() ? "\n" : "");
        control += "Description: " + p.name + "\n";
        if (WriteText(stage + "/DEBIAN/control", control) != 0)
            return Fail("cannot write the control file of " + deb);
        const std::vector<std::string> post = Texts(p.header, "PostInstall", "Command");
        const std::vector<std::string> pre = Texts(p.header, "PreRemove", "Command");
        // A script is written only when there are commands for it.
        if ((!post.empty() && WriteScript(stage + "/DEBIAN/postinst", p.name, post) != 0) ||
            (!pre.empty() && WriteScript(stage + "/DEBIAN/prerm", p.name, pre) != 0))
            return Fail("cannot write the scripts of " + deb);
        const std::string file = work + "/" + deb + ".deb";
        if (BuildDeb(stage, file) != 0)
            return -1;
        RemoveTree(stage);
        out.files.push_back(file);
        out.names.push_back(deb);
    }
    return 0;
}

std::vector<std::string> Dpkg(const std::string& admin, const std::string& root, const std::vector<std::string>& args)
{
    // The options come first and args supplies the action and its operands. --force-all turns
    // problems such as unmet dependencies into warnings, and the log goes to /dev/null, so the
    // host's dpkg log is not touched.
    std::vector<std::string> argv{"dpkg", "--force-all", "--force-script-chrootless", "--instdir=" + root,
                                  "--admindir=" + admin, "--log=/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

} // namespace bench
