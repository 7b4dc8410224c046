/*
 * Joins the command tables into one list, which the parser searches in order.
 */
#include "remote/scpi_commands.h"

namespace glintdeck {

std::span<const std::span<const HeaderEntry>> command_tables() {
    // Static, because the returned span points into this array.
    static const std::span<const HeaderEntry> tables[] = {
        basic_commands(),
        setting_commands(),
        marker_commands(),
    };
    return tables;
}

}  // namespace glintdeck
