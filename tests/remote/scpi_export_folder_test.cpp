// :EXPort with --listen-allow-files DIR on a real folder: every way out of DIR (a link to a
// file, a link to a folder, "..", an absolute path, /proc/self/cwd) is refused, the
// extension is the written file's own, and an existing file is kept unless ",OVERwrite"
// asks to replace it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "export/csv_export.h"
#include "remote/scpi_session.h"
#include "tests/remote/fake_instrument.h"
#include "tests/support/scratch_folder.h"

namespace glintdeck {
namespace {

namespace fs = std::filesystem;
using test::FakeInstrument;

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the next step can read it. It creates no folders, so SetUp makes those first.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct ExportCase {
    const char* argument;
    // Compared as a prefix, so a row may stop before wording it does not want to pin down.
    const char* first_error;  // the start of :SYST:ERR?'s answer
    const char* written;      // the file inside DIR that now holds the export, or ""
};

class ExportFolder : public testing::TestWithParam<ExportCase> {
  protected:
    void SetUp() override {
        instrument.frame.state.ch1_on = 1;
        settings.allow_files = true;
        settings.files_folder = root / "dir";
        fs::create_directories(root / "dir/sub");
        fs::create_directories(root / "outside");
        write_text(root / "dir/notes.txt", "notes");
        write_text(root / "dir/old.csv", "old");
        write_text(root / "outside/target.csv", "outside");
        // The target is relative to the link's own folder, so this link stays inside DIR and has
        // an allowed extension. Only its being a link can get it refused.
        fs::create_symlink("notes.txt", root / "dir/link.csv");
        fs::create_directory_symlink(root / "outside", root / "dir/out");
        // Opening a FIFO for writing normally blocks until a reader appears, so an export that
        // simply opened this name would hang.
        ASSERT_EQ(::mkfifo((root / "dir/fifo.csv").c_str(), 0600), 0);
    }

    std::string ask(const std::string& line) {
        std::string reply;
        session.execute(line, reply);
        return reply;
    }

    // Every file outside DIR, and the ones inside that no case may change.
    void expect_untouched() {
        // This is also what link.csv points at, so a write that followed the link would show here.
        EXPECT_EQ(test::file_text(root / "dir/notes.txt"), "notes");
        EXPECT_EQ(test::file_text(root / "outside/target.csv"), "outside");
        // The empty braces become the end iterator, so this counts entries: one more than
        // target.csv means out/new.csv got through.
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "outside"), {}), 1);
        // An export renamed over the link would leave notes.txt intact, so the link itself is
        // checked too.
        EXPECT_TRUE(fs::is_symlink(root / "dir/link.csv"));
        // Both ".." rows resolve to this path: dir/../escaped.csv and dir/sub/../../escaped.csv.
        EXPECT_FALSE(fs::exists(root / "escaped.csv"));
    }

    test::ScratchFolder root;
    FakeInstrument instrument;
    ScpiSettings settings{"1.0", false};
    // Declared last because it is built from the two members above. It exists before SetUp fills
    // in the settings, so the tests rely on later changes to them reaching it.
    ScpiSession session{instrument, settings};
};

TEST_P(ExportFolder, LandsOnlyInsideTheFolder) {
    const ExportCase& c = GetParam();
    ask(std::string(":EXPort ") + c.argument);
    EXPECT_TRUE(ask(":SYST:ERR?").starts_with(c.first_error)) << c.argument;
    expect_untouched();
    // The fake's export context has a fixed time, so this second rendering can match the written
    // file byte for byte.
    const std::string csv = waveform_csv(instrument.frame, instrument.export_context());
    if (*c.written != '\0') {
        const std::string written = root / (std::string("dir/") + c.written);
        if (written.ends_with(".csv")) {
            EXPECT_EQ(test::file_text(written), csv) << c.argument;
        }
        // symlink_status does not follow links, so a link at this path would fail even if it led
        // to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written))) << c.argument;
    }
    if (std::string(c.argument).find("old.csv") != std::string::npos && *c.written == '\0') {
        EXPECT_EQ(test::file_text(root / "dir/old.csv"), "old");
    }
    // Catches a hidden temporary file left behind by either outcome. The iterator does not descend
    // into the linked folder dir/out by default.
    for (const auto& entry : fs::recursive_directory_iterator(root / "dir"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExportFolder,
    testing::Values(ExportCase{"wave.csv", "+0,\"No error\"", "wave.csv"},
                    ExportCase{"\"sub/wave.sr\"", "+0,\"No error\"", "sub/wave.sr"},
                    ExportCase{"old.csv", "-257,\"File name error;file exists", ""},
                    ExportCase{"\"old.csv\",OVERwrite", "+0,\"No error\"", "old.csv"},
                    ExportCase{"old.csv, over", "+0,\"No error\"", "old.csv"},
                    ExportCase{"link.csv", "-257,\"File name error;a symbolic link", ""},
                    ExportCase{"link.csv,OVER", "-257,\"File name error;a symbolic link", ""},
                    ExportCase{"out/target.csv,OVER", "-257,\"File name error;a symbolic link", ""},
                    ExportCase{"out/new.csv", "-257,\"File name error;a symbolic link", ""},
                    ExportCase{"../escaped.csv", "-257,\"File name error;\"..\"", ""},
                    ExportCase{"sub/../../escaped.csv", "-257,\"File name error;\"..\"", ""},
                    ExportCase{"/tmp/escaped.csv", "-257,\"File name error;an absolute", ""},
                    ExportCase{"/proc/self/cwd/escaped.csv", "-257,\"File name error;an absolute",
                               ""},
                    ExportCase{"notes.txt", "-257,\"File name error;the file name must end", ""},
                    ExportCase{"fifo.csv,OVER", "-257,\"File name error;not a regular file", ""},
                    ExportCase{"missing/wave.csv", "-200,\"Execution error;No such file", ""}));

TEST_F(ExportFolder, WithoutAFolderNothingIsWritten) {
    // The folder stays set, so this flag alone must cause the refusal.
    settings.allow_files = false;
    ask(":EXP wave.csv");
    EXPECT_EQ(ask(":SYST:ERR?"),
              "-203,\"Command protected;start with --listen-allow-files DIR\"\n");
    EXPECT_FALSE(fs::exists(root / "dir/wave.csv"));
}

}  // namespace
}  // namespace glintdeck
