#pragma once
// SIGINT, SIGTERM and SIGHUP end the window as its close box does, so the link and engine
// threads stop cleanly: the signals are blocked before any thread starts (threads inherit
// the mask) and read from a signalfd on the window thread.

namespace glintdeck {

// Blocks the three signals in the calling thread and returns a signalfd for them, or -1
// with the signals left as they were.
int block_termination_signals();

}  // namespace glintdeck
