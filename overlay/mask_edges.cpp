/*
 * Turns the mask's tubes into two reference traces, one for the lower and one for the upper edge,
 * with the same times and point count.
 */
#include "overlay/mask_edges.h"

#include <algorithm>
#include <cmath>

namespace glintdeck {

bool mask_edges(const WaveformMask& mask, MaskEdges& out) {
    out.low.points = out.high.points = 0;
    int points = 0;
    for (int c = 0; c < 2; ++c) {
        const WaveformMask::Tube& tube = mask.tube(c + 1);
        // The count comes from low alone, so high must hold at least as many entries.
        const int n = std::min<int>(kReferencePoints, static_cast<int>(tube.low.size()));
        for (int k = 0; k < n; ++k) {
            const double t = tube.first_time_s + k * tube.interval_s;
            // Both channels of a reference share its times.
            out.low.time_s[k] = out.high.time_s[k] = t;
            out.low.has[c][k] = !std::isnan(tube.low[k]);
            out.high.has[c][k] = !std::isnan(tube.high[k]);
            out.low.volts[c][k] = out.low.has[c][k] ? tube.low[k] : 0;
            out.high.volts[c][k] = out.high.has[c][k] ? tube.high[k] : 0;
        }
        // `out` may still hold an earlier mask, so flags past this tube's end are cleared.
        for (int k = n; k < kReferencePoints; ++k) out.low.has[c][k] = out.high.has[c][k] = false;
        points = std::max(points, n);
    }
    out.low.points = out.high.points = points;
    return points != 0;
}

}  // namespace glintdeck
