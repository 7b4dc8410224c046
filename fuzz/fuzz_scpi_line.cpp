// libFuzzer target: the SCPI command parser over any line, split into its program units
// as the server splits it. Every unit must lie inside the line, the units must cover it
// in order, a command it accepts must parse the same again from a copy with the same
// header path, and the views it hands out (export path, argument) must lie inside the line.

#include <cstdint>
#include <string>
#include <string_view>

#include "remote/scpi_parser.h"

namespace {

bool inside(std::string_view part, std::string_view line) {
    return part.empty() ||
           (part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glintdeck;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string copy(line);
    std::string_view rest = line;
    std::string_view rest_copy = copy;
    std::string_view unit, unit_copy;
    HeaderPath path, path_copy;
    size_t units = 0;
    while (next_program_unit(rest, unit)) {
        if (!next_program_unit(rest_copy, unit_copy)) __builtin_trap();
        if (!inside(unit, line) || unit != unit_copy || ++units > size + 1) __builtin_trap();
        const ScpiCommand command = parse_scpi_unit(unit, path);
        const ScpiCommand again = parse_scpi_unit(unit_copy, path_copy);
        if (command.error != ScpiError::none && command.header != ScpiHeader::none)
            __builtin_trap();
        if (!inside(command.path, unit) || !inside(command.argument, unit)) __builtin_trap();
        if (path.count > kMaxMnemonics || path.count != path_copy.count) __builtin_trap();
        for (size_t i = 0; i < path.count; ++i) {
            if (!inside(path.words[i], line) || path.words[i] != path_copy.words[i])
                __builtin_trap();
        }
        if (again.header != command.header || again.error != command.error ||
            again.query != command.query || again.key_code != command.key_code ||
            again.path != command.path || again.channel != command.channel ||
            again.detail != command.detail || again.argument != command.argument)
            __builtin_trap();
    }
    if (!rest.empty() || next_program_unit(rest_copy, unit_copy)) __builtin_trap();
    uint8_t code = 0;
    parse_key_name(line, code);
    (void)parse_scpi_line(line);
    return 0;
}
