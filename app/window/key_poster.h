#pragma once
// The panel's keys and knob steps on their way to the link: each goes to the key posting
// while the link runs (or is dropped offline), and every one the window acted on is
// announced. A knob step the link did not take leaves the knob where it is, so that its
// picture keeps matching the instrument; offline the knob turns all the same.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "link/usb_link.h"

namespace glintdeck {

class KnobWidget;

inline constexpr int kKnobCount = 7;

class KeyPoster {
  public:
    // `acted` hears every code queued for the link or discarded offline; not one refused by
    // a full queue nor a repeat skipped.
    KeyPoster(const std::atomic<int32_t>& link_mode, KeyPosting& keys,
              std::function<void(uint8_t)> acted);

    KeyPost post(uint8_t code);
    // A held control's next step, skipped while the link has a code to take.
    KeyPost post_repeat(uint8_t code);
    void on_knob_delta(int knob_index, int delta, bool repeat = false);
    // The picture that shows knob `knob_index` turning.
    void set_knob_picture(int knob_index, KnobWidget* picture) {
        knob_pictures_.at(knob_index) = picture;
    }
    int32_t knob_angle(int knob_index) const { return knob_angles_.at(knob_index); }

  private:
    KeyPost announce(uint8_t code, KeyPost result);

    const std::atomic<int32_t>& link_mode_;
    KeyPosting& keys_;
    std::function<void(uint8_t)> acted_;
    // Knob angles in steps of 15 degrees, kept mod 24 (the same picture as the unbounded
    // count, without its overflow). Window thread only.
    std::array<int32_t, kKnobCount> knob_angles_{};
    std::array<KnobWidget*, kKnobCount> knob_pictures_{};
};

}  // namespace glintdeck
