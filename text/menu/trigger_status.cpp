/*
 * Draws the trigger picture, source name and acquisition icon as a chain laid out from right to
 * left. The picture comes first because its width decides the column the name ends in, and the
 * name's length then decides the column of the icon. Each step returns that column for the next,
 * so the calls cannot be reordered.
 */
#include "text/menu/trigger_status.h"

#include "text/glyphs.h"
#include "text/texts.h"

namespace glintdeck {
namespace {

constexpr uint16_t kTypeRow = 220;
constexpr uint16_t kPulseRow = 222;
constexpr uint16_t kSourceRow = 222;
constexpr uint16_t kAcquireRow = 217;
constexpr uint8_t kEdge = 0, kPulse = 1, kVideo = 2;

// Big glyphs of the trigger type pictures.
constexpr uint8_t kEdgeRising = 60, kEdgeFalling = 83;
constexpr uint8_t kVideoPositive[2] = {77, 78}, kVideoNegative[2] = {79, 80};

static_assert(glyph_pulse_positive == 90 && glyph_pulse_negative == 91);
static_assert(big_glyph_peak_detect == 63 && big_glyph_sample == 64 && big_glyph_average == 119);

// Draws the type picture; returns the column the source name ends in.
uint16_t draw_type(FrameBuffer& fb, const StateRecord& s) {
    switch (s.trig_type) {
        case kEdge:
            draw_big_glyph(fb, s.trig_params[kEdge][1] == 0 ? kEdgeRising : kEdgeFalling, kTypeRow,
                           37);
            return 36;
        case kPulse:
            draw_glyph(fb,
                       s.trig_params[kPulse][1] == 0 ? glyph_pulse_positive : glyph_pulse_negative,
                       kPulseRow, 37);
            return 36;
        default: {
            const uint8_t* pair = s.trig_params[kVideo][3] == 0 ? kVideoPositive : kVideoNegative;
            draw_big_glyph(fb, pair[0], kTypeRow, 35);
            draw_big_glyph(fb, pair[1], kTypeRow, 37);
            // The two-glyph picture starts at column 35 rather than 37, so the name has to end two
            // columns earlier.
            return 34;
        }
    }
}

// The source name, right to left so that it ends in column c; returns the column of the
// acquisition icon.
uint16_t draw_source(FrameBuffer& fb, uint8_t type, uint8_t source, uint16_t c) {
    const auto at = [&](uint8_t code, int col) {
        draw_glyph(fb, code, kSourceRow, static_cast<uint16_t>(col));
    };
    // Source 4 has a name for the edge type alone; with another type it falls through to the last
    // return.
    if (type == kEdge && source == 4) {
        // "AC Line" with its space left blank: columns c-6..c, c-4 untouched.
        for (int i = 0; i < 7; ++i) {
            if (i != 2) at(text_source_ac_line[i], c - 6 + i);
        }
        return static_cast<uint16_t>(c - 9);
    }
    if (source < 2) {
        const Glyphs<3> name = channel_name(static_cast<uint8_t>(source + 1));
        for (int i = 0; i < 3; ++i) at(name[i], c - 2 + i);
        return static_cast<uint16_t>(c - 5);
    }
    if (source == 2) {
        for (int i = 0; i < 3; ++i) at(text_source_ext_status[i], c - 2 + i);
        return static_cast<uint16_t>(c - 5);
    }
    // With c = 36, Ext fills columns 32..34 and /5 fills 35 and 36, which puts the icon at 29.
    if (source == 3) {
        for (int i = 0; i < 3; ++i) at(text_source_ext_status[i], c - 4 + i);
        at(text_source_div_5[0], c - 1);
        at(text_source_div_5[1], c);
        return static_cast<uint16_t>(c - 7);
    }
    // No name is drawn for the remaining sources, and the icon moves closer to the picture.
    return static_cast<uint16_t>(c - 3);
}

// Bit 7 is tested before bit 6, so 0xC0 shows peak detect; the lower six bits have no effect.
uint8_t acquisition_icon(uint8_t mode) {
    if (mode & 0x80) return big_glyph_peak_detect;
    if (mode & 0x40) return big_glyph_average;
    return big_glyph_sample;
}

}  // namespace

void draw_trigger_status(FrameBuffer& fb, const StateRecord& s) {
    // Has to precede draw_type, which would take a higher type for video, and the indexing of
    // trig_params by type.
    if (s.trig_type > kVideo) return;
    const uint16_t c = draw_type(fb, s);
    const uint16_t a = draw_source(fb, s.trig_type, s.trig_params[s.trig_type][0], c);
    draw_big_glyph(fb, acquisition_icon(s.acquire_mode), kAcquireRow, a);
}

}  // namespace glintdeck
