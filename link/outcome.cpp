/*
 * Builds failures by filling in a default Outcome, which counts as success until its reason holds
 * text.
 */
#include "link/outcome.h"

#include <cstring>

namespace glintdeck {

namespace {

std::string system_text(int error_number) {
    char buffer[256];
    return strerror_r(error_number, buffer, sizeof buffer);  // the GNU form returns the text
}

}  // namespace

Outcome Outcome::from_errno(int error_number) {
    if (error_number == 0) return {};
    return failure(system_text(error_number), error_number);
}

Outcome Outcome::failure(std::string reason, int error_number) {
    Outcome outcome;
    outcome.error_number_ = error_number;
    // ok() tests the reason alone, so an empty one would pass for success; with errno 0 it becomes
    // "failed".
    if (reason.empty()) reason = error_number != 0 ? system_text(error_number) : "failed";
    outcome.reason_ = std::move(reason);
    return outcome;
}

}  // namespace glintdeck
