#pragma once
// The program's options as `glintdeck --help` lists them, and the helpers the packaging
// tests share: the files under packaging/ and running a tool on one.

#include <QString>
#include <QStringList>
#include <set>
#include <string>
#include <vector>

#include "program_runner.h"

namespace glintdeck::test {

struct ListedOption {
    std::string name;   // "--snapshot"
    std::string value;  // what --help calls its value ("FILE"), empty when it takes none
                        // or only an optional one after "="
};

// What the shell should complete after an option, by the name --help gives its value:
// "FILE" or "FILE.csv" a file, "DIR" or "FOLDER" a folder, anything else nothing.
// A value --help spells as words between bars ("zh|en") is one of those words.
enum class ValueKind { kNone, kFile, kFolder, kChoice, kOther };
ValueKind value_kind(const std::string& value);

// The option lines of a --help text: an indented "--name" or "--name VALUE" (also
// "--name=VALUE", "--name[=VALUE]", "-n, --name") followed by two spaces and the
// description, or alone on its line.
std::vector<ListedOption> options_of_help(const std::string& help);
std::set<std::string> names_of(const std::vector<ListedOption>& options);

// The names of `want` that `have` lacks, one line each: "  --replay-speed", so that a
// failing test names every option to add; empty when none is missing.
std::string missing_from(const std::set<std::string>& have, const std::set<std::string>& want);

// What the built program prints for --help, parsed.
std::vector<ListedOption> help_options();

QString packaging_file(const QString& name);  // a file of packaging/ in the source tree
std::string read_text(const QString& path);

// A tool of the system with the test's environment (and no display).
ProgramRun run_tool(const QString& program, const QStringList& args);

}  // namespace glintdeck::test
