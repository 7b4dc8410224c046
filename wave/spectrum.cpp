// Placeholder bodies: the spectrum lands with the waveform work.
#include "wave/spectrum.h"

namespace glintdeck {

bool compute_spectrum(DisplayContext&, uint8_t*) { return false; }
void update_spectrum_window(EngineState&, const StateRecord&) {}

}  // namespace glintdeck
