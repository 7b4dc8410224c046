// The bash completion, run in bash as the shell runs it on Tab, against --help.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "listed_options.h"

namespace glintdeck::test {
namespace {

// What the completion offers for the command line `words`, the last being the word under
// the cursor (bash splits "--opt=value" into "--opt", "=", "value").
std::set<std::string> complete(const QStringList& words) {
    const QString script =
        "source \"$0\" && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && _glintdeck && "
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const ProgramRun run = run_tool(
        "bash", QStringList{"-c", script, packaging_file("glintdeck.bash-completion")} + words);
    EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
    std::set<std::string> offers;
    for (const QByteArray& line : run.out.split('\n'))
        if (!line.isEmpty()) offers.insert(line.toStdString());
    return offers;
}

TEST(BashCompletion, OffersExactlyTheOptionsOfHelp) {
    EXPECT_EQ(complete({"glintdeck", "--"}), names_of(help_options()))
        << "packaging/glintdeck.bash-completion and --help list different options";
    EXPECT_EQ(complete({"glintdeck", "--demo", "--vers"}), std::set<std::string>{"--version"});
}

// After an option the value is completed by what --help calls it: files for FILE (also
// FILE.csv and the like), folders for DIR or FOLDER, and nothing (not the options) for
// anything else.
TEST(BashCompletion, CompletesTheValueOfEachOptionByItsKind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("bench capture.pcap");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(dir.path()).mkdir("shots"));
    const QString folder = dir.filePath("shots");
    const QString prefix = dir.path() + "/";

    int values = 0;
    for (const ListedOption& option : help_options()) {
        if (option.value.empty()) continue;
        ++values;
        const QString name = QString::fromStdString(option.name);
        std::set<std::string> expected;
        if (option.value == "FILE" || option.value.starts_with("FILE.")) expected = {file.toStdString(), folder.toStdString()};
        if (option.value == "DIR" || option.value == "FOLDER") expected = {folder.toStdString()};
        EXPECT_EQ(complete({"glintdeck", name, prefix}), expected) << option.name;
        EXPECT_EQ(complete({"glintdeck", name, "=", prefix}), expected) << option.name << "=";
    }
    EXPECT_GT(values, 0);
}

}  // namespace
}  // namespace glintdeck::test
