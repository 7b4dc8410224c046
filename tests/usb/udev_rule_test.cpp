// The installed udev rule must grant access to every device the back end takes by default.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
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
TEST(UdevRule, NamesExactlyTheKnownIds) {
    const std::regex id_rule(
        "ATTR\\{idVendor\\}==\"([0-9a-f]{4})\", ATTR\\{idProduct\\}==\"([0-9a-f]{4})\", "
        "TAG\\+=\"uaccess\"");
    const std::string rules = active_rule_lines();
    std::set<std::string> in_rule;
    for (std::sregex_iterator it(rules.begin(), rules.end(), id_rule), end; it != end; ++it) {
        in_rule.insert((*it)[1].str() + ":" + (*it)[2].str());
    }
    std::set<std::string> in_table;
    for (const UsbId& id : kKnownInstrumentIds) in_table.insert(format_usb_id(id));
    EXPECT_EQ(in_rule, in_table);
}

}  // namespace
}  // namespace glintdeck
