// Random records and settings: every readout written is a whole text of known glyphs in
// its slot rows, and nothing else of the buffers changes. Run under the sanitizers this
// also shows that no pass reads or writes outside its arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "display/engine/turn_context.h"
#include "measure/measurements.h"
#include "readout_text.h"

namespace glintdeck::test {
namespace {

bool whole_text_or_untouched(const std::string& text) {
    if (text.find('#') != std::string::npos) return false;
    // Column 33 is left alone by every text but a voltage; the rest is written as a whole.
    const std::string rest = text.substr(2);
    return rest.find('~') == std::string::npos || rest == "~ ~ ~ ~ ~ ~";
}

TEST(RandomRecords, ReadoutsAreWholeTextsInTheirSlots) {
    auto store = std::make_unique<LayerStore>();
    auto ctx = std::make_unique<TurnContext>(*store);
    std::mt19937 rng(7301);
    const auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
    int written = 0;
    for (int round = 0; round < 300; ++round) {
        StateRecord& s = ctx->data.state;
        for (int slot = 0; slot < kReadoutSlots; ++slot) {
            s.meas_type[slot] = static_cast<uint8_t>(rng() % 13);
            s.meas_source[slot] = static_cast<uint8_t>(rng() % 3);
        }
        s.timebase = static_cast<uint8_t>(rng() % 26);
        s.ch1_vdiv_range = static_cast<uint8_t>(rng() % 13);
        s.ch2_vdiv_range = static_cast<uint8_t>(rng() % 13);
        s.ch1_vdiv_value = static_cast<uint16_t>(round % 3 == 0 ? rng() : rng() % 1000);
        s.ch2_vdiv_value = static_cast<uint16_t>(rng() % 1000);
        s.ch1_vdiv_alt = byte() & 1;
        s.ch1_menu[3] = static_cast<uint8_t>(rng() % 5);
        s.ch2_menu[3] = static_cast<uint8_t>(rng() % 5);
        s.ch1_position = byte();
        s.ch2_position = byte();
        reset_measurements(*ctx);
        fill_with_sentinel(ctx->readouts);
        for (int pass = 0; pass < 6; ++pass) {
            // Noise, or a random square wave of some period and levels.
            const int period = 2 + static_cast<int>(rng() % 80);
            const uint8_t a = byte(), b = byte();
            for (int i = 0; i < kSampleRecordSize; ++i) {
                ctx->data.ch1_samples[i] = round % 2 ? byte() : (i % period < period / 2 ? a : b);
                ctx->data.ch2_samples[i] = byte();
            }
            run_channel_measurements(*ctx, 1);
            run_channel_measurements(*ctx, 2);
        }
        for (const uint8_t* buf : {ctx->readouts.ch1_readouts, ctx->readouts.ch2_readouts}) {
            ASSERT_TRUE(sentinel_outside_slots(buf, 0b11111)) << "round " << round;
            for (int slot = 0; slot < kReadoutSlots; ++slot) {
                const std::string text = slot_text(buf, slot);
                ASSERT_TRUE(whole_text_or_untouched(text)) << "round " << round << ": " << text;
                if (text != "~ ~ ~ ~ ~ ~ ~") ++written;
            }
        }
    }
    EXPECT_GT(written, 300);  // the rounds did produce readouts to look at
}

}  // namespace
}  // namespace glintdeck::test
