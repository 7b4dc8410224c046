// State records with every field at its extremes or random (through the decoder, as they
// come from the wire) and random samples, through many turns in every drawing mode: the
// engine and the drawers it calls must not fail, the view mapping stays finite and nothing
// is committed beyond layer 12. The sanitizer build runs this under AddressSanitizer and
// UndefinedBehaviorSanitizer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tests/support/engine_fixture.h"

namespace glintdeck {
namespace {

// The record as the decoder makes it from a payload of `fill` bytes.
void decode_filled(StateRecord& record, uint8_t fill) {
    uint8_t payload[kStateRecordSize];
    std::memset(payload, fill, sizeof payload);
    MeasChanged ignored;
    decode_state_record(record, ignored, payload);
}

void expect_sound(test::EngineFixture& f, const char* what) {
    const ViewMapping& v = f.state().view;
    for (float value : {v.x_left, v.x_right, v.ch1_top, v.ch1_bottom, v.ch2_top, v.ch2_bottom}) {
        ASSERT_TRUE(std::isfinite(value)) << what;
    }
    for (int layer = 13; layer < kLayerCount; ++layer) {
        ASSERT_EQ(f.store->committed[layer], 0) << what << ": layer " << layer;
    }
}

void run_turns(test::EngineFixture& f, std::mt19937& random, const char* what) {
    uint8_t ch1[kSampleRecordSize];
    uint8_t ch2[kSampleRecordSize];
    for (int step = 0; step < 6; ++step) {
        for (int i = 0; i < kSampleRecordSize; ++i) {
            ch1[i] = static_cast<uint8_t>(random());
            ch2[i] = static_cast<uint8_t>(random());
        }
        f.arrive_samples(ch1, ch2);
        f.arrive_spectrum_input(static_cast<uint8_t>(random()));
        f.turn();
        f.turn();  // a turn of view-flag redraws, when the flags say so
        expect_sound(f, what);
    }
}

TEST(EngineExtremes, EveryFieldZeroOrAllOnes) {
    for (uint8_t fill : {0x00, 0xFF, 0x80, 0x7F}) {
        test::EngineFixture f;
        std::mt19937 random(fill);
        f.arrive_state([&](StateRecord& s) { decode_filled(s, fill); });
        f.turn();
        run_turns(f, random, "filled record");
        f.arrive_state([&](StateRecord& s) { decode_filled(s, fill); });
        f.turn();
        expect_sound(f, "filled record again");
    }
}

TEST(EngineExtremes, RandomRecordsInEveryMode) {
    std::mt19937 random(730);
    for (int round = 0; round < 60; ++round) {
        test::EngineFixture f;
        f.arrive_state([&](StateRecord& s) {
            uint8_t payload[kStateRecordSize];
            for (uint8_t& byte : payload) byte = static_cast<uint8_t>(random());
            MeasChanged ignored;
            decode_state_record(s, ignored, payload);
            // Steer a share of the records into each drawing mode.
            switch (round % 4) {
                case 0:
                    s.math_mode = static_cast<uint8_t>(3 + random() % 2);
                    break;
                case 1:
                    s.math_mode = 0x80, s.xy_mode = 1;
                    break;
                case 2:
                    s.math_mode = static_cast<uint8_t>(random() % 3), s.xy_mode = 0;
                    break;
                default:
                    s.xy_mode = 0, s.timebase = static_cast<uint8_t>(22 + random() % 10);
            }
        });
        f.turn();
        run_turns(f, random, "random record");
        f.arrive_state([&](StateRecord& s) { s.timebase = static_cast<uint8_t>(random()); });
        f.turn();
        f.turn();
        expect_sound(f, "changed timebase");
    }
}

}  // namespace
}  // namespace glintdeck
