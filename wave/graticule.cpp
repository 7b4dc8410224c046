// Placeholder bodies: the graticule lands with the font work.
#include "wave/graticule.h"

namespace glintdeck {

void draw_screen_frame(DisplayContext& ctx) { ctx.commit(12); }
void draw_graticule(DisplayContext& ctx) { ctx.commit(10); }

}  // namespace glintdeck
