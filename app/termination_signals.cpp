/*
 * Makes SIGINT, SIGTERM and SIGHUP readable from a descriptor, which relies on their staying
 * blocked.
 */
#include "app/termination_signals.h"

#include <sys/signalfd.h>

#include <csignal>

namespace glintdeck {

int block_termination_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return -1;
    // Non-blocking, so a reader can drain it until read fails.
    return signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace glintdeck
