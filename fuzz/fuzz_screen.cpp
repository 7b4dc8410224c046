// Any sequence of blocks, as the link would store them, through the whole refresh engine:
// every drawer of the screen sees arbitrary state records, samples, spectrum input and
// stored waveforms, and must stay inside its buffers without undefined behaviour.
//
// The input is a sequence of blocks, each three bytes of head and its payload:
//   kind    block number 4 + (kind & 0x7F) % 26; with bit 7 set the engine does not turn
//           after it, so that several blocks can meet in one turn
//   length  two bytes, little-endian, taken modulo 1025: the payload's bytes (fewer when
//           the input ends first); the rest of the block's store is zero
// Short blocks let one input hold many, so the fuzzer explores sequences: a state record,
// then samples, then a stored waveform. Past kMostBlocks the rest of an input is passed
// over: longer sequences add little but time. Every input starts from a fresh engine, so
// that a finding replays on its own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "display/refresh_engine.h"
#include "link/dispatch_block.h"

namespace {

using namespace glintdeck;

class InstantClock final : public Clock {
  public:
    uint32_t tick_ms() override { return now_; }
    void sleep_ms(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

struct Screen {
    InstantClock clock;
    SharedInstrument shared;
    LayerStore layers;
    RefreshEngine engine{shared, layers, clock};
    Screen() { engine.start_up(); }
};

constexpr size_t kLargestBlock = 1024;
constexpr size_t kBlockHead = 3;
constexpr uint8_t kNoTurnAfter = 0x80;
constexpr int kMostBlocks = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto screen = std::make_unique<Screen>();
    uint8_t payload[kLargestBlock];
    for (int blocks = 0; blocks < kMostBlocks && size >= kBlockHead; ++blocks) {
        const uint8_t kind = data[0];
        const uint8_t block = static_cast<uint8_t>(4 + (kind & 0x7F) % 26);
        const size_t length = static_cast<size_t>(data[1] | data[2] << 8) % (kLargestBlock + 1);
        data += kBlockHead;
        size -= kBlockHead;
        const size_t take = length < size ? length : size;
        std::memset(payload, 0, sizeof payload);
        std::memcpy(payload, data, take);
        data += take;
        size -= take;
        dispatch_block(screen->shared, block, payload);
        if (!(kind & kNoTurnAfter)) screen->engine.engine_turn();
    }
    screen->engine.engine_turn();  // whatever the last blocks left for it
    return 0;
}
