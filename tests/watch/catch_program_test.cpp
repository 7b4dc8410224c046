// --on-catch-run starts a real program with the catch folder, never through a shell, and
// stops one that overruns its time limit.

#include "watch/catch_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace glintdeck {
namespace {

// Writes small shell scripts, runs them through CatchProgram and checks what they received and
// what is reported about them. start() returns an error text when the program cannot be launched;
// problems of a program that did launch come from wait_all(), which the tests call before they
// look at its results.
std::string script(const test::ScratchFolder& dir, const std::string& name,
                   const std::string& body) {
    // The stream below is a temporary, closed at the end of its statement; Linux refuses to
    // execute a file that is still open for writing.
    const std::string path = dir / name;
    { std::ofstream(path) << "#!/bin/sh\n" << body; }
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(CatchProgram, GetsTheFolderAsItsArgumentAndInItsEnvironment) {
    test::ScratchFolder dir;
    const std::string program =
        script(dir, "on-catch", "printf '%s|%s' \"$1\" \"$GLINTDECK_CATCH_DIR\" > \"$1/ran\"\n");
    // A folder name a shell would read as two commands.
    const std::string folder = dir / "catch-0001; touch pwned";
    std::filesystem::create_directory(folder);
    CatchProgram run(program);
    ASSERT_EQ(run.start(folder), "");
    // The script runs alongside the test, so its output file may be read only after this wait.
    EXPECT_TRUE(run.wait_all().empty());
    EXPECT_EQ(test::file_text(folder + "/ran"), folder + "|" + folder);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(CatchProgram, TimeLimitStatusAndMissingProgramAreSaid) {
    test::ScratchFolder dir;
    // exec replaces the shell with sleep, so the process being stopped is the sleeper itself and
    // no child outlives it. The 200 ms limit appears in the message as 0.2.
    CatchProgram slow(script(dir, "slow", "exec sleep 60\n"), 200);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(slow.start(dir.path()), "");
    const auto problems = slow.wait_all();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("stopped after 0.2"), std::string::npos) << problems[0];

    CatchProgram failing(script(dir, "failing", "exit 4\n"));
    ASSERT_EQ(failing.start(dir.path()), "");
    const auto failed = failing.wait_all();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("status 4"), std::string::npos) << failed[0];

    CatchProgram missing("glintdeck-no-such-program");
    EXPECT_NE(missing.start(dir.path()).find("No such file"), std::string::npos);
}

}  // namespace
}  // namespace glintdeck
