#pragma once
// A mask: a tube around a reference waveform, plus or minus a voltage and a time. A frame
// fails when any of its samples leaves the tube.
//
// The time tolerance widens the tube sideways: at the reference's column k the tube runs
// from the lowest reference value within ±S of k's time, less V, to the highest within
// ±S, plus V. So an edge may come up to S early or late, and a level may differ by V. A
// frame's sample is compared with the tube at the reference column nearest its own time
// (frames of another timebase are compared by time, too); samples outside the
// reference's time span, columns with no sample and reference columns with none within
// ±S are not tested. A channel of the mask that the frame does not show fails it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "export/frame_snapshot.h"

namespace glintdeck {

struct MaskTolerance {
    double volts = 0;
    double seconds = 0;
};

// One channel of a reference: volts at first_time_s + k * interval_s, NaN where there was
// no sample; empty when the reference does not have the channel.
struct MaskTrace {
    std::vector<double> volts;
    double first_time_s = 0;
    double interval_s = 0;
};

struct MaskReference {
    std::array<MaskTrace, 2> channels;  // CH1, CH2
};

// The reference from a frame's live channels, from its stored slot `slot` (1..10) as the
// frame shows it, or from a CSV file of glintdeck's own export (time_s, ch1_V, ch2_V).
// nullopt with `error` set to one line.
std::optional<MaskReference> mask_reference_from_frame(const FrameSnapshot& frame,
                                                       std::string& error);
std::optional<MaskReference> mask_reference_from_slot(const FrameSnapshot& frame, int slot,
                                                      std::string& error);
std::optional<MaskReference> mask_reference_from_csv(const std::string& path, std::string& error);

struct MaskResult {
    bool failed = false;
    double excess_volts = 0;  // the farthest a sample lay outside the tube
};

class WaveformMask {
  public:
    // `only_channel` 1 or 2 keeps that channel of the reference; 0 keeps all it has.
    WaveformMask(const MaskReference& reference, MaskTolerance tolerance, int only_channel = 0);

    MaskResult check(const FrameSnapshot& frame) const;
    bool covers(int channel) const { return !tubes_[channel - 1].low.empty(); }
    const MaskTolerance& tolerance() const { return tolerance_; }

    // The tube of a channel: its edges in volts at first_time_s + k * interval_s.
    struct Tube {
        std::vector<double> low, high;  // NaN: not tested there
        double first_time_s = 0;
        double interval_s = 0;
    };
    // `channel` 1 or 2; empty edges when the mask does not cover it (the large screen draws
    // the edges).
    const Tube& tube(int channel) const { return tubes_[channel - 1]; }

  private:
    static Tube make_tube(const MaskTrace& trace, MaskTolerance tolerance);
    void check_channel(const FrameSnapshot& frame, int channel, MaskResult& result) const;

    MaskTolerance tolerance_;
    std::array<Tube, 2> tubes_;
};

}  // namespace glintdeck
