/*
 * Runs one child process per catch, each with a watcher thread that waits for it, stops it at the
 * limit and notes a line if it went wrong. start returns as soon as the child is spawned and its
 * watcher registered; wait_all joins the watchers and hands over their lines. The destructor also
 * goes through wait_all, because destroying a joinable std::thread ends the process. lock_ guards
 * the two lists and is not held while a child is waited for.
 */
#include "watch/catch_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace glintdeck {

namespace {

constexpr int kPollMs = 10;
constexpr int kKillGraceMs = 1000;

// Waits up to `ms` for the child; true when it ended (its status in `status`).
bool wait_child(pid_t child, int ms, int& status) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        // WNOHANG returns 0 while the child runs, so the loop polls, and it does so at least once
        // even when ms is 0.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

}  // namespace

CatchProgram::~CatchProgram() {
    wait_all();
}

std::string CatchProgram::start(const std::string& folder) {
    // The environment of the program, with the catch folder added.
    std::vector<std::string> variables;
    // Drops an inherited copy of the variable so that the program sees one value. The '=' test
    // keeps longer names that merely begin the same way.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, kCatchDirVariable, std::strlen(kCatchDirVariable)) != 0 ||
            (*e)[std::strlen(kCatchDirVariable)] != '=')
            variables.emplace_back(*e);
    variables.push_back(std::string(kCatchDirVariable) + "=" + folder);
    std::vector<char*> envp;
    // The pointers are taken only after the last push_back, since a growing vector moves its
    // strings and would leave them dangling.
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = program_, argument = folder;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, envp.data());
    if (error != 0) return "--on-catch-run " + program_ + ": " + std::strerror(error);
    MutexLock hold(lock_);
    watchers_.emplace_back(&CatchProgram::watch_child, this, child, folder);
    return {};
}

void CatchProgram::watch_child(pid_t child, std::string folder) {
    int status = 0;
    std::string problem;
    if (!wait_child(child, limit_ms_, status)) {
        ::kill(child, SIGTERM);
        if (!wait_child(child, kKillGraceMs, status)) {
            ::kill(child, SIGKILL);
            // Waits once more after SIGKILL so that the child is reaped and leaves no zombie.
            wait_child(child, kKillGraceMs, status);
        }
        problem = "--on-catch-run " + program_ + " " + folder + ": stopped after " +
                  std::to_string(limit_ms_ / 1000.0).substr(0, 4) + " s";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        // 127 is what a spawned child exits with when the exec failed too late for posix_spawnp to
        // return the error.
        problem = "--on-catch-run " + program_ + ": could not be run";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // An end by signal is shown as shells do, 128 plus its number: signal 11 gives 139.
        problem = "--on-catch-run " + program_ + " " + folder + ": ended with status " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    if (problem.empty()) return;
    MutexLock hold(lock_);
    problems_.push_back(std::move(problem));
}

std::vector<std::string> CatchProgram::wait_all() {
    std::vector<std::thread> watchers;
    {
        // The threads are moved out under the lock but joined without it, because watch_child
        // takes lock_ to store its line and a join under the lock would deadlock.
        MutexLock hold(lock_);
        watchers.swap(watchers_);
    }
    for (std::thread& t : watchers) t.join();
    MutexLock hold(lock_);
    std::vector<std::string> out;
    out.swap(problems_);
    return out;
}

}  // namespace glintdeck
