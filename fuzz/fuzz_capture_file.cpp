// Any bytes as a capture file: parsing either yields records or one error line, never a
// read outside the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "usb/capture_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<glintdeck::CaptureRecord> records;
    std::string error;
    const bool ok = glintdeck::parse_capture({data, size}, records, error);
    if (!ok && error.empty()) __builtin_trap();  // a failure always says why
    return 0;
}
