// libFuzzer target: the state record decoder over any 96 bytes (shorter inputs are padded
// with zeros). Decoding the same record again must raise no measurement flag.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "link/state_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glintdeck;
    uint8_t record[kStateRecordSize] = {};
    std::memcpy(record, data, std::min(size, sizeof record));

    StateRecord decoded;
    MeasChanged changed;
    decode_state_record(decoded, changed, record);
    const StateRecord first = decoded;
    changed = MeasChanged{};
    decode_state_record(decoded, changed, record);
    if (!(changed == MeasChanged{}) || !(decoded == first)) __builtin_trap();
    return 0;
}
