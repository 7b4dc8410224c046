// Any sequence of blocks, as the link would store them, through the whole refresh engine:
// every drawer of the screen sees arbitrary state records, samples, spectrum input and
// stored waveforms, and must stay inside its buffers without undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstring>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Screen* screen = new Screen;  // one engine for the whole run, like the program
    uint8_t payload[kLargestBlock];
    while (size > 0) {
        const uint8_t block = static_cast<uint8_t>(4 + data[0] % 26);
        const size_t take = size - 1 < kLargestBlock ? size - 1 : kLargestBlock;
        std::memset(payload, 0, sizeof payload);
        std::memcpy(payload, data + 1, take);
        dispatch_block(screen->shared, block, payload);
        screen->engine.engine_turn();
        data += 1 + take;
        size -= 1 + take;
    }
    return 0;
}
