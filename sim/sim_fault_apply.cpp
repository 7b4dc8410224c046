#include "sim/sim_fault.h"
#include "sim/simulated_instrument.h"

namespace glintdeck {

bool apply_sim_fault(SimulatedInstrument& instrument, SimFault fault) {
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
        case SimFault::plug:
            instrument.plug_in();
            return true;
    }
    return false;
}

}  // namespace glintdeck
