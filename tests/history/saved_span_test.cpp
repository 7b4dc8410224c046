// A span of the history saved as a capture: the capture parses, and replaying it through
// the link and a fresh engine draws the same pictures, frame by frame, as the live session
// did. A span from the middle opens synchronised and replays every one of its exchanges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "history/screen_history.h"
#include "tests/history/demo_session.h"
#include "tests/support/scratch_folder.h"
#include "usb/capture_format.h"
#include "usb/capture_replay.h"

namespace glintdeck {
namespace {

using test::DemoSession;
using test::picture_checksum;

class SavedSpanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        for (int i = 0; i < 160; ++i) {
            demo_.next_exchange();
            live_.push_back(picture_checksum(demo_.layers()));
        }
        history_.catch_up();
    }
    std::string file() const { return folder_ / "span.pcap"; }

    // Replays the saved file with a history of its own; the pictures after each exchange.
    std::vector<uint64_t> replay(ScreenHistory& copy) {
        DemoSession replayed(copy, [this](Clock& clock) {
            std::string error;
            std::unique_ptr<UsbPipes> pipes = CaptureReplay::open(file(), clock, error);
            EXPECT_TRUE(pipes) << error;
            return pipes;
        });
        std::vector<uint64_t> pictures;
        while (replayed.next_exchange(5, 50))
            pictures.push_back(picture_checksum(replayed.layers()));
        return pictures;
    }

    ScreenHistory history_{history_budget_for_exchanges(400)};
    DemoSession demo_{history_};
    std::vector<uint64_t> live_;
    test::ScratchFolder folder_;
};

TEST_F(SavedSpanTest, TheRingFromTheStartReplaysToTheSamePictures) {
    ASSERT_EQ(history_.write_capture(0, 119, file()).reason(), "");
    std::ifstream in(file(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<CaptureRecord> records;
    std::string error;
    ASSERT_TRUE(parse_capture(bytes, records, error)) << error;
    EXPECT_GE(records.size(), 2u * 120);

    ScreenHistory copy(history_budget_for_exchanges(400));
    const std::vector<uint64_t> pictures = replay(copy);
    ASSERT_EQ(pictures.size(), 120u);
    for (size_t k = 0; k < pictures.size(); ++k) ASSERT_EQ(pictures[k], live_[k]) << "frame " << k;
}

TEST_F(SavedSpanTest, ASpanFromTheMiddleOpensSynchronisedWithEveryExchange) {
    ASSERT_EQ(history_.write_capture(70, 159, file()).reason(), "");
    ScreenHistory copy(history_budget_for_exchanges(400));
    EXPECT_EQ(replay(copy).size(), 90u);
    // The frames are the ones kept, byte for byte (aside from the first one's kind and the
    // sequence number, which the replay gives each answer).
    auto original = std::make_unique<Exchange>(), replayed = std::make_unique<Exchange>();
    for (uint64_t k : {0u, 1u, 45u, 89u}) {
        ASSERT_TRUE(history_.ring().read(70 + k, *original));
        ASSERT_TRUE(copy.ring().read(k, *replayed));
        ASSERT_EQ(replayed->length, original->length);
        EXPECT_TRUE(std::equal(original->frame + 1, original->frame + 6, replayed->frame + 1));
        EXPECT_TRUE(std::equal(original->frame + 8, original->frame + original->length,
                               replayed->frame + 8))
            << "frame " << k;
    }
}

TEST_F(SavedSpanTest, AFailedWriteNamesTheFileAndAGoneSpanIsRefused) {
    const std::string missing = folder_ / "no/such/folder/span.pcap";
    const std::string said = history_.write_capture(0, 10, missing).reason();
    EXPECT_NE(said.find(missing), std::string::npos) << said;
    EXPECT_NE(history_.write_capture(150, 170, file()).reason(), "");  // beyond the newest frame
}

}  // namespace
}  // namespace glintdeck
