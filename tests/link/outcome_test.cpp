// The result of fallible calls: a failure always has a reason to show, success never has.
#include "link/outcome.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace glintdeck {
namespace {

// Each row pairs a way of building an Outcome with the three things read back from it: success,
// error number and reason. An errno of 0 counts as success. An empty message falls back to the
// text of the errno, and to "failed" when there is no errno either, so a caller can show the
// reason unchecked.
TEST(Outcome, SuccessHasNoReasonAndEveryFailureHasOne) {
    const struct {
        Outcome outcome;
        bool ok;
        int error_number;
        const char* reason;
    } cases[] = {
        {Outcome{}, true, 0, ""},
        {Outcome::from_errno(0), true, 0, ""},
        {Outcome::from_errno(ENOSPC), false, ENOSPC, "No space left on device"},
        {Outcome::failure("no waveform was mirrored"), false, 0, "no waveform was mirrored"},
        {Outcome::failure("shot.png: Permission denied", EACCES), false, EACCES,
         "shot.png: Permission denied"},
        {Outcome::failure("", EISDIR), false, EISDIR, "Is a directory"},
        {Outcome::failure(""), false, 0, "failed"},
    };
    // The reason is streamed too, so that a failing row can be told apart.
    for (const auto& c : cases) {
        EXPECT_EQ(c.outcome.ok(), c.ok) << c.reason;
        EXPECT_EQ(c.outcome.error_number(), c.error_number) << c.reason;
        EXPECT_EQ(c.outcome.reason(), c.reason);
    }
}

}  // namespace
}  // namespace glintdeck
