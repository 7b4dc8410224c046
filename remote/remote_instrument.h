#pragma once
// What the SCPI server needs of a running session. Every call comes from the server's own
// thread: the program's implementation takes copies under the same locks as the window
// (the export hub's latest frame, the layer store under screen_lock) and posts keys
// through the key posting, so nothing here holds up the link or the engine.

#include <cstdint>
#include <string>

#include "export/frame_snapshot.h"
#include "remote/marker_state.h"
#include "remote/remote_watch.h"
#include "remote/scpi_parser.h"
#include "sim/sim_fault.h"

namespace glintdeck {

enum class KeyPressResult : uint8_t { queued, offline, full };

class RemoteInstrument {
  public:
    virtual ~RemoteInstrument() = default;

    // kOffline, kOnline or kSynchronised (link/usb_link.h).
    virtual int32_t link_mode() const = 0;
    // Queues a key for the link, which sends one per exchange; `ticket` names it for
    // key_done when queued.
    virtual KeyPressResult press_key(uint8_t code, uint64_t& ticket) = 0;
    // True once the instrument's answer to the key has been mirrored, or never will be.
    virtual bool key_done(uint64_t ticket) = 0;
    // The state record of the last exchange (the settings the screen shows); false before
    // the first record.
    virtual bool state_record(StateRecord& out) = 0;
    // The newest mirrored frame; false before the first.
    virtual bool latest_frame(FrameSnapshot& out) = 0;
    // Replaces `out` with the mirrored screen encoded as the save button encodes it;
    // false when the encoder failed.
    virtual bool screen_image(ImageFormat format, std::string& out) = 0;
    // The same picture in grey levels (the family's GRAYscale palette); false when the
    // encoder failed or the implementation draws no grey picture.
    virtual bool grey_screen_image(ImageFormat format, std::string& out) {
        (void)format;
        (void)out;
        return false;
    }
    // The header lines of an exported file name the program, the source and the time.
    virtual ExportContext export_context() const = 0;
    // Milliseconds of the link's clock since the instrument last answered (link/usb_link.h:
    // link_stalled); 0 where nobody measures it.
    virtual uint32_t ms_without_answer() const { return 0; }
    // Makes a fault of the simulated instrument (--demo); false when there is none, or it
    // cannot make this one.
    virtual bool make_fault(SimFault /*fault*/) { return false; }
    // The large screen's cursors; false where the program keeps none.
    virtual bool markers(MarkerState& out) {
        (void)out;
        return false;
    }
    // Replaces the cursors with `state`; false where the program keeps none.
    virtual bool set_markers(const MarkerState& state) {
        (void)state;
        return false;
    }
    // The session's watch rules and statistics; null when it has none.
    virtual RemoteWatch* watch() { return nullptr; }
};

}  // namespace glintdeck
