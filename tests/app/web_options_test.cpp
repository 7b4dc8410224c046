// --http and --http-control on the command line.
#include <gtest/gtest.h>

#include "app/wiring/command_line.h"

namespace glintdeck {
namespace {

// Checks how --http and --http-control become a listen address, a control flag and an action, or
// an error. parse copies the words into a vector for parse_command_line; they are views of string
// literals, so they outlive the call.
CommandLine parse(std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> list(args);
    return parse_command_line(list);
}

TEST(WebOptions, ABarePortIsLoopbackAndANamedAddressIsMarked) {
    EXPECT_FALSE(parse({"--demo"}).http.has_value());
    const CommandLine bare = parse({"--demo", "--http", "8730"});
    ASSERT_TRUE(bare.http);
    EXPECT_EQ(*bare.http, (ListenAddress{"127.0.0.1", 8730, false}));
    EXPECT_FALSE(bare.http_control);
    // Also covers the form with "=". The last field of the address is true here because the
    // address was named, and false for a bare port.
    const CommandLine named = parse({"--headless", "--http=0.0.0.0:8730", "--http-control"});
    ASSERT_TRUE(named.http);
    EXPECT_EQ(*named.http, (ListenAddress{"0.0.0.0", 8730, true}));
    EXPECT_TRUE(named.http_control);
    EXPECT_EQ(named.action, CommandLine::Action::headless);
}

TEST(WebOptions, WrongUsesAreRefusedNamingTheOption) {
    struct Case {
        std::initializer_list<std::string_view> args;
        const char* message;
    };
    // 70000 is above 65535, the highest port. Port 0 in the last row is not what is refused; the
    // combination with --snapshot is.
    const Case cases[] = {
        {{"--http", "host:80"}, "--http wants a numeric IPv4 address"},
        {{"--http", "70000"}, "--http wants [ADDRESS:]PORT"},
        {{"--http-control"}, "--http-control applies to --http only"},
        {{"--demo", "--http", "0", "--snapshot", "s.png"},
         "--http serves the window or --headless"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, CommandLine::Action::error) << c.message;
        EXPECT_NE(cl.error.find(c.message), std::string::npos) << cl.error;
    }
}

}  // namespace
}  // namespace glintdeck
