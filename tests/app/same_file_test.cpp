// The recording's target against the replay's source and the snapshot's target: one file
// however it is spelt (refused), two files (taken).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/wiring/command_line.h"

namespace glintdeck {
namespace {

// One command line and the outcome wanted from it. A non-empty refusal must equal the parser's
// error in full; an empty one accepts every action but error.
struct SameFileCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    const char* refusal;            // empty: taken
};

class SameFileTest : public ::testing::TestWithParam<SameFileCase> {
  protected:
    // Links need what they point at: link() fails without an existing source, so the files come
    // first. The symlink targets are relative and resolve against the link's own folder. The
    // folder sub must exist for "@/sub/../s.pcap" to resolve, while new.pcap and n.png are left
    // out on purpose for the cases about files not there yet.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const std::string d = dir.path().toStdString();
        for (const char* name : {"s.pcap", "other.pcap", "s.png"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(symlink("s.pcap", (d + "/link.pcap").c_str()), 0);
        ASSERT_EQ(link((d + "/s.pcap").c_str(), (d + "/hard.pcap").c_str()), 0);
        ASSERT_EQ(symlink("s.png", (d + "/link.png").c_str()), 0);
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    }
    QTemporaryDir dir;
};

TEST_P(SameFileTest, IsRefusedWhateverTheSpelling) {
    std::vector<std::string> args;
    for (std::string a : GetParam().args) {
        // Plain text replacement, so "@/sub/../s.pcap" keeps its "sub/.." and reaches the parser
        // unresolved.
        for (size_t at; (at = a.find('@')) != std::string::npos;)
            a.replace(at, 1, dir.path().toStdString());
        args.push_back(a);
    }
    // The views point into the strings of args, which must be complete by now and outlive them.
    const std::vector<std::string_view> views(args.begin(), args.end());
    const CommandLine cl = parse_command_line(views);
    if (*GetParam().refusal == '\0') {
        EXPECT_NE(cl.action, CommandLine::Action::error) << cl.error;
    } else {
        EXPECT_EQ(cl.action, CommandLine::Action::error);
        EXPECT_EQ(cl.error, GetParam().refusal);
    }
}

constexpr const char* kReplay = "--record and --replay name the same file";
constexpr const char* kSnapshot = "--record and --snapshot name the same file";

// HardLink has two real names that resolving symlinks cannot bring together; only the file's
// identity does. NeitherExistsYet has no file to identify, so the folders must be matched as well
// as the names, and SameNameInAnotherFolder shows that the name alone is not enough. Each case's
// name becomes part of the test's name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameFileTest,
    ::testing::Values(
        SameFileCase{"SameText", {"--replay", "@/s.pcap", "--record", "@/s.pcap"}, kReplay},
        SameFileCase{
            "DotSlash", {"--replay", "@/./s.pcap", "--record", "@/sub/../s.pcap"}, kReplay},
        SameFileCase{"Symlink", {"--replay", "@/link.pcap", "--record", "@/s.pcap"}, kReplay},
        SameFileCase{"HardLink", {"--replay", "@/hard.pcap", "--record", "@/s.pcap"}, kReplay},
        SameFileCase{"OtherFile", {"--replay", "@/s.pcap", "--record", "@/other.pcap"}, ""},
        SameFileCase{"NewRecording", {"--replay", "@/s.pcap", "--record", "@/new.pcap"}, ""},
        SameFileCase{"SnapshotOverTheRecording",
                     {"--demo", "--snapshot", "@/link.png", "--record", "@/s.png"},
                     kSnapshot},
        SameFileCase{"NeitherExistsYet",
                     {"--demo", "--snapshot", "@/n.png", "--record", "@/sub/../n.png"},
                     kSnapshot},
        SameFileCase{"SameNameInAnotherFolder",
                     {"--demo", "--snapshot", "@/n.png", "--record", "@/sub/n.png"},
                     ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glintdeck
