/*
 * Sends key codes and knob steps to the link. Both posting calls pass their result through
 * announce(), and on_knob_delta() goes through them too, so a knob step is announced before its
 * angle moves.
 */
#include "app/window/key_poster.h"

#include <utility>

#include "app/window/front_panel_keys.h"
#include "app/window/knob_widget.h"

namespace glintdeck {

KeyPoster::KeyPoster(const std::atomic<int32_t>& link_mode, KeyPosting& keys,
                     std::function<void(uint8_t)> acted)
    : link_mode_(link_mode), keys_(keys), acted_(std::move(acted)) {}

KeyPost KeyPoster::post(uint8_t code) {
    return announce(code, post_key(link_mode_, keys_, code));
}

KeyPost KeyPoster::post_repeat(uint8_t code) {
    return announce(code, post_repeat_key(link_mode_, keys_, code));
}

KeyPost KeyPoster::announce(uint8_t code, KeyPost result) {
    if (result == KeyPost::queued || result == KeyPost::offline) acted_(code);
    return result;
}

void KeyPoster::on_knob_delta(int knob_index, int delta, bool repeat) {
    // The unchecked array accesses below rely on this test; with seven knobs, 7 is already out of
    // range and is ignored.
    if (knob_index < 0 || knob_index >= kKnobCount) return;
    const KnobStep step = knob_step(front_panel_knobs()[knob_index].number, delta);
    const KeyPost result = repeat ? post_repeat(step.code) : post(step.code);
    if (result == KeyPost::full || result == KeyPost::busy) return;
    // The remainder keeps its sign, so the angle stays within -23 to 23: from -23, a step of -1
    // gives -24 % 24 = 0.
    knob_angles_[knob_index] = (knob_angles_[knob_index] + step.step) % 24;
    if (KnobWidget* picture = knob_pictures_[knob_index])
        picture->set_angle(knob_angles_[knob_index]);
}

}  // namespace glintdeck
