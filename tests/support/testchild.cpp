// kvqtestchild - a child program for the process tests.
//   kvqtestchild [-o file] action [arguments]
// -o sends stdout to file. Actions:
//   args ...     prints each argument on its own line
//   exit N       exits with N
//   spew N       writes N bytes to stdout and N to stderr
//   fds          prints the numbers of its open descriptors
//   cwd          prints its working directory
//   stdin        reads stdin to its end and prints the byte count
//   cat          copies stdin to stdout
//   sleep MS     sleeps
//   signal       ends itself with SIGTERM
//   daemon MS    leaves a grandchild holding stdout for MS, exits at once
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void SleepMs(long ms)
{
    usleep(static_cast<useconds_t>(ms) * 1000);
}

void Spew(long n, FILE* to)
{
    std::string chunk(4096, 'x');
    while (n > 0) {
        size_t k = n < 4096 ? static_cast<size_t>(n) : chunk.size();
        if (std::fwrite(chunk.data(), 1, k, to) != k)
            std::exit(2);
        n -= static_cast<long>(k);
    }
    std::fflush(to);
}

void ListFds()
{
    DIR* d = opendir("/proc/self/fd");
    if (!d)
        std::exit(2);
    std::vector<int> fds;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        int fd = std::atoi(e->d_name);
        if (fd != dirfd(d))
            fds.push_back(fd);
    }
    closedir(d);
    for (int fd : fds)
        std::printf("%d\n", fd);
}

} // namespace

int main(int argc, char** argv)
{
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "-o") == 0) {
        if (!std::freopen(argv[i + 1], "w", stdout))
            return 2;
        i += 2;
    }
    if (i >= argc)
        return 2;
    std::string action = argv[i++];
    long n = i < argc ? std::atol(argv[i]) : 0;
    if (action == "args") {
        for (; i < argc; ++i)
            std::printf("%s\n", argv[i]);
    } else if (action == "exit") {
        return static_cast<int>(n);
    } else if (action == "spew") {
        Spew(n, stdout);
        Spew(n, stderr);
    } else if (action == "fds") {
        ListFds();
    } else if (action == "cwd") {
        char buf[PATH_MAX];
        if (!getcwd(buf, sizeof buf))
            return 2;
        std::printf("%s\n", buf);
    } else if (action == "stdin" || action == "cat") {
        char buf[4096];
        size_t total = 0;
        size_t k;
        while ((k = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
            total += k;
            if (action == "cat")
                std::fwrite(buf, 1, k, stdout);
        }
        if (action == "stdin")
            std::printf("%zu\n", total);
    } else if (action == "sleep") {
        SleepMs(n);
    } else if (action == "signal") {
        std::fflush(stdout);
        std::signal(SIGTERM, SIG_DFL);
        raise(SIGTERM);
    } else if (action == "daemon") {
        pid_t pid = fork();
        if (pid < 0)
            return 2;
        if (pid == 0) {
            SleepMs(n);
            _exit(0);
        }
    } else {
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
