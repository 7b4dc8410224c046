// The man page as man(1) shows it, against the program's --help.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <regex>
#include <sstream>

#include "listed_options.h"

namespace glintdeck::test {
namespace {

// The run is kept beside the text so that a test can check the exit code and the error output
// before it searches the page.
struct RenderedPage {
    ProgramRun run;
    std::string text;
};

RenderedPage render_man_page() {
    QProcessEnvironment env = headless_environment();
    env.insert("MANWIDTH", "200");  // one line per paragraph, nothing hyphenated
    // A fixed locale keeps the output independent of the language set on the machine.
    env.insert("LC_ALL", "C.UTF-8");
    // "-l" reads the page from a file instead of searching the installed ones, and "-P cat" keeps
    // an interactive pager from waiting for a key.
    RenderedPage page{run_program("man", {"-l", "-P", "cat", GLINTDECK_MAN_PAGE}, env), {}};
    page.text = page.run.out.toStdString();
    return page;
}

// The section headings (unindented capitals) and, per section, its lines.
std::map<std::string, std::vector<std::string>> sections_of(const std::string& text) {
    // Only capitals and spaces are allowed, so "EXIT STATUS" is a heading but a title line such as
    // "NAME(1)" is not.
    static const std::regex heading("^[A-Z][A-Z ]+$");
    std::map<std::string, std::vector<std::string>> sections;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        if (std::regex_match(line, heading))
            current = line;
        else if (!current.empty())
            sections[current].push_back(line);
    }
    return sections;
}

// The terms of the OPTIONS section: lines that start with an option at the term indent.
std::set<std::string> defined_options(const std::vector<std::string>& lines) {
    // The indent is exactly seven spaces, so an option named in a more deeply indented description
    // is not taken for a term. From "-h, --help" the long name is kept.
    static const std::regex term("^ {7}(?:-[A-Za-z0-9], )?(--[a-z0-9][a-z0-9-]*)\\b.*");
    std::set<std::string> names;
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, term)) names.insert(m[1].str());
    return names;
}

TEST(ManPage, ManShowsEverySectionAUserLooksFor) {
    const RenderedPage page = render_man_page();
    ASSERT_EQ(page.run.exit_code, 0) << page.run.err.toStdString();
    // Warnings about the page go to the error output and can come with exit code 0, so that output
    // must be empty too.
    EXPECT_TRUE(page.run.err.isEmpty()) << page.run.err.toStdString();
    const auto sections = sections_of(page.text);
    for (const char* name :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"})
        EXPECT_TRUE(sections.contains(name)) << "no section " << name << " in\n" << page.text;
    EXPECT_NE(page.text.find("glintdeck - front panel"), std::string::npos);
    EXPECT_NE(page.text.find("~/.config/glintdeck/glintdeck.conf"), std::string::npos);
    EXPECT_NE(page.text.find("/usr/lib/udev/rules.d/60-glintdeck.rules"), std::string::npos);
}

TEST(ManPage, DefinesExactlyTheOptionsOfHelp) {
    const RenderedPage page = render_man_page();
    ASSERT_EQ(page.run.exit_code, 0) << page.run.err.toStdString();
    // If the page has no OPTIONS section, the lookup gives an empty list and every option of
    // --help is then reported as undocumented.
    const auto man = defined_options(sections_of(page.text)["OPTIONS"]);
    const auto help = names_of(help_options());
    const std::string undocumented = missing_from(man, help);
    EXPECT_TRUE(undocumented.empty())
        << "glintdeck --help lists options that packaging/glintdeck.1.scd has no entry for "
           "under OPTIONS (packaging/README.md, \"Adding an option\"):\n"
        << undocumented;
    // The arguments are swapped to find the opposite difference; neither check stops the test, so
    // one run shows both lists.
    const std::string stale = missing_from(help, man);
    EXPECT_TRUE(stale.empty())
        << "packaging/glintdeck.1.scd has entries under OPTIONS for options that glintdeck "
           "--help does not list:\n"
        << stale;
}

}  // namespace
}  // namespace glintdeck::test
