/*
 * Each function takes the shared lock for one short step: a whole-struct copy in, or a
 * compare-then-set of one field out.
 */
#include "display/engine/engine_sync.h"

#include <cstring>
#include <mutex>

namespace glintdeck {

uint32_t take_instrument_data(SharedInstrument& shared, InstrumentData& copy) {
    // Saved first, since the struct assignment below overwrites the flags still unhandled in the
    // copy.
    const MeasChanged pending = copy.meas_changed;
    MutexLock hold(shared.lock);
    copy = shared.data;
    for (int slot = 0; slot < kReadoutSlots; ++slot) {
        copy.meas_changed.flags[slot] =
            (pending.flags[slot] != 0 || shared.data.meas_changed.flags[slot] != 0) ? 1 : 0;
        shared.data.meas_changed.flags[slot] = 0;
    }
    return shared.state_records.load(std::memory_order_relaxed);  // advanced under the lock
}

void write_back_display_kind_8(SharedInstrument& shared) {
    MutexLock hold(shared.lock);
    if (shared.data.state.display_kind == 7) shared.data.state.display_kind = 8;
}

void write_back_menu_mark_cleared(SharedInstrument& shared, uint8_t taken) {
    MutexLock hold(shared.lock);
    // With 2 taken and 3 stored since, the comparison fails and 3 stays.
    if (shared.data.state.menu_mark == taken) shared.data.state.menu_mark = 0;
}

}  // namespace glintdeck
