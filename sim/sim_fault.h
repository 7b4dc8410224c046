#pragma once
// Faults the simulated instrument makes on purpose, by name: for users who test their own
// scripts against a failing instrument, and for our own tests. "unplug" (every call fails
// at once), "stall" (every call blocks for its timeout), "noise" (every frame damaged),
// "glitch" (a runt pulse in the next live CH1 frame, sim/glitches.h) and "plug" (the cable
// back in: every fault cleared; a glitch already made stays made).

#include <cstdint>
#include <optional>
#include <string_view>

namespace glintdeck {

class SimulatedInstrument;

enum class SimFault : uint8_t { unplug, stall, noise, glitch, plug };

// The fault of a name, any case ("UNPLUG", "stall"); nullopt for any other.
std::optional<SimFault> parse_sim_fault(std::string_view name);
std::string_view sim_fault_name(SimFault fault);

// Makes the fault (sim/sim_fault_apply.cpp, which needs the simulator itself); `now_ms` is
// the instrument's clock, for a glitch. False when it cannot be made (a full glitch table).
bool apply_sim_fault(SimulatedInstrument& instrument, SimFault fault, uint32_t now_ms);

}  // namespace glintdeck
