#include "measure/measurements.h"

namespace glintdeck {

// The automatic measurements are not computed yet; the engine already calls these at the
// points where they run, so the readouts join without touching the engine.
void reset_measurements(DisplayContext&) {}
void run_channel_measurements(DisplayContext&, int) {}

}  // namespace glintdeck
