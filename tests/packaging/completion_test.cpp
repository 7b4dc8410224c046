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
    const auto offered = complete({"glintdeck", "--"});
    const auto help = names_of(help_options());
    const std::string unoffered = missing_from(offered, help);
    EXPECT_TRUE(unoffered.empty())
        << "glintdeck --help lists options that packaging/glintdeck.bash-completion does not "
           "offer; add each to one of its lists (packaging/README.md, \"Adding an "
           "option\"):\n"
        << unoffered;
    const std::string stale = missing_from(help, offered);
    EXPECT_TRUE(stale.empty())
        << "packaging/glintdeck.bash-completion offers options that glintdeck --help does "
           "not list:\n"
        << stale;
    EXPECT_EQ(complete({"glintdeck", "--demo", "--vers"}), std::set<std::string>{"--version"});
}

// After an option the value is completed by what --help calls it: files for FILE (or
// FILE.csv), folders for DIR or FOLDER, the words of a choice ("zh|en"), nothing (not the
// options) for anything else, and after an option without a value the next option.
TEST(BashCompletion, CompletesAfterEachOptionByItsValue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("bench capture.pcap");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(dir.path()).mkdir("shots"));
    const std::string folder = dir.filePath("shots").toStdString();
    const QString prefix = dir.path() + "/";

    std::set<ValueKind> kinds;
    for (const ListedOption& option : help_options()) {
        const QString name = QString::fromStdString(option.name);
        const ValueKind kind = value_kind(option.value);
        kinds.insert(kind);
        const std::string where = option.name + " " + option.value +
                                  ": in packaging/glintdeck.bash-completion it belongs in ";
        if (kind == ValueKind::kNone) {
            EXPECT_EQ(complete({"glintdeck", name, "--vers"}), std::set<std::string>{"--version"})
                << where << "plain_options";
            continue;
        }
        std::set<std::string> expected;
        const char* list = "value_options";
        if (kind == ValueKind::kChoice) {
            const QStringList words = QString::fromStdString(option.value).split('|');
            for (const QString& word : words) expected.insert(word.toStdString());
            EXPECT_EQ(complete({"glintdeck", name, ""}), expected) << where << "choice_options";
            EXPECT_EQ(complete({"glintdeck", name, "=", ""}), expected)
                << option.name << "=" << option.value;
            EXPECT_EQ(complete({"glintdeck", name, words[0].left(1)}),
                      std::set<std::string>{words[0].toStdString()})
                << where << "choice_options";
            continue;
        }
        if (kind == ValueKind::kFile) {
            expected = {file.toStdString(), folder};
            list = "file_options";
        } else if (kind == ValueKind::kFolder) {
            expected = {folder};
            list = "folder_options";
        }
        EXPECT_EQ(complete({"glintdeck", name, prefix}), expected) << where << list;
        EXPECT_EQ(complete({"glintdeck", name, "=", prefix}), expected)
            << option.name << "=" << option.value;
    }
    // The options of today exercise files, choices, other values and plain options.
    EXPECT_TRUE(kinds.contains(ValueKind::kFile) && kinds.contains(ValueKind::kChoice) &&
                kinds.contains(ValueKind::kOther) && kinds.contains(ValueKind::kNone));
}

}  // namespace
}  // namespace glintdeck::test
