// forkgate.h - one piece of work in several child processes that all start
// at the same moment, for cross-process races.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Forks n children, lets them go together, and expects work(i) to give true
// in each.
inline void RunTogetherInProcesses(int n, const std::function<bool(int)>& work)
{
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> kids;
    for (int i = 0; i < n; ++i) {
        pid_t pid = ::fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            break;
        }
        if (pid == 0) {
            char c;
            ::close(gate[1]);
            ssize_t got = ::read(gate[0], &c, 1);   // returns when the gate closes
            (void)got;
            ::_exit(work(i) ? 0 : 1);
        }
        kids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : kids) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}
