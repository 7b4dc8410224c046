#pragma once
// Faults the simulated instrument makes on purpose, by name: for users who test their own
// scripts against a failing instrument, and for our own tests. "unplug" (every call fails
// at once), "stall" (every call blocks for its timeout), "noise" (every frame damaged) and
// "plug" (the cable back in: every fault cleared).

#include <cstdint>
#include <optional>
#include <string_view>

namespace glintdeck {

class SimulatedInstrument;

enum class SimFault : uint8_t { unplug, stall, noise, plug };

// The fault of a name, any case ("UNPLUG", "stall"); nullopt for any other.
std::optional<SimFault> parse_sim_fault(std::string_view name);
std::string_view sim_fault_name(SimFault fault);

// Makes the fault (sim/sim_fault_apply.cpp, which needs the simulator itself); false for
// one this simulator cannot make.
bool apply_sim_fault(SimulatedInstrument& instrument, SimFault fault);

}  // namespace glintdeck
