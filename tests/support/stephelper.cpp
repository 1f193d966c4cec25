// kvqstephelper - the step command of package tests.
//   kvqstephelper marker code [arguments]
// Appends one line to marker: its working directory, then each argument,
// separated by '|'; then exits with code. Step commands reach it with every
// '/' turned into '\', so the marker's host path is given back its slashes.
// A code "kill" makes it kill itself (SIGKILL) instead; "sleepN" makes it
// sleep N seconds and exit with 0 (a step that holds the caller's lock).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::string marker = argv[1];
    for (char& c : marker)
        if (c == '\\')
            c = '/';
    char cwd[4096];
    std::string line = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
    for (int i = 3; i < argc; ++i)
        line += std::string("|") + argv[i];
    FILE* out = std::fopen(marker.c_str(), "a");
    if (out == nullptr)
        return 2;
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
    const std::string code = argv[2];
    if (code == "kill")
        std::raise(SIGKILL);
    if (code.compare(0, 5, "sleep") == 0) {
        sleep(static_cast<unsigned>(std::atoi(code.c_str() + 5)));
        return 0;
    }
    return std::atoi(code.c_str());
}
