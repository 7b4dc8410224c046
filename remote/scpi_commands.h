#pragma once
// The command tables the parser looks headers up in. Each table lives in a file of its
// own (scpi_basic_commands.cpp, scpi_setting_commands.cpp, ...) and is listed once in
// scpi_command_tables.cpp: a new group of commands is a new file and one line there.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "remote/scpi_parser.h"

namespace glintdeck {

enum ScpiForm : uint8_t { command_form = 1, query_form = 2 };

// Mnemonics in their long form with the short form in capitals ("SYSTem"); common
// commands ("*IDN") whole. A mnemonic ending in '#' takes a numeric suffix 1 or 2
// ("CHANnel#": CHAN1, CHANNEL2, CHAN for 1), which the command carries as `channel`.
struct HeaderEntry {
    std::array<std::string_view, kMaxMnemonics> path;  // unused ones empty
    ScpiHeader header;
    uint8_t forms;
    uint8_t detail = 0;  // by header: the MeasKind, Setting or Action
};

std::span<const HeaderEntry> basic_commands();
std::span<const HeaderEntry> setting_commands();
std::span<const HeaderEntry> marker_commands();

// Every table, in the order they are searched.
std::span<const std::span<const HeaderEntry>> command_tables();

}  // namespace glintdeck
