// Placeholder body: the decoder lands with the link work.
#include "link/state_record.h"

namespace glintdeck {

void decode_state_record(StateRecord&, MeasChanged&, const uint8_t*) {}

}  // namespace glintdeck
