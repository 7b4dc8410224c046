/*
 * Splits a text into number, prefix and unit. The number is read first, then the rest is tried as
 * the bare unit, and only after that as a prefix with or without the unit.
 */
#include "watch/si_value.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace glintdeck {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The factor of an SI prefix at the start of `text`, and its length in bytes.
double prefix_factor(std::string_view text, size_t& length) {
    length = 1;
    // In UTF-8 this sign takes two bytes, so it is tested before the switch, which sees only one.
    // The text must not be empty here; parse_si_value has returned by then if it is.
    if (text.starts_with("\xC2\xB5")) return length = 2, 1e-6;  // µ
    switch (text.front()) {
        case 'p':
            return 1e-12;
        case 'n':
            return 1e-9;
        case 'u':
            return 1e-6;
        case 'm':
            return 1e-3;
        case 'k':
            return 1e3;
        case 'M':
            return 1e6;
        case 'G':
            return 1e9;
        default:
            // A length of 0 tells the caller that there is no prefix.
            length = 0;
            return 1.0;
    }
}

}  // namespace

std::optional<double> parse_si_value(std::string_view text, std::string_view unit) {
    double number = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, number);
    // from_chars also accepts "inf" and "nan", which the isfinite test refuses. It takes no
    // leading space or '+', so such texts fail too.
    if (error != std::errc() || !std::isfinite(number)) return std::nullopt;
    std::string_view tail(rest, static_cast<size_t>(end - rest));
    if (tail.empty() || same_letters(tail, unit)) return number;
    size_t length = 0;
    const double factor = prefix_factor(tail, length);
    if (length == 0) return std::nullopt;
    tail.remove_prefix(length);
    if (!tail.empty() && !same_letters(tail, unit)) return std::nullopt;
    // "1.2kHz" with unit "Hz" arrives here as 1.2 and 1e3, giving 1200. Prefixes are
    // case-sensitive, unlike the unit: "5m" is 0.005 and "5M" is 5000000.
    return number * factor;
}

}  // namespace glintdeck
