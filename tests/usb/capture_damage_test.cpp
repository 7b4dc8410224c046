// A damaged or foreign capture is refused with one clear line, never a crash.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "capture_test_support.h"
#include "usb/capture_replay.h"

namespace glintdeck {
namespace {

using namespace usbtest;
using test::FakeClock;
using Bytes = std::vector<uint8_t>;

// A good capture: a write record (from byte 24) and a read record after it.
constexpr size_t kFirstRecord = 24;
// The write record takes 16 bytes of record header, 64 of USB header and 128 of data, so the
// second starts at 24 + 208 = 232. The expected messages name that byte, and the sum holds only
// while the request packet is 128 bytes long.
constexpr size_t kSecondRecord = kFirstRecord + 16 + 64 + 128;

// Both records carry 128 bytes, which makes 440 bytes in all. The damage below relies on this
// layout.
Bytes good_capture() {
    return CaptureBuilder().write(request_packet(1)).read(pattern(128, 0)).bytes();
}

// Overwrites four bytes in little-endian order: 0x464C457F is stored as 7F 45 4C 46. There is no
// range check, so at + 3 must lie inside the buffer.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The damage edits a fresh good capture in place. The expected error may be just a part of the
// message.
struct DamageCase {
    std::string name;
    std::function<void(Bytes&)> damage;
    std::string expected_error;
};
// GoogleTest finds this by its name and the argument type, and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedCapture : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCapture, IsRefusedWithAReason) {
    Bytes bytes = good_capture();
    // The builder's result is damaged before parsing, so each case starts from the same good
    // bytes.
    GetParam().damage(bytes);
    FakeClock clock;
    std::string error;
    EXPECT_FALSE(CaptureReplay::from_bytes(bytes, clock, error));
    EXPECT_NE(error.find(GetParam().expected_error), std::string::npos) << error;
}

// Offsets in the file header: 0 magic, 4 major version, 16 snap length, 20 link type. In a record
// header, 8 is the included and 12 the original length. The USB header follows at 16, with the
// asked length at 32 and the data length at 36 inside it. The version case changes only the major
// number, hence 3.4. The last argument turns the case names into test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCapture,
    testing::Values(
        DamageCase{"Empty", [](Bytes& b) { b.clear(); }, "truncated file header (0 of 24"},
        DamageCase{"CutInFileHeader", [](Bytes& b) { b.resize(10); }, "truncated file header"},
        DamageCase{"HeaderOnly", [](Bytes& b) { b.resize(kFirstRecord); }, "holds no exchanges"},
        DamageCase{"OnlyRecordsOfOtherTransfers",
                   [](Bytes& b) {
                       // Byte 9 of the USB header is the transfer type. Both records have to
                       // change, because one bulk transfer left over would still be an exchange to
                       // replay.
                       b[kFirstRecord + 16 + 9] = 2;   // a control transfer
                       b[kSecondRecord + 16 + 9] = 1;  // an interrupt transfer
                   },
                   "holds no exchanges"},
        DamageCase{"NotPcap", [](Bytes& b) { put32(b, 0, 0x464C457F); },
                   "not a pcap capture (magic 464c457f)"},
        DamageCase{"BigEndian", [](Bytes& b) { put32(b, 0, 0xD4C3B2A1); }, "big-endian"},
        DamageCase{"Nanoseconds", [](Bytes& b) { put32(b, 0, 0xA1B23C4D); }, "nanosecond"},
        DamageCase{"Pcapng", [](Bytes& b) { put32(b, 0, 0x0A0D0D0A); }, "pcapng"},
        DamageCase{"Version", [](Bytes& b) { b[4] = 3; }, "unsupported pcap version 3.4"},
        DamageCase{"Ethernet", [](Bytes& b) { put32(b, 20, 1); },
                   "link type 1 is not USB Linux memory-mapped (220)"},
        DamageCase{"CutInRecordHeader", [](Bytes& b) { b.resize(kSecondRecord + 9); },
                   "record 2 at byte 232: truncated record header"},
        DamageCase{"CutInRecordData", [](Bytes& b) { b.resize(b.size() - 1); },
                   "record 2 at byte 232: truncated (192 bytes announced, 191 present)"},
        DamageCase{"HugeRecord", [](Bytes& b) { put32(b, kFirstRecord + 8, 0xFFFFFFF0); },
                   "record 1 at byte 24: absurd length"},
        DamageCase{"RecordAboveSnapLength", [](Bytes& b) { put32(b, 16, 100); },
                   "record 1 at byte 24: absurd length 192 (snap length 100)"},
        DamageCase{"OriginalShorterThanIncluded", [](Bytes& b) { put32(b, kFirstRecord + 12, 10); },
                   "absurd length"},
        DamageCase{"RecordShorterThanUsbHeader",
                   [](Bytes& b) {
                       // Both lengths become 20, so they agree with each other and the record gets
                       // as far as the check against the 64-byte USB header.
                       put32(b, kFirstRecord + 8, 20);
                       put32(b, kFirstRecord + 12, 20);
                   },
                   "record 1 at byte 24: 20 bytes, shorter than the usbmon header"},
        DamageCase{"DataBeyondRecord", [](Bytes& b) { put32(b, kFirstRecord + 16 + 36, 129); },
                   "record 1 at byte 24: 129 data bytes announced, 128 present"},
        DamageCase{"ReadReturnsMoreThanAsked",
                   [](Bytes& b) { put32(b, kSecondRecord + 16 + 32, 100); },
                   "record 2 at byte 232: read returned 128 bytes of 100 asked"}),
    [](const auto& info) { return info.param.name; });

TEST(CaptureFiles, ErrorsNameTheFile) {
    FakeClock clock;
    std::string error;
    EXPECT_FALSE(CaptureReplay::open("/nonexistent/session.pcap", clock, error));
    EXPECT_EQ(error.rfind("/nonexistent/session.pcap: cannot open the capture", 0), 0u) << error;

    const std::string path = temp_capture_path("damaged");
    Bytes bytes = good_capture();
    // Leaves 3 of the 16 bytes of the second record header.
    bytes.resize(kSecondRecord + 3);
    write_file(path, bytes);
    EXPECT_FALSE(CaptureReplay::open(path, clock, error));
    // An exact match: the path, a colon and then the parser's own message.
    EXPECT_EQ(error, path + ": record 2 at byte 232: truncated record header");

    write_file(path, good_capture());
    // The same path opens once it holds good bytes again, so the refusal above came from the
    // contents and not from the file.
    EXPECT_TRUE(CaptureReplay::open(path, clock, error)) << error;
    std::remove(path.c_str());

    // A directory can be opened but not read, which has a message of its own.
    EXPECT_FALSE(CaptureReplay::open("/", clock, error));
    EXPECT_EQ(error.rfind("/: cannot read the capture", 0), 0u) << error;
}

// Every prefix of a good capture is either refused or replays without reading past its end
// (the address sanitizer build watches the second half).
TEST(CaptureFiles, EveryTruncationIsRefusedOrSafe) {
    const Bytes whole = good_capture();
    for (size_t size = 0; size < whole.size(); ++size) {
        FakeClock clock;
        std::string error;
        // The prefix is copied into a vector of its own, so a read beyond it leaves the allocation
        // instead of landing in the rest of the good capture.
        auto replay = CaptureReplay::from_bytes(Bytes(whole.begin(), whole.begin() + long(size)),
                                                clock, error);
        // The file header alone holds no exchange to replay.
        const bool at_record_boundary = size == kSecondRecord;
        // Of the sizes 0 to 439 only 232 is accepted: the file header and the complete write
        // record. Size 24 also ends cleanly but has no record.
        EXPECT_EQ(bool(replay), at_record_boundary) << size << ": " << error;
        if (replay) {
            uint8_t buffer[256];
            while (replay->pipe_read(kReadPipe, buffer, 256, 1000) > 0) {
            }
        }
    }
}

// The replay parses a file as it reads it: in any pieces, the same verdict and records as
// the whole bytes at once, for a good capture and for each way it ends short.
TEST(CaptureFiles, ParsingInPiecesAgreesWithParsingWhole) {
    const Bytes good = CaptureBuilder()
                           .write(request_packet(1))
                           .read(pattern(128, 0))
                           .read(pattern(40, 9), kStatusTimedOut, 1024)
                           .bytes();
    // The whole capture, one byte short of it, 3 bytes into the second record header, and inside
    // the file header.
    for (size_t cut : {good.size(), good.size() - 1, kSecondRecord + 3, size_t(10)}) {
        const Bytes bytes(good.begin(), good.begin() + long(cut));
        std::vector<CaptureRecord> whole;
        std::string whole_error;
        const bool whole_ok = parse_capture(bytes, whole, whole_error);
        // Piece sizes 1, 8, 15 and so on up to 295, so the seams fall at many places inside
        // headers and data.
        for (size_t piece = 1; piece <= 300; piece += 7) {
            CaptureParser parser;
            std::vector<CaptureRecord> fed;
            std::string error;
            bool ok = true;
            for (size_t have = 0; ok && have < bytes.size();) {
                have = std::min(have + piece, bytes.size());
                // Each call passes everything from the first byte up to have, not just the new
                // piece. With pieces of 8 the spans are 8, 16, 24 bytes long, and the parser must
                // go on where it stopped without reporting a record twice.
                ok = parser.feed({bytes.data(), have}, fed, error);
            }
            // While feeding, a short end looks like a piece that has yet to come. Only finish()
            // can call it truncated, and it runs only if no feed failed.
            ok = ok && parser.finish(bytes, error);
            EXPECT_EQ(ok, whole_ok) << cut << " in pieces of " << piece;
            EXPECT_EQ(error, whole_error) << cut << " in pieces of " << piece;
            EXPECT_EQ(fed.size(), whole.size()) << cut << " in pieces of " << piece;
        }
    }
}

// Random damage anywhere in the headers: refused, or replayed within the file's bytes (the
// address sanitizer build watches every read).
TEST(CaptureFiles, RandomDamageIsRefusedOrReplayedSafely) {
    const Bytes good = CaptureBuilder()
                           .write(request_packet(1))
                           .read(pattern(128, 0))
                           .read(pattern(40, 9), kStatusTimedOut, 1024)
                           .write(request_packet(2))
                           .read({}, kStatusNoDevice, 128)
                           .bytes();
    // A fixed seed, so every run makes the same damage and a failing round can be repeated.
    std::mt19937 random(20261222);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = good;
        const int hits = 1 + int(random() % 4);
        // Half of the hits may fall anywhere. The others fall in bytes 24 to 103, the 16 + 64
        // header bytes of the first record.
        for (int h = 0; h < hits; ++h) {
            // Mostly the length and type fields of headers, sometimes any byte.
            const size_t at = random() % 2 ? random() % bytes.size()
                                           : (kFirstRecord + random() % 80) % bytes.size();
            // Only the low 8 bits are kept. They can equal the old byte, so a round may well leave
            // the capture good.
            bytes[at] = uint8_t(random());
        }
        FakeClock clock;
        std::string error;
        auto replay = CaptureReplay::from_bytes(bytes, clock, error);
        if (!replay) {
            EXPECT_FALSE(error.empty());
            ++refused;
            continue;
        }
        uint8_t buffer[2048];
        // Ten reads and ten writes are more than the five records hold, so the replay is also
        // asked to go on after its end.
        for (int call = 0; call < 10; ++call) {
            EXPECT_LE(replay->pipe_read(kReadPipe, buffer, 2048, 1000), 2048);
            replay->pipe_write(kWritePipe, buffer, 128, 1000);
        }
    }
    // Guards the test itself: if no round was refused, the damage never reached anything the
    // parser checks.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace glintdeck
