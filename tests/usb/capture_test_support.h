/*
 * Scripts USB pipe calls and builds capture bytes in memory, so that tests need no instrument and
 * no recorded file. A test queues answers for the scripted pipes; a write or read then takes the
 * next one from its own queue and moves the shared test clock by its duration. The builder starts
 * with a file header and appends records in call order. Its bytes go straight to a parser, or
 * through write_file to a path from temp_capture_path.
 */
#pragma once
// Helpers of the capture tests: a back end whose answers are scripted per call, and a
// builder of capture bytes record by record.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "link/usb_pipes.h"
#include "tests/support/fake_clock.h"
#include "usb/capture_format.h"

namespace glintdeck::usbtest {

using test::FakeClock;

struct ScriptedCall {
    int result = 0;             // bytes the call reports
    uint32_t duration_ms = 0;   // how long it "takes" on the test clock
    std::vector<uint8_t> data;  // bytes a read delivers (the first `result` of them)
};

class ScriptedTestPipes final : public UsbPipes {
  public:
    explicit ScriptedTestPipes(FakeClock& clock) : clock_(clock) {}
    void script_write(ScriptedCall call) { writes_.push_back(std::move(call)); }
    void script_read(ScriptedCall call) { reads_.push_back(std::move(call)); }

    int pipe_write(int, const uint8_t*, int, int) override { return next(writes_, nullptr, 0); }
    int pipe_read(int, uint8_t* buffer, int length, int) override {
        return next(reads_, buffer, length);
    }

  private:
    int next(std::deque<ScriptedCall>& script, uint8_t* buffer, int length) {
        // A script that has run out answers 0 at once and leaves the clock alone.
        if (script.empty()) return 0;
        ScriptedCall call = std::move(script.front());
        script.pop_front();
        clock_.advance(call.duration_ms);
        // Copies up to the smallest of result, length and the data size: with result 128, length
        // 128 and 8 bytes of data, 8 bytes are written and 128 is still returned. A write passes
        // no buffer and copies nothing.
        for (int i = 0; buffer && i < call.result && i < length && i < int(call.data.size()); ++i)
            buffer[i] = call.data[size_t(i)];
        return call.result;
    }

    FakeClock& clock_;
    std::deque<ScriptedCall> writes_;
    std::deque<ScriptedCall> reads_;
};

// A request packet as the link builds it, with its sequence number at bytes 6..7.
inline std::vector<uint8_t> request_packet(uint16_t sequence) {
    std::vector<uint8_t> packet(128, 0);
    packet[0] = 0xD2;
    packet[4] = 0x0A;
    packet[5] = 0x01;
    // Low byte first: sequence 0x0102 puts 0x02 at byte 6 and 0x01 at byte 7.
    packet[6] = uint8_t(sequence);
    packet[7] = uint8_t(sequence >> 8);
    packet[8] = 0xA5;
    packet[9] = 0x5A;
    packet[10] = 0xAA;
    packet[11] = 0x55;
    return packet;
}

// Recognisable bytes: value i at offset i, offset by `seed`.
inline std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    // Wraps past 255: seed 250 gives 250 to 255, then 0.
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i);
    return bytes;
}

class CaptureBuilder {
  public:
    CaptureBuilder() {
        bytes_.resize(kPcapFileHeaderSize);
        encode_file_header(
            std::span<uint8_t, kPcapFileHeaderSize>(bytes_.data(), kPcapFileHeaderSize));
    }
    CaptureBuilder& add(uint8_t type, uint8_t endpoint, int32_t status, uint32_t length,
                        const std::vector<uint8_t>& data) {
        UsbmonEvent event;
        event.type = type;
        event.endpoint = endpoint;
        event.status = status;
        event.length = length;
        event.captured = uint32_t(data.size());
        // An offset is kept rather than a pointer, because the resize may move the buffer.
        const size_t at = bytes_.size();
        bytes_.resize(at + kRecordHeadersSize);
        encode_record_headers(
            event, std::span<uint8_t, kRecordHeadersSize>(bytes_.data() + at, kRecordHeadersSize));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    // usbmon carries the data of an outgoing transfer with its submission and that of an incoming
    // one with its completion, hence the two event types.
    CaptureBuilder& write(const std::vector<uint8_t>& data) {
        return add(kEventSubmit, 0x03, kStatusComplete, uint32_t(data.size()), data);
    }
    CaptureBuilder& read(const std::vector<uint8_t>& data, int32_t status = kStatusComplete,
                         uint32_t asked = 0) {
        // An asked of 0 stands for the data's own size. For a short read, 8 bytes of data with
        // asked 512 record length 512 and captured 8.
        return add(kEventComplete, 0x82, status, asked ? asked : uint32_t(data.size()), data);
    }
    std::vector<uint8_t> bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// The process id keeps test processes that run side by side off each other's files.
inline std::string temp_capture_path(const std::string& name) {
    return testing::TempDir() + "glintdeck_" + std::to_string(getpid()) + "_" + name + ".pcap";
}

// What a shell command printed on standard output.
inline std::string run_command(const std::string& command) {
    std::string output;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char chunk[256];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) output.append(chunk, n);
        pclose(p);
    }
    return output;
}

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int, so that the byte 0xFF stays distinct from EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace glintdeck::usbtest
