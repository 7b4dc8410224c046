#pragma once
// --on-catch-run: a program started for every catch, without a shell: PROGRAM (a path, or
// a name looked up in PATH) gets the catch folder as its only argument and in the
// environment variable GLINTDECK_CATCH_DIR, so no part of a path is ever read as shell
// syntax. It runs beside the session; one that is still running after the time limit is
// sent SIGTERM, and SIGKILL a second later.

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

#include "link/thread_annotations.h"

namespace glintdeck {

inline constexpr const char* kCatchDirVariable = "GLINTDECK_CATCH_DIR";
inline constexpr int kCatchProgramLimitMs = 30'000;

class CatchProgram {
  public:
    explicit CatchProgram(std::string program, int limit_ms = kCatchProgramLimitMs)
        : program_(std::move(program)), limit_ms_(limit_ms) {}
    // Waits for the programs still running (each within its limit).
    ~CatchProgram();
    CatchProgram(const CatchProgram&) = delete;
    CatchProgram& operator=(const CatchProgram&) = delete;

    // Starts the program for `folder`; empty on success, else why it could not start.
    std::string start(const std::string& folder) EXCLUDES(lock_);
    // Waits for every program started so far; the lines of those that failed, were
    // stopped at the limit, or exited with a status other than 0.
    std::vector<std::string> wait_all() EXCLUDES(lock_);

  private:
    void watch_child(pid_t child, std::string folder) EXCLUDES(lock_);

    const std::string program_;
    const int limit_ms_;
    Mutex lock_;
    std::vector<std::thread> watchers_ GUARDED_BY(lock_);
    std::vector<std::string> problems_ GUARDED_BY(lock_);
};

}  // namespace glintdeck
