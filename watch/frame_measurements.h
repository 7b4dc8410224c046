#pragma once
// A frame's own eleven measurements of each channel as numbers: the very values of its
// row in the measurement log (export/measurement_log.h), read back from the same cells, so
// that a rule, the statistics and the log never disagree. Reuses its text buffer, so
// measuring a frame allocates nothing once the first frame is done.

#include <array>
#include <string>

#include "export/frame_snapshot.h"
#include "measure/meas_kind.h"

namespace glintdeck {

inline constexpr int kMeasuredValues = 2 * kMeasKindCount;  // indexed by measure_index

struct MeasuredValues {
    std::array<double, kMeasuredValues> value{};
    std::array<bool, kMeasuredValues> shown{};  // false: the instrument shows no value
};

class FrameMeasurer {
  public:
    FrameMeasurer() { cells_.reserve(1024); }
    void measure(const FrameSnapshot& frame, MeasuredValues& out);

  private:
    std::string cells_;
};

}  // namespace glintdeck
