// SIGINT, SIGTERM and SIGHUP go to a signalfd for the window to read, or, when no
// descriptor can be made, stay as they were so that they still end the process.
#include "app/wiring/termination_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace glintdeck::test {
namespace {

// Runs block_termination_signals in a child (signal masks and descriptor limits are not
// for a test to change in its own process) and answers what the child saw: 1 a
// descriptor, 2 SIGTERM blocked, as bits; -1 when the child did not finish normally.
int block_in_child(bool without_descriptors) {
    const pid_t child = fork();
    if (child == 0) {
        if (without_descriptors) {
            const rlimit none{0, 0};
            setrlimit(RLIMIT_NOFILE, &none);
        }
        const int fd = block_termination_signals();
        sigset_t now;
        pthread_sigmask(SIG_BLOCK, nullptr, &now);
        _exit((fd >= 0 ? 1 : 0) | (sigismember(&now, SIGTERM) == 1 ? 2 : 0));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(TerminationSignals, GoToADescriptorWhenOneCanBeMade) {
    EXPECT_EQ(block_in_child(false), 1 | 2);
}

TEST(TerminationSignals, WithoutADescriptorStayUnblocked) {
    EXPECT_EQ(block_in_child(true), 0);
}

}  // namespace
}  // namespace glintdeck::test
