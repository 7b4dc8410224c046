#pragma once
// A consumer of mirrored frames on the export thread (a log file, a remote query cache).

#include "export/frame_snapshot.h"

namespace glintdeck {

class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Called on the export thread for every frame, in order, with its stored settings.
    virtual void write_frame(const FrameSnapshot& frame) = 0;
};

}  // namespace glintdeck
