#pragma once
// SIGINT, SIGTERM and SIGHUP end the window as its close box does, so the link and engine
// threads stop cleanly: the signals are blocked before any thread starts (threads inherit
// the mask) and read from a signalfd on the window thread.

namespace glintdeck {

// Blocks the three signals in the calling thread and returns a signalfd for them, or -1
// with the signals left as they were.
int block_termination_signals();

// The number of a termination signal waiting on that descriptor, taken without waiting;
// 0 when none waits or `fd` is -1.
int take_termination_signal(int fd);

}  // namespace glintdeck
