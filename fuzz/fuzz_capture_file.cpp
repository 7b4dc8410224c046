// Any bytes as a capture file: parsing either yields records or one error line, never a
// read outside the input; and parsing the bytes as they arrive, in pieces, comes to the
// same verdict and the same records as parsing them whole.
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

    const size_t piece = 1 + size % 97;
    glintdeck::CaptureParser parser;
    std::vector<glintdeck::CaptureRecord> fed;
    std::string fed_error;
    bool fed_ok = true;
    for (size_t have = 0; fed_ok && have < size;) {
        have = size - have > piece ? have + piece : size;
        fed_ok = parser.feed({data, have}, fed, fed_error);
    }
    if (fed_ok) fed_ok = parser.finish({data, size}, fed_error);
    if (fed_ok != ok || fed_error != error || fed.size() != records.size()) __builtin_trap();
    for (size_t i = 0; i < fed.size(); ++i)
        if (fed[i].data_offset != records[i].data_offset || fed[i].is_read != records[i].is_read)
            __builtin_trap();
    return 0;
}
