#pragma once
// What the front-panel window needs from the rest of the program: the layer store it
// paints from, the key posting it writes, and the two threads it starts and stops. The
// program hands it the real link and engine; tests hand it a stand-in.

#include <atomic>
#include <cstdint>
#include <string>

#include "app/wiring/status_board.h"
#include "display/layer_store.h"
#include "export/export_hub.h"
#include "history/screen_history.h"
#include "link/usb_link.h"
#include "overlay/shared_cursors.h"
#include "usb/instrument_presence.h"

namespace glintdeck {

class SessionWatch;

class PanelBackend {
  public:
    virtual ~PanelBackend() = default;
    virtual LayerStore& layers() = 0;
    virtual KeyPosting& keys() = 0;
    // Starts the display-engine thread; its start-up commits the blank layers and draws the
    // start-up picture.
    virtual void start_display_engine() = 0;
    // Starts the link thread with the window's link mode as its run flag.
    virtual void start_link(std::atomic<int32_t>* link_mode) = 0;
    // Clear the run flag and join; each is safe to call when nothing runs.
    virtual void stop_link() = 0;
    virtual void stop_display_engine() = 0;
    // The export thread that receives the engine's frames (nullptr: no data export), and
    // what an export's header says about the source.
    virtual ExportHub* export_hub() { return nullptr; }
    virtual ExportContext export_context() const { return {}; }
    // The watch of the run (docs/watch.md), or null.
    virtual SessionWatch* watch() { return nullptr; }
    // Why the --record capture stopped short (one line), or empty while it is whole or
    // there is none. Read on the window thread while the link runs.
    virtual std::string recording_problem() const { return {}; }
    // Whether the instrument is on the bus and ours to use; any thread. Sources that are
    // not a bus (the simulated instrument, a capture) are always there.
    virtual InstrumentPresence presence() const { return InstrumentPresence::open; }
    // Any thread: the link's time without a valid answer (link/usb_link.h: link_stalled).
    virtual uint32_t ms_without_answer() const { return 0; }
    // The session's past for the history window (nullptr: none kept).
    virtual ScreenHistory* history() { return nullptr; }
    // The large screen's cursors, shared with the SCPI server (nullptr: the window keeps
    // its own).
    virtual SharedCursors* shared_cursors() { return nullptr; }
    // The --record capture's file, or empty without one.
    virtual std::string recording_path() const { return {}; }
    // What the program runs beside the window (servers, logs), for the window's status
    // strip; nullptr: nothing. Features add their sources before the window opens, or on
    // the window thread while it is open.
    virtual StatusBoard* status_board() { return nullptr; }
};

}  // namespace glintdeck
