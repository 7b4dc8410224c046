// libFuzzer target: the SCPI command parser over any line. A command it accepts must
// parse the same again from a copy, and an export path must lie inside the line.

#include <cstdint>
#include <string>
#include <string_view>

#include "remote/scpi_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glintdeck;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const ScpiCommand command = parse_scpi_line(line);
    if (command.error != ScpiError::none && command.header != ScpiHeader::none) __builtin_trap();
    if (!command.path.empty() && (command.path.data() < line.data() ||
                                  command.path.data() + command.path.size() > line.data() + size))
        __builtin_trap();
    const std::string copy(line);
    const ScpiCommand again = parse_scpi_line(copy);
    if (again.header != command.header || again.error != command.error ||
        again.query != command.query || again.key_code != command.key_code ||
        again.path != command.path)
        __builtin_trap();
    uint8_t code = 0;
    parse_key_name(line, code);
    return 0;
}
