#pragma once
// A readable name for a parameterised test case, made of the fields that tell the cases
// apart: test::param_name("knob", 5, "delta", -40) gives "knob_5_delta_minus40", and
// test::param_name(3, test::joined(args)) gives "3_demo_export_w_csv" for the arguments
// {"--demo", "--export", "w.csv"}. gtest takes letters, digits and "_" only: a "." in a
// number becomes "p", anything else "_", and runs of "_" are one. Two cases with the same
// name stop the test program at start, so a name that does not tell them apart shows at
// once.

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace glintdeck::test {

template <typename Field>
std::string param_field(const Field& field) {
    std::string text;
    if constexpr (std::is_same_v<Field, bool>) {
        text = field ? "yes" : "no";
    } else if constexpr (std::is_floating_point_v<Field>) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", static_cast<double>(field));
        text = number;
        for (char& c : text)
            if (c == '.') c = 'p';
    } else if constexpr (std::is_enum_v<Field>) {
        text = std::to_string(static_cast<long long>(field));
    } else if constexpr (std::is_arithmetic_v<Field>) {
        text = std::to_string(field);
    } else {
        return std::string(std::string_view(field));
    }
    if (!text.empty() && text[0] == '-') text.replace(0, 1, "minus");
    return text;
}

// The words of a list (command-line arguments), separated by spaces.
template <typename Words>
std::string joined(const Words& words) {
    std::string text;
    for (const auto& word : words) (text += text.empty() ? "" : " ") += std::string_view(word);
    return text;
}

template <typename... Fields>
std::string param_name(const Fields&... fields) {
    std::string raw;
    ((raw += param_field(fields) + "_"), ...);
    std::string name;
    for (const char c : raw) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

}  // namespace glintdeck::test
