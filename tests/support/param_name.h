#pragma once
// A readable name for a parameterised test case, made of the fields that tell the cases
// apart: test::param_name(c.coarse, c.fine) gives "3_5". gtest takes letters, digits and
// "_" only, so a "-" becomes "m", a "." becomes "p" and anything else "_". Two cases with
// the same name fail the test program at start, so a name that does not tell them apart
// shows at once.

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace glintdeck::test {

template <typename Field>
std::string param_field(const Field& field) {
    if constexpr (std::is_same_v<Field, bool>) {
        return field ? "yes" : "no";
    } else if constexpr (std::is_floating_point_v<Field>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(field));
        return text;
    } else if constexpr (std::is_enum_v<Field>) {
        return std::to_string(static_cast<long long>(field));
    } else if constexpr (std::is_arithmetic_v<Field>) {
        return std::to_string(field);
    } else {
        return std::string(std::string_view(field));
    }
}

template <typename... Fields>
std::string param_name(const Fields&... fields) {
    std::string name;
    ((name += (name.empty() ? "" : "_") + param_field(fields)), ...);
    for (char& c : name) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!word) c = c == '-' ? 'm' : c == '.' ? 'p' : '_';
    }
    return name.empty() ? "empty" : name;
}

}  // namespace glintdeck::test
