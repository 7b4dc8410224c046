#pragma once
// The secret of --http-control: 128 bits from the system's random source, written as 32
// hexadecimal digits, and compared in constant time.

#include <optional>
#include <string>
#include <string_view>

namespace glintdeck {

// nullopt when getrandom fails (the caller refuses to start the controls then).
std::optional<std::string> make_control_token();

// True when `given` equals `token`, in a time that depends only on their lengths.
bool token_matches(std::string_view given, std::string_view token);

}  // namespace glintdeck
