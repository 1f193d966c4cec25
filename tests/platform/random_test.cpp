// The random bytes come from a pool: no two draws repeat, within a process
// or across a fork, whatever the sizes asked for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platrandom.h"

namespace {

std::string Draw(size_t n)
{
    std::string bytes(n, '\0');
    EXPECT_EQ(plat::RandomBytes(bytes.data(), n), 0);
    return bytes;
}

TEST(RandomBytes, NoDrawRepeatsWhateverItsSize)
{
    // Sizes that cross the pool's end, and one larger than a pool draw.
    for (size_t n : {12u, 7u, 100u, 1000u}) {
        SCOPED_TRACE(n);
        std::set<std::string> seen;
        for (int i = 0; i < 300; ++i)
            seen.insert(Draw(n));
        EXPECT_EQ(seen.size(), 300u);
    }
}

TEST(RandomBytes, AForkedChildDrawsOtherBytesThanItsParent)
{
    Draw(12);   // the pool holds bytes now
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string child = Draw(64);
        const bool written = ::write(pipeFds[1], child.data(), child.size()) == static_cast<ssize_t>(child.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeFds[1]);
    const std::string parent = Draw(64);
    std::string child(64, '\0');
    size_t got = 0;
    while (got < child.size()) {
        const ssize_t r = ::read(pipeFds[0], child.data() + got, child.size() - got);
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, child.size());
    EXPECT_NE(parent, child);
}

} // namespace
