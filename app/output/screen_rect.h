#pragma once
// Where the mirrored screen is stretched to in the window's client area.

#include "app/output/dialog_units.h"

namespace glintdeck {

// The original measures group box 1041 relative to the top-left corner of the dialog's
// outer window (frame and caption included) and then uses that rectangle as a client-area
// rectangle, so the picture lands lower and further right than the group box by the size
// of the frame and caption. X11 window managers draw their own frames outside the client
// area, so we reproduce the offset with the Windows classic dialog metrics at 96 dpi:
// a 3-pixel dialog frame (SM_CXDLGFRAME, SM_CYDLGFRAME) and a 19-pixel caption
// (SM_CYCAPTION).
struct OuterWindowOffset {
    int x;
    int y;
};
inline constexpr OuterWindowOffset kClassicDialogFrame = {3, 3 + 19};

struct ScreenRect {
    int left, top, right, bottom;  // right and bottom exclusive, as a Windows RECT
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// `group_box` is the group box in client coordinates. The outer-window rectangle is moved
// by `offset`, then left + 1, top unchanged, right - 8, bottom - 40.
ScreenRect screen_rect_from_group_box(PixelRect group_box,
                                      OuterWindowOffset offset = kClassicDialogFrame);

}  // namespace glintdeck
