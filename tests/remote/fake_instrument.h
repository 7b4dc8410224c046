#pragma once
// A session for the server to talk to: a frame, a link mode and a screen picture the test
// sets, and the keys it was asked to press.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "link/usb_link.h"
#include "remote/remote_instrument.h"

namespace glintdeck::test {

class FakeInstrument final : public RemoteInstrument {
  public:
    int32_t link_mode() const override { return mode; }
    KeyPressResult press_key(uint8_t code, uint64_t& ticket) override {
        std::lock_guard lock(mutex_);
        if (mode == kOffline) return KeyPressResult::offline;
        if (keys_.size() >= key_room) return KeyPressResult::full;
        keys_.push_back(code);
        ticket = keys_.size();
        return KeyPressResult::queued;
    }
    bool key_done(uint64_t ticket) override { return ticket <= keys_done.load(); }
    bool state_record(StateRecord& out) override {
        if (!have_frame) return false;
        out = frame.state;
        return true;
    }
    bool latest_frame(FrameSnapshot& out) override {
        if (!have_frame) return false;
        out = frame;
        return true;
    }
    bool screen_image(ImageFormat format, std::string& out) override {
        screen_images_.fetch_add(1);
        out = format == ImageFormat::png ? png : bmp;
        return !out.empty();
    }
    ExportContext export_context() const override {
        return {"glintdeck 1.0", "simulated KR-730", "2026-12-22T07:30:00Z"};
    }
    int screen_images() const { return screen_images_.load(); }
    std::vector<uint8_t> keys() const {
        std::lock_guard lock(mutex_);
        return keys_;
    }

    // Keys answered so far, by ticket; every key is done unless a test holds them.
    std::atomic<uint64_t> keys_done{UINT64_MAX};

    // Set before the server starts.
    int32_t mode = kSynchronised;
    size_t key_room = 16;
    bool have_frame = true;
    FrameSnapshot frame;
    std::string png = "\x89PNG picture";
    std::string bmp = "BM picture";

  private:
    mutable std::mutex mutex_;
    std::vector<uint8_t> keys_;
    std::atomic<int> screen_images_{0};
};

}  // namespace glintdeck::test
