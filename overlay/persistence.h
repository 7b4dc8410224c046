#pragma once
// Persistence on the large screen: the traces of the last N frames (1..64) over the live
// one, older ones fainter, or every frame since the last clearing ("infinite") as a
// colour-graded count of how often each pixel was lit. Frames come as the history's exact
// pictures (overlay/persistence_feed.h); only the trace layers inside the grid count.
//
// For the last N frames each pixel of each trace layer keeps the number of the newest frame
// that lit it, so a new frame costs one pass over its own lit pixels, whatever N is, and a
// pixel is lit in one of the last N frames exactly when that number is among the last N.
// All memory is taken at construction.

#include <cstdint>
#include <memory>

#include "display/frame_buffer.h"
#include "display/palette.h"

namespace glintdeck {

inline constexpr int kMaxPersistenceFrames = 64;

enum class PersistenceMode : uint8_t { off, frames, infinite };

// An RGB32 picture of the instrument screen, 0x00RRGGBB, `stride` pixels a row.
struct ScreenPixels {
    uint32_t* pixels;
    int stride;
};

class Persistence {
  public:
    Persistence();

    // Clears when the mode or the number changes. `frames` is clamped to 1..64.
    void set_mode(PersistenceMode mode, int frames);
    PersistenceMode mode() const { return mode_; }
    int frames() const { return frames_; }
    void clear();
    // Frames taken since the last clearing.
    uint64_t taken() const { return taken_; }

    // Takes the trace layers of one frame's picture (a LayerStore's `layers`); nothing
    // while off.
    void add_picture(const uint8_t (&layers)[kLayerCount][kFrameBufferBytes]);

    // Pixel (x, y) of the screen lit by a kept frame.
    bool lit(int x, int y) const;

    // Lays the kept frames under `picture` (the composited live screen): each pixel takes
    // the brighter of its own colour and the persistence colour, channel by channel.
    void paint_under(ScreenPixels picture) const;

  private:
    static constexpr int kTraceLayers = 3;
    static constexpr int kGridWidth = 248;
    static constexpr int kGridHeight = 199;
    static constexpr int kGridPixels = kGridWidth * kGridHeight;

    void paint_frames(ScreenPixels picture) const;
    void paint_counts(ScreenPixels picture) const;

    PersistenceMode mode_ = PersistenceMode::off;
    int frames_ = 8;
    uint64_t taken_ = 0;
    // Per trace layer and grid pixel: the number (from 1) of the newest frame that lit it.
    std::unique_ptr<uint64_t[]> last_lit_;
    // Per grid pixel: frames that lit it in any trace layer (infinite).
    std::unique_ptr<uint32_t[]> hits_;
    uint32_t most_hits_ = 0;
    // Brightness by age, 0 the newest: 256 down to a quarter of it.
    uint16_t fade_[kMaxPersistenceFrames] = {};
};

// The colour of a count against the largest count: dark blue through green and yellow to
// red, on a logarithmic scale so that rare paths still show.
uint32_t hit_colour(uint32_t hits, uint32_t most);

}  // namespace glintdeck
