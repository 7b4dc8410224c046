/*
 * Runs the built program for its help text, parses the option lines into names and value words,
 * and sorts those words into kinds, so that tests can hold other files against what the program
 * itself lists. help_options passes the output of run_glintdeck to options_of_help; names_of and
 * missing_from then turn the result into sets and a printable difference. A failed run or an
 * unreadable file is recorded as a non-fatal test failure, so the caller still gets a value back,
 * possibly an empty one.
 */
#include "listed_options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <regex>
#include <sstream>

namespace glintdeck::test {

std::vector<ListedOption> options_of_help(const std::string& help) {
    // "  --name", "  -n, --name VALUE", "  --name=VALUE" or "  --name[=VALUE]", then two
    // spaces or the end of the line.
    static const std::regex line(
        R"(^ {1,4}(?:-[A-Za-z0-9], )?(--[a-z0-9][a-z0-9-]*)(\[?=\S+)?(?: (\S+))?( {2,}.*|$))");
    std::vector<ListedOption> options;
    std::istringstream in(help);
    std::string text;
    std::smatch m;
    while (std::getline(in, text)) {
        // The whole line must match, so a wrapped description fails on its deeper indent, and "
        // --snapshot FILE no window" fails because one space after FILE does not start the
        // description.
        if (!std::regex_match(text, m, line)) continue;
        // An optional value ("[=N]") is given after "=" only, so the next word is not one.
        const bool optional_value = m[2].matched && m[2].str().starts_with('[');
        // "--wait=SECONDS" has no third group, so "=SECONDS" is taken and loses its "=" below;
        // "--history[=N]" gives an empty value.
        std::string value = m[3].matched ? m[3].str() : optional_value ? "" : m[2].str();
        std::erase(value, '=');
        options.push_back({m[1].str(), value});
    }
    return options;
}

ValueKind value_kind(const std::string& value) {
    static const std::regex file("FILE(\\.[A-Za-z0-9]+)?"), folder("DIR|FOLDER"),
        choice("[a-z0-9]+(\\|[a-z0-9]+)+");
    if (value.empty()) return ValueKind::kNone;
    if (std::regex_match(value, file)) return ValueKind::kFile;
    if (std::regex_match(value, folder)) return ValueKind::kFolder;
    if (std::regex_match(value, choice)) return ValueKind::kChoice;
    return ValueKind::kOther;
}

std::set<std::string> names_of(const std::vector<ListedOption>& options) {
    std::set<std::string> names;
    for (const ListedOption& o : options) names.insert(o.name);
    return names;
}

std::string missing_from(const std::set<std::string>& have, const std::set<std::string>& want) {
    std::string missing;
    for (const std::string& name : want)
        if (!have.contains(name)) missing += "  " + name + "\n";
    return missing;
}

std::vector<ListedOption> help_options() {
    const ProgramRun run = run_glintdeck({"--help"});
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    const auto options = options_of_help(run.out.toStdString());
    EXPECT_FALSE(options.empty()) << "no option lines in --help:\n" << run.out.toStdString();
    return options;
}

QString packaging_file(const QString& name) {
    return QString(GLINTDECK_SOURCE_DIR) + "/packaging/" + name;
}

std::string read_text(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

ProgramRun run_tool(const QString& program, const QStringList& args) {
    return run_program(program, args, headless_environment());
}

}  // namespace glintdeck::test
