#include "app/wiring/termination_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

namespace glintdeck {

int block_termination_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigset_t before;
    if (pthread_sigmask(SIG_BLOCK, &signals, &before) != 0) return -1;
    const int fd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    // Without the descriptor nobody would read them: put the mask back, so that the
    // signals end the process as they would have.
    if (fd < 0) pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return fd;
}

int take_termination_signal(int fd) {
    if (fd < 0) return 0;
    signalfd_siginfo info;
    if (::read(fd, &info, sizeof info) != sizeof info) return 0;
    return static_cast<int>(info.ssi_signo);
}

}  // namespace glintdeck
