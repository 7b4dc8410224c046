#pragma once
// Numbers as a user writes them in a rule: a decimal number, an optional SI prefix and an
// optional unit, "990Hz", "1.2V", "2us", "-15mV", "0.5", "1.5k". The prefixes are
// p n u (or µ) m k M G; a lone "m" is milli.

#include <optional>
#include <string_view>

namespace glintdeck {

// nullopt for anything else (an empty text, two numbers, an unknown prefix or trailing
// text that is neither a prefix nor `unit`). The unit, when given, must be `unit` (any
// case).
std::optional<double> parse_si_value(std::string_view text, std::string_view unit);

}  // namespace glintdeck
