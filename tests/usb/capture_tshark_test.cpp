// Wireshark is how people will read these captures; it must read ours as we mean them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture_test_support.h"
#include "usb/capture_recorder.h"

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;

TEST(CaptureInTshark, ShowsOneBulkRecordPerCallWithItsEndpointAndStatus) {
    // The shell's exit status is zero only when tshark is on the PATH; elsewhere the test is
    // skipped, so a machine without Wireshark does not report a failure.
    if (std::system("command -v tshark >/dev/null 2>&1") != 0) GTEST_SKIP() << "tshark absent";
    const std::string path = temp_capture_path("tshark");
    {
        FakeClock clock;
        ScriptedTestPipes device(clock);
        device.script_write({128, 3, {}});
        device.script_read({128, 4, pattern(128, 0)});
        device.script_read({1024, 9, pattern(1024, 0)});
        device.script_read({40, 1000, pattern(40, 0)});
        device.script_read({0, 1, {}});
        std::string error;
        auto recorder = CaptureRecorder::open(path, device, clock, error);
        ASSERT_TRUE(recorder) << error;
        const auto packet = request_packet(1);
        recorder->pipe_write(kWritePipe, packet.data(), 128, 1000);
        std::vector<uint8_t> buffer(1024);
        recorder->pipe_read(kReadPipe, buffer.data(), 128, 1000);
        recorder->pipe_read(kReadPipe, buffer.data(), 1024, 1000);
        recorder->pipe_read(kReadPipe, buffer.data(), 128, 1000);
        recorder->pipe_read(kReadPipe, buffer.data(), 128, 1000);
    }
    // The block above has ended by now, which destroys the recorder before tshark opens its file,
    // so nothing is still being recorded while it is read. tshark prints one line per record, with
    // the fields separated by tabs in the order of the -e options.
    const std::string fields =
        run_command("tshark -r '" + path +
                    "' -T fields -e usb.urb_type -e usb.transfer_type -e usb.endpoint_address"
                    " -e usb.urb_status -e usb.urb_len -e usb.data_len 2>/dev/null");
    // The write shows as a submission and each read as a completion. urb_len is the length asked
    // for and data_len what came: the fourth read wanted 128 bytes and got 40, so it carries -110,
    // Linux's ETIMEDOUT, and the empty one carries -19, ENODEV.
    EXPECT_EQ(fields,
              "'S'\t0x03\t0x03\t0\t128\t128\n"
              "'C'\t0x03\t0x82\t0\t128\t128\n"
              "'C'\t0x03\t0x82\t0\t1024\t1024\n"
              "'C'\t0x03\t0x82\t-110\t128\t40\n"
              "'C'\t0x03\t0x82\t-19\t128\t0\n");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace glintdeck
