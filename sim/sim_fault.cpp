/*
 * Maps fault names to SimFault values and back through one table indexed by the enumerator's
 * value.
 */
#include "sim/sim_fault.h"

namespace glintdeck {

namespace {

// Must keep the order of the SimFault enumerators, as both directions cast the index.
constexpr std::string_view kNames[] = {"unplug", "stall", "noise", "glitch", "plug"};

// Folds only `a`, ASCII letters alone; `b` must already be lower case.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<SimFault> parse_sim_fault(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (same_ignoring_case(name, kNames[i])) return static_cast<SimFault>(i);
    }
    return std::nullopt;
}

std::string_view sim_fault_name(SimFault fault) {
    return kNames[static_cast<size_t>(fault)];
}

}  // namespace glintdeck
