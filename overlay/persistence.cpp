/*
 * Collects the lit grid pixels of successive pictures and blends them into the live screen.
 * add_picture numbers each picture and stores that number per layer and pixel, and in infinite
 * mode it also counts hits. Painting derives an age from the stored number, or a colour from the
 * count, and keeps the brighter value in each colour channel. Ages are measured in pictures taken,
 * so the stored numbers and taken_ have to be reset together, as clear does.
 */
#include "overlay/persistence.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "overlay/screen_axes.h"

namespace glintdeck {

namespace {

constexpr uint8_t kTraceLayerIds[] = {kCh1TraceLayer, kMathLayer, kCh2TraceLayer};

// Brightness is in 256ths: 256 returns the colour unchanged, and 64 turns a channel of 255 into
// 255 * 64 >> 8 = 63.
uint32_t scaled(uint32_t colour, uint32_t brightness) {
    const uint32_t r = ((colour >> 16) & 0xFF) * brightness >> 8;
    const uint32_t g = ((colour >> 8) & 0xFF) * brightness >> 8;
    const uint32_t b = (colour & 0xFF) * brightness >> 8;
    return r << 16 | g << 8 | b;
}

uint32_t brighter(uint32_t a, uint32_t b) {
    return std::max(a & 0xFF0000, b & 0xFF0000) | std::max(a & 0xFF00, b & 0xFF00) |
           std::max(a & 0xFF, b & 0xFF);
}

}  // namespace

Persistence::Persistence()
    : last_lit_(std::make_unique<uint64_t[]>(kTraceLayers * kGridPixels)),
      hits_(std::make_unique<uint32_t[]>(kGridPixels)) {
    set_mode(PersistenceMode::off, frames_);
}

void Persistence::set_mode(PersistenceMode mode, int frames) {
    frames = std::clamp(frames, 1, kMaxPersistenceFrames);
    // Repeating the setting in force must not lose the collected frames, so it returns before the
    // clear below.
    if (mode == mode_ && frames == frames_) return;
    mode_ = mode;
    frames_ = frames;
    for (int age = 0; age < kMaxPersistenceFrames; ++age) {
        // With 8 frames the span is 7: age 0 gives 256, age 3 gives 256 - 82 = 174 and age 7 gives
        // 64. The lower limit of 1 avoids dividing by zero for a single frame.
        const int span = std::max(1, frames_ - 1);
        fade_[age] = static_cast<uint16_t>(256 - 192 * std::min(age, span) / span);
    }
    clear();
}

void Persistence::clear() {
    taken_ = 0;
    most_hits_ = 0;
    std::memset(last_lit_.get(), 0, sizeof(uint64_t) * kTraceLayers * kGridPixels);
    std::memset(hits_.get(), 0, sizeof(uint32_t) * kGridPixels);
}

void Persistence::add_picture(const uint8_t (&layers)[kLayerCount][kFrameBufferBytes]) {
    if (mode_ == PersistenceMode::off) return;
    // Numbers start at 1, which leaves 0 in last_lit_ to mean never lit.
    const uint64_t number = ++taken_;
    for (int y = kGridTop; y <= kGridBottom; ++y) {
        for (int x = kGridLeft; x <= kGridRight; ++x) {
            const int offset = FrameBuffer::offset(x, y);
            // Traces are sparse: a byte dark in every trace layer skips its eight pixels.
            if (x % 8 == 0 &&
                (layers[kTraceLayerIds[0]][offset] | layers[kTraceLayerIds[1]][offset] |
                 layers[kTraceLayerIds[2]][offset]) == 0) {
                // The loop's own ++x makes the eighth step.
                x += 7;
                continue;
            }
            const uint8_t mask = FrameBuffer::mask(x);
            const int cell = (y - kGridTop) * kGridWidth + (x - kGridLeft);
            bool any = false;
            for (int l = 0; l < kTraceLayers; ++l) {
                if ((layers[kTraceLayerIds[l]][offset] & mask) == 0) continue;
                last_lit_[l * kGridPixels + cell] = number;
                any = true;
            }
            if (any && mode_ == PersistenceMode::infinite) {
                // Counted once per picture, however many layers light the pixel.
                most_hits_ = std::max(most_hits_, ++hits_[cell]);
            }
        }
    }
}

bool Persistence::lit(int x, int y) const {
    if (mode_ == PersistenceMode::off || x < kGridLeft || x > kGridRight || y < kGridTop ||
        y > kGridBottom)
        return false;
    const int cell = (y - kGridTop) * kGridWidth + (x - kGridLeft);
    if (mode_ == PersistenceMode::infinite) return hits_[cell] != 0;
    for (int l = 0; l < kTraceLayers; ++l) {
        const uint64_t n = last_lit_[l * kGridPixels + cell];
        // With taken_ at 10 and 3 frames, numbers 8, 9 and 10 pass, while 7 has age 3 and does
        // not.
        if (n != 0 && taken_ - n < static_cast<uint64_t>(frames_)) return true;
    }
    return false;
}

void Persistence::paint_under(ScreenPixels picture) const {
    if (mode_ == PersistenceMode::frames) paint_frames(picture);
    if (mode_ == PersistenceMode::infinite) paint_counts(picture);
}

void Persistence::paint_frames(ScreenPixels picture) const {
    const uint64_t window = static_cast<uint64_t>(frames_);
    for (int l = 0; l < kTraceLayers; ++l) {
        const uint32_t colour = layer_palette[kTraceLayerIds[l]].screen;
        const uint64_t* numbers = last_lit_.get() + l * kGridPixels;
        for (int gy = 0; gy < kGridHeight; ++gy) {
            uint32_t* row = picture.pixels + (gy + kGridTop) * picture.stride + kGridLeft;
            const uint64_t* n = numbers + gy * kGridWidth;
            for (int gx = 0; gx < kGridWidth; ++gx) {
                if (n[gx] == 0) continue;
                const uint64_t age = taken_ - n[gx];
                // The window is at most 64, so this test also keeps the age inside fade_.
                if (age >= window) continue;
                row[gx] = brighter(row[gx], scaled(colour, fade_[age]));
            }
        }
    }
}

void Persistence::paint_counts(ScreenPixels picture) const {
    for (int gy = 0; gy < kGridHeight; ++gy) {
        uint32_t* row = picture.pixels + (gy + kGridTop) * picture.stride + kGridLeft;
        const uint32_t* hits = hits_.get() + gy * kGridWidth;
        for (int gx = 0; gx < kGridWidth; ++gx) {
            // Colours are relative to the highest count so far, so a pixel can change colour while
            // its own count stands still.
            if (hits[gx] != 0) row[gx] = brighter(row[gx], hit_colour(hits[gx], most_hits_));
        }
    }
}

// 8 hits against a most of 64 give 3 / 6 = 0.5, position 2 on the scale, which is the green stop.
// A most of 1 is handled apart because its logarithm, 0, would be the divisor.
uint32_t hit_colour(uint32_t hits, uint32_t most) {
    if (hits == 0 || most == 0) return 0;
    // 0 for a single hit, 1 for the most.
    const double share =
        most <= 1 ? 1.0
                  : std::log2(static_cast<double>(hits)) / std::log2(static_cast<double>(most));
    // Blue, cyan, green, yellow, red at 0, 0.25, 0.5, 0.75, 1.
    constexpr uint32_t kStops[] = {0x2040FF, 0x00D0FF, 0x00FF40, 0xFFFF00, 0xFF2000};
    const double at = std::clamp(share, 0.0, 1.0) * 4;
    // A share of 1 gives position 4. Holding i at 3 keeps i + 1 within the five stops, and f = 1
    // then yields the last one.
    const int i = std::min(3, static_cast<int>(at));
    const double f = at - i;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = (kStops[i] >> shift) & 0xFF, b = (kStops[i + 1] >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(a + (b - a) * f)) << shift;
    }
    return out;
}

}  // namespace glintdeck
