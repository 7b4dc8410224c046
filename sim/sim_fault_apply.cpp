/*
 * Turns a fault into calls on the simulated instrument: unplug, stall and noise set switches that
 * last until plug clears them, while a glitch is queued for a frame.
 */
#include "sim/sim_fault.h"
#include "sim/simulated_instrument.h"

namespace glintdeck {

bool apply_sim_fault(SimulatedInstrument& instrument, SimFault fault, uint32_t now_ms) {
    switch (fault) {
        case SimFault::unplug:
            instrument.set_unplugged(true);
            return true;
        case SimFault::stall:
            instrument.set_stalled(true);
            return true;
        case SimFault::noise:
            instrument.set_noisy(true);
            return true;
        case SimFault::glitch:
            // The one fault that can be refused, when the schedule rejects the entry.
            return instrument.schedule_glitch(
                {.at_ms = now_ms, .kind = sim::GlitchKind::runt_pulse, .channel = 1});
        case SimFault::plug:
            instrument.plug_in();
            return true;
    }
    return false;
}

}  // namespace glintdeck
