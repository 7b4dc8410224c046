#pragma once
// Deterministic noise: a splitmix64 stream keyed by the seed, the frame and the stream
// number, so that every frame's noise is the same for the same seed whatever came before.

#include <cstdint>

namespace glintdeck::sim {

class Noise {
  public:
    Noise(uint64_t seed, uint64_t frame, uint64_t stream)
        : state_(seed ^ (frame * 0x9E3779B97F4A7C15ULL) ^ (stream * 0xD1B54A32D192ED03ULL)) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // About normal, mean 0 and deviation 1 (sum of four uniforms).
    double gaussian() {
        return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508075688772;
    }

  private:
    uint64_t state_;
};

}  // namespace glintdeck::sim
