#pragma once
// The link's case in words, shown in the window's caption where the eye falls: with no
// instrument the screen shows only its blank start-up picture, and the two indicators
// alone cannot tell a missing instrument from one the user may not open.

#include <QString>
#include <cstdint>
#include <optional>

#include "usb/instrument_presence.h"

namespace glintdeck {

enum class LinkCase : uint8_t {
    no_instrument,  // nothing on the bus
    not_permitted,  // found, but the udev rule is missing
    busy,           // found, but another program holds it
    unusable,       // found, but it cannot be opened
    offline,        // there, but not answering
    online,         // answering, not yet synchronised
    synchronised,   // the screen is mirrored
    // Not offline, but nothing valid came for a while (a hung or noisy instrument): the
    // indicators keep their mode, the caption says how long.
    no_answer,
};

LinkCase link_case(InstrumentPresence presence, int32_t link_mode, uint32_t ms_without_answer = 0);

// The words for a case, with the fix where the user can make one; `seconds` without an
// answer for LinkCase::no_answer.
QString link_case_text(LinkCase link, uint32_t seconds = 0);

// "KR-730 - " and the words.
QString window_caption(LinkCase link, uint32_t seconds = 0);

// The window's caption follows the link's case, and changes only when the case does.
class LinkCaption {
  public:
    // The caption for `link`, or nothing while it is the one shown.
    std::optional<QString> change(LinkCase link, uint32_t seconds = 0) {
        if (link != LinkCase::no_answer) seconds = 0;
        if (shown_ == link && shown_seconds_ == seconds) return std::nullopt;
        shown_ = link;
        shown_seconds_ = seconds;
        return window_caption(link, seconds);
    }
    // After a change of language: the next change() gives the caption again.
    void forget() { shown_.reset(); }

  private:
    std::optional<LinkCase> shown_;
    uint32_t shown_seconds_ = 0;
};

}  // namespace glintdeck
