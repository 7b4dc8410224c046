// The installed udev rule must grant access to every device the back end takes by default.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "usb/usb_ids.h"

namespace glintdeck {
namespace {

std::string active_rule_lines() {
    std::ifstream file(GLINTDECK_SOURCE_DIR "/packaging/60-glintdeck.rules");
    std::string line;
    std::string active;
    while (std::getline(file, line)) {
        if (!line.empty() && line[0] != '#') active += line + "\n";
    }
    return active;
}

TEST(UdevRule, GrantsSeatAccessByProductString) {
    const std::string rules = active_rule_lines();
    const std::string product_line =
        std::string("ATTR{product}==\"*") + std::string(kInstrumentProductName) + "*\"";
    const size_t at = rules.find(product_line);
    ASSERT_NE(at, std::string::npos) << rules;
    const std::string line = rules.substr(at, rules.find('\n', at) - at);
    EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos) << line;
}

// The rule and the table name the same ids, so that a device the back end takes is one the
// user may open, and the rule grants nothing the back end would not take.
// The four hexadecimal digits after `key` in `line` ("" when the key is absent).
std::string id_after(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const std::string digits = line.substr(at + key.size(), 4);
    const bool hex = digits.size() == 4 &&
                     digits.find_first_not_of("0123456789abcdef") == std::string::npos &&
                     line.compare(at + key.size() + 4, 1, "\"") == 0;
    return hex ? digits : "malformed";
}

TEST(UdevRule, NamesExactlyTheKnownIds) {
    // Plain string search rather than std::regex, whose libstdc++ code trips GCC's
    // maybe-uninitialized warning in optimised sanitizer builds.
    std::istringstream rules(active_rule_lines());
    std::set<std::string> in_rule;
    for (std::string line; std::getline(rules, line);) {
        const std::string vendor = id_after(line, "ATTR{idVendor}==\"");
        const std::string product = id_after(line, "ATTR{idProduct}==\"");
        if (vendor.empty() && product.empty()) continue;
        EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos) << line;
        in_rule.insert(vendor + ":" + product);
    }
    std::set<std::string> in_table;
    for (const UsbId& id : kKnownInstrumentIds) in_table.insert(format_usb_id(id));
    EXPECT_EQ(in_rule, in_table);
}

}  // namespace
}  // namespace glintdeck
