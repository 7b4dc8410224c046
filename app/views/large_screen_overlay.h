#pragma once
// The large screen's own layer over the mirrored picture: the cursors with their readout
// strip, persistence from the history and a reference trace. It never touches the layer
// store or the pictures that saves, --snapshot and :DISP:DATA? take; the large screen asks
// it for the picture it shows and lets it draw over its frame. Everything a repaint uses is
// made beforehand: painting allocates nothing (the strip's text is laid out by Qt only when
// it changes).

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/views/large_screen_window.h"
#include "app/views/strip_glyphs.h"
#include "export/export_hub.h"
#include "history/screen_history.h"
#include "overlay/cursor_drawing.h"
#include "overlay/cursor_readout.h"
#include "overlay/mask_edges.h"
#include "overlay/persistence.h"
#include "overlay/persistence_feed.h"
#include "overlay/reference_trace.h"
#include "overlay/shared_cursors.h"
#include "watch/watch_monitor.h"

class QAction;
class QActionGroup;
class QKeyEvent;
class QMenu;
class QWidget;

namespace glintdeck {

// Where the overlay takes its data from; any may be null.
struct OverlaySources {
    ExportHub* frames = nullptr;       // the newest mirrored frame
    ScreenHistory* history = nullptr;  // the pictures for persistence
    SharedCursors* cursors = nullptr;  // shared with the SCPI server; null: the overlay's own
    WatchMonitor* watch = nullptr;     // whose masks are drawn as references are
};

// The whole of `frame` as a target of the large screen's rendering.
LargeScreenTarget large_screen_target(QImage& frame);

// The cursors as text for the settings file, and back; false for a damaged text.
QString cursors_to_text(const CursorSet& cursors);
bool cursors_from_text(const QString& text, CursorSet& out);

class LargeScreenOverlay : public QObject {
    Q_OBJECT
  public:
    LargeScreenOverlay(const OverlaySources& sources, QObject* parent = nullptr);
    ~LargeScreenOverlay() override;

    // The window's context-menu entries, added to `window`.
    void add_actions(QWidget* window);
    void retranslate();

    // On the window's refresh timer: takes a newer frame, new history pictures, changed
    // cursors. True when the overlay looks different.
    bool poll();
    // Something to draw: a cursor, persistence or a reference.
    bool active() const;

    // The picture the large screen enlarges: `picture` itself, or a copy with persistence
    // and the reference laid in.
    const QImage& shown_picture(const QImage& picture);
    // The part of `frame` the screen goes into: all of it, or all but the strip's rows.
    LargeScreenTarget screen_area(LargeScreenTarget frame) const;
    // The cursors over the enlarged picture, and the strip below it.
    void paint_over(LargeScreenTarget frame);

    // The picture of a save "with overlays": `picture` enlarged by `scale` with persistence,
    // reference and cursors, the readout strip below it.
    QImage saved_picture(const QImage& picture, int scale);

    // Mouse (device pixels of the frame) and keys; true when taken.
    bool press(QPoint at);
    bool drag(QPoint at);
    bool release();
    bool key(QKeyEvent* event);
    // The mouse pointer over `at`: a splitter over a cursor's line (or while dragging).
    Qt::CursorShape pointer_at(QPoint at) const;

    // The cursors and their remembered form.
    CursorSet cursors() const { return shared_->get(); }
    void set_cursors(const CursorSet& cursors) { shared_->set(cursors); }
    Persistence& persistence() { return persistence_; }
    void set_persistence(PersistenceMode mode, int frames);
    void clear_persistence() { persistence_.clear(); }
    // The reference from a CSV file of the export; an empty text on success, else why not.
    QString load_reference(const QString& path);
    // Pins the frame on show as the reference: the pin source's (the history window's
    // moment) when it gives one, else the newest mirrored frame.
    bool pin_reference();
    void set_pin_source(std::function<bool(FrameSnapshot&)> source) {
        pin_source_ = std::move(source);
    }
    void pin_frame(const FrameSnapshot& frame);
    void clear_reference() { reference_->points = 0; }
    const ReferenceTrace& reference() const { return *reference_; }
    // The strip's text as shown, lines joined by "\n".
    QString readout_text() const;
    ScreenPlacement placement() const { return placement_; }

  private:
    void build_menu(QWidget* window);
    // The shown cursor whose line lies nearest to `at` within reach, or -1.
    int cursor_at(QPoint at) const;
    void sync_actions();
    void update_readout();
    void draw_layers(QImage& into);
    bool take_masks();
    // The strip's rows at the bottom of a frame `frame_height` high; 0 without a readout.
    int strip_rows(int frame_height) const;
    void change_cursors(const CursorSet& cursors);
    void ask_reference_file(QWidget* parent);

    OverlaySources sources_;
    std::unique_ptr<SharedCursors> own_cursors_;
    SharedCursors* shared_;
    CursorSet cursors_;  // the window's copy, taken in poll()
    uint32_t cursors_version_ = ~0u;

    std::unique_ptr<FrameSnapshot> frame_;
    bool have_frame_ = false;
    uint64_t frame_number_ = 0;
    Persistence persistence_;
    std::unique_ptr<PersistenceFeed> feed_;  // made when persistence is first turned on
    std::unique_ptr<ReferenceTrace> reference_;
    std::function<bool(FrameSnapshot&)> pin_source_;
    std::vector<std::unique_ptr<MaskEdges>> masks_;  // copied when the watch's rules change
    uint64_t masks_version_ = ~uint64_t{0};
    uint64_t persistence_taken_ = 0;

    QImage overlaid_;  // 320 x 234: the picture with persistence and reference
    QImage strip_;
    ReadoutText text_;
    ReadoutText strip_text_;  // what strip_ shows
    StripGlyphs glyphs_;
    ScreenPlacement placement_;  // of the last paint

    int dragging_ = -1;  // CursorId being dragged, or -1
    CursorId selected_time_ = CursorId::t1;
    CursorId selected_level_ = CursorId::v1;

    QAction* time_action_ = nullptr;
    QAction* level_action_ = nullptr;
    QMenu* channel_menu_ = nullptr;
    QMenu* persistence_menu_ = nullptr;
    QMenu* reference_menu_ = nullptr;
    QAction* channel_menu_action_ = nullptr;
    QAction* persistence_menu_action_ = nullptr;
    QAction* reference_menu_action_ = nullptr;
    QActionGroup* channel_group_ = nullptr;
    QActionGroup* persistence_group_ = nullptr;
    QAction* clear_persistence_action_ = nullptr;
    QAction* load_reference_action_ = nullptr;
    QAction* pin_reference_action_ = nullptr;
    QAction* clear_reference_action_ = nullptr;
};

}  // namespace glintdeck
