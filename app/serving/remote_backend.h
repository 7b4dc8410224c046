#pragma once
// The running session as the SCPI server sees it: the link mode and keys of the session,
// the export thread's latest frame, and the screen composited with the pixels the save
// button writes (Qt's image writer lives here, not in the Qt-free server), encoded once
// per picture.

#include "app/wiring/instrument_session.h"
#include "app/wiring/session_watch.h"
#include "remote/remote_instrument.h"
#include "remote/screen_image_cache.h"

namespace glintdeck {

class SessionRemote final : public RemoteInstrument {
  public:
    explicit SessionRemote(InstrumentSession& session) : session_(session) {}

    int32_t link_mode() const override { return session_.current_link_mode(); }
    KeyPressResult press_key(uint8_t code, uint64_t& ticket) override;
    bool key_done(uint64_t ticket) override { return session_.remote_key_done(ticket); }
    bool state_record(StateRecord& out) override { return session_.remote_state_record(out); }
    bool latest_frame(FrameSnapshot& out) override;
    bool screen_image(ImageFormat format, std::string& out) override;
    bool grey_screen_image(ImageFormat format, std::string& out) override;
    ExportContext export_context() const override { return session_.export_context(); }
    uint32_t ms_without_answer() const override { return session_.ms_without_answer(); }
    bool make_fault(SimFault fault) override { return session_.make_fault(fault); }
    bool markers(MarkerState& out) override {
        out = session_.shared_cursors()->markers();
        return true;
    }
    bool set_markers(const MarkerState& state) override {
        session_.shared_cursors()->set_markers(state);
        return true;
    }
    RemoteWatch* watch() override {
        return session_.watch() != nullptr ? &session_.watch()->remote() : nullptr;
    }

  private:
    InstrumentSession& session_;
    ScreenImageCache encoded_;
};

}  // namespace glintdeck
