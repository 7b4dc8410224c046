/*
 * Moves the group box by the offset, then trims it: edges 10, 20, 200, 150 become 14, 42, 195, 132
 * by default.
 */
#include "app/output/screen_rect.h"

namespace glintdeck {

ScreenRect screen_rect_from_group_box(PixelRect group_box, OuterWindowOffset offset) {
    const int left = group_box.left() + offset.x;
    const int top = group_box.top() + offset.y;
    const int right = group_box.right() + offset.x;
    const int bottom = group_box.bottom() + offset.y;
    return {left + 1, top, right - 8, bottom - 40};
}

}  // namespace glintdeck
