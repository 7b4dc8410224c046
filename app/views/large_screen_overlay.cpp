/*
 * Adds persistence, masks, a reference trace, cursors and a readout strip to the screen picture.
 * poll() takes in new frames, cursors and masks and tells whether a repaint is due. Painting then
 * has two stages: shown_picture() lays the traces into a picture of the screen's own size, and
 * paint_over() draws the cursors and the text straight into the larger frame, below the part that
 * screen_area() leaves for the picture. paint_over() also records the placement by which the mouse
 * methods turn frame pixels into screen positions, so a frame must have been painted before they
 * are used. Cursor changes pass through the shared cursors, whose version number tells a change
 * made elsewhere from our own.
 */
#include "app/views/large_screen_overlay.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/output/picture_scale.h"
#include "app/views/large_screen_window.h"
#include "display/frame_buffer.h"

namespace glintdeck {

namespace {

constexpr QRgb kStripBackground = qRgb(16, 16, 16);
constexpr QRgb kStripText = qRgb(230, 230, 230);
constexpr int kGrabDevicePixels = 8;

// A line is 1/56 of the frame height, kept within 13 to 28 pixels: 1080 rows give 19, 600 give 13
// and 2160 give 28.
int line_height_for(int frame_height) {
    return std::clamp(frame_height / 56, 13, 28);
}

// The screen's placement in an area, as render_large_screen places it.
ScreenPlacement placement_in(QSize area) {
    const int scale = large_screen_scale(area);
    // The picture is centred; an odd spare pixel goes to the right or bottom, so 5 spare columns
    // leave 2 on the left and 3 on the right.
    return {(area.width() - kScreenWidth * scale) / 2, (area.height() - kScreenHeight * scale) / 2,
            scale};
}

// The stride is counted in pixels, so the image must have 32 bits per pixel. bits() detaches a
// shared image, so drawing touches this one alone; the result points into it and must not outlive
// it.
FramePixels pixels_of(QImage& image) {
    return {reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
            static_cast<int>(image.bytesPerLine() / 4)};
}

QStringList strip_lines(const ReadoutText& text) {
    QStringList lines;
    for (const auto* line : {text.times.data(), text.levels.data(), text.values.data()}) {
        if (line[0] != '\0') lines << QString::fromUtf8(line);
    }
    return lines;
}

bool has_text(const ReadoutText& text) {
    return text.times[0] != '\0' || text.levels[0] != '\0' || text.values[0] != '\0';
}

// Compares up to the end of each text, so leftover bytes behind the terminator do not count as a
// change.
bool same_text(const ReadoutText& a, const ReadoutText& b) {
    return std::strcmp(a.times.data(), b.times.data()) == 0 &&
           std::strcmp(a.levels.data(), b.levels.data()) == 0 &&
           std::strcmp(a.values.data(), b.values.data()) == 0;
}

void draw_strip_text(QImage& into, int top, int line_px, const QStringList& lines) {
    QPainter painter(&into);
    painter.fillRect(0, top, into.width(), into.height() - top, QColor(kStripBackground));
    QFont font("monospace");
    font.setStyleHint(QFont::Monospace);
    // Letters take three quarters of the line, but at least 10 pixels: a line of 19 gives 14, a
    // line of 13 gives 10 and not 9.
    font.setPixelSize(std::max(10, line_px * 3 / 4));
    painter.setFont(font);
    painter.setPen(QColor(kStripText));
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(
            QRect(line_px / 2, top + line_px / 4 + i * line_px, into.width() - line_px, line_px),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
}

}  // namespace

// Seventeen significant digits let each double come back exactly. The shown cursors become a bit
// mask, so cursors 0 and 2 give 5. arg() writes these numbers in the C locale, so no decimal comma
// can upset the comma-separated list.
QString cursors_to_text(const CursorSet& c) {
    int shown = 0;
    for (int i = 0; i < kCursorCount; ++i) shown |= c.shown[i] ? 1 << i : 0;
    return QString("%1,%2,%3,%4,%5,%6")
        .arg(c.time_s[0], 0, 'g', 17)
        .arg(c.time_s[1], 0, 'g', 17)
        .arg(c.volts[0], 0, 'g', 17)
        .arg(c.volts[1], 0, 'g', 17)
        .arg(shown)
        .arg(c.channel);
}

// Reads what cursors_to_text() writes, all or nothing: `out` is assigned only after each part has
// passed, so a caller keeps its cursors when the text is refused. A mask of 5 shows cursors 0 and
// 2.
bool cursors_from_text(const QString& text, CursorSet& out) {
    const QStringList parts = text.split(',');
    if (parts.size() != 6) return false;
    CursorSet c;
    bool ok = true;
    double numbers[4];
    for (int i = 0; i < 4 && ok; ++i) {
        numbers[i] = parts[i].toDouble(&ok);
        ok = ok && std::isfinite(numbers[i]);
    }
    const int shown = ok ? parts[4].toInt(&ok) : 0;
    const int channel = ok ? parts[5].toInt(&ok) : 0;
    if (!ok || shown < 0 || shown > 15 || (channel != 1 && channel != 2)) return false;
    c.time_s[0] = numbers[0];
    c.time_s[1] = numbers[1];
    c.volts[0] = numbers[2];
    c.volts[1] = numbers[3];
    for (int i = 0; i < kCursorCount; ++i) c.shown[i] = (shown & (1 << i)) != 0;
    c.channel = channel;
    // Marks the positions as chosen, so poll() does not put the default ones in their place.
    c.placed = true;
    out = c;
    return true;
}

// shared_ is never null: without cursors from outside the overlay makes its own set. own_cursors_
// has to be initialised before shared_, which takes its pointer.
LargeScreenOverlay::LargeScreenOverlay(const OverlaySources& sources, QObject* parent)
    : QObject(parent),
      sources_(sources),
      own_cursors_(sources.cursors == nullptr ? std::make_unique<SharedCursors>() : nullptr),
      shared_(sources.cursors != nullptr ? sources.cursors : own_cursors_.get()),
      frame_(std::make_unique<FrameSnapshot>()),
      reference_(std::make_unique<ReferenceTrace>()),
      overlaid_(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {
    setObjectName("large_screen_overlay");
}

LargeScreenOverlay::~LargeScreenOverlay() = default;

bool LargeScreenOverlay::poll() {
    bool changed = false;
    if (sources_.frames != nullptr && sources_.frames->latest_frame(*frame_)) {
        if (!have_frame_ || frame_->frame_number != frame_number_) changed = true;
        have_frame_ = true;
        frame_number_ = frame_->frame_number;
    }
    // The version is read before the cursors. If they are set again in between, the remembered
    // number is the older one and the next poll reads them once more, so no change is lost.
    const uint32_t version = shared_->version();
    if (version != cursors_version_) {
        cursors_version_ = version;
        cursors_ = shared_->get();
        // Default positions depend on the frame's settings, so they wait for a first frame. They
        // are written back for the other users of the shared cursors, and the version is read
        // again so that our own write is not taken for a new change.
        if (!cursors_.placed && have_frame_) {
            place_default_cursors(cursors_, frame_->state);
            shared_->set(cursors_);
            cursors_version_ = shared_->version();
        }
        sync_actions();
        changed = true;
    }
    if (persistence_.mode() != PersistenceMode::off && sources_.history != nullptr && feed_) {
        if (feed_->catch_up(*sources_.history, persistence_) != 0) changed = true;
    }
    if (take_masks()) changed = true;
    if (persistence_.taken() != persistence_taken_) {
        persistence_taken_ = persistence_.taken();
        changed = true;
    }
    if (changed) update_readout();
    return changed;
}

// Returns true also when the new rules leave no mask, so that the old ones vanish from the picture
// at the next repaint. A mask that yields no edges is left out.
bool LargeScreenOverlay::take_masks() {
    if (sources_.watch == nullptr || sources_.watch->rules_version() == masks_version_)
        return false;
    // Only when the rules changed: copying the masks allocates.
    masks_version_ = sources_.watch->rules_version();
    masks_.clear();
    for (const auto& mask : sources_.watch->masks()) {
        auto edges = std::make_unique<MaskEdges>();
        if (mask_edges(*mask, *edges)) masks_.push_back(std::move(edges));
    }
    return true;
}

bool LargeScreenOverlay::active() const {
    bool any =
        persistence_.mode() != PersistenceMode::off || !reference_->empty() || !masks_.empty();
    for (bool shown : cursors_.shown) any = any || shown;
    return any;
}

// The text also decides whether there is a strip, so a change here can alter the room that
// screen_area() leaves for the picture.
void LargeScreenOverlay::update_readout() {
    format_readout(cursor_readout(cursors_, *frame_), text_);
}

// Later layers cover earlier ones: persistence lies lowest, then the masks, and the reference
// trace on top. Positions are in screen pixels, so this has to happen before the picture is
// enlarged.
void LargeScreenOverlay::draw_layers(QImage& into) {
    const ScreenPixels pixels{reinterpret_cast<uint32_t*>(into.bits()),
                              static_cast<int>(into.bytesPerLine() / 4)};
    persistence_.paint_under(pixels);
    for (const auto& mask : masks_) {
        draw_reference(mask->low, frame_->state, pixels, kMaskColour);
        draw_reference(mask->high, frame_->state, pixels, kMaskColour);
    }
    if (!reference_->empty()) draw_reference(*reference_, frame_->state, pixels);
}

// Without a layer to add, the caller's picture is returned itself and nothing is copied. Otherwise
// the result is overlaid_, which the next call overwrites, so the reference should not be kept.
const QImage& LargeScreenOverlay::shown_picture(const QImage& picture) {
    if (persistence_.mode() == PersistenceMode::off && reference_->empty() && masks_.empty())
        return picture;
    // Rows are copied one by one because the two images may differ in bytes per line. The picture
    // must have 4 bytes per pixel and at least the screen's size.
    for (int y = 0; y < kScreenHeight; ++y)
        std::memcpy(overlaid_.scanLine(y), picture.constScanLine(y), kScreenWidth * 4);
    draw_layers(overlaid_);
    return overlaid_;
}

LargeScreenTarget large_screen_target(QImage& frame) {
    return {reinterpret_cast<QRgb*>(frame.bits()), frame.size(), frame.bytesPerLine() / 4};
}

// Room is kept for three lines and a half even when fewer are filled, so the picture does not jump
// as a line comes or goes: 1080 rows give lines of 19 and a strip of 66. A very low frame still
// keeps one row for the picture.
int LargeScreenOverlay::strip_rows(int frame_height) const {
    const int line = line_height_for(frame_height);
    return has_text(text_) ? std::min(frame_height - 1, 3 * line + line / 2) : 0;
}

// Takes the whole frame, as paint_over() does; both work out the strip from its height and the
// current text. The readout must not change between the two calls, or picture and cursors would be
// placed differently.
LargeScreenTarget LargeScreenOverlay::screen_area(LargeScreenTarget frame) const {
    frame.size.setHeight(frame.size.height() - strip_rows(frame.size.height()));
    return frame;
}

void LargeScreenOverlay::paint_over(LargeScreenTarget frame) {
    const int width = frame.size.width(), height = frame.size.height();
    const int rows = strip_rows(height);
    const int line = line_height_for(height);
    // Kept for cursor_at() and drag(), which have to measure against the picture as it was last
    // painted.
    placement_ = placement_in(QSize(width, height - rows));
    const FramePixels pixels{reinterpret_cast<uint32_t*>(frame.pixels), width, height,
                             static_cast<int>(frame.stride)};
    // Drawn before the strip is copied in, so the strip covers anything that reaches into its
    // rows.
    draw_cursors(cursors_, frame_->state, pixels, placement_);
    if (rows == 0) return;
    const int strip_rows = rows;
    // The finished strip is kept between frames, and a repaint with the same size and text only
    // copies its rows.
    if (strip_.width() != width || strip_.height() != strip_rows ||
        !same_text(strip_text_, text_)) {
        // Made again only when the size changed; a new text is copied from the glyphs.
        if (strip_.width() != width || strip_.height() != strip_rows)
            strip_ = QImage(width, strip_rows, QImage::Format_RGB32);
        glyphs_.prepare(line, kStripText, kStripBackground);
        strip_.fill(kStripBackground);
        int y = line / 4;
        for (const auto* text : {text_.times.data(), text_.levels.data(), text_.values.data()}) {
            if (text[0] == '\0') continue;
            glyphs_.draw(strip_, line / 2, y, text);
            y += line;
        }
        strip_text_ = text_;
    }
    const int top = height - strip_rows;
    for (int y = 0; y < strip_rows; ++y)
        std::memcpy(frame.pixels + (top + y) * frame.stride, strip_.constScanLine(y),
                    sizeof(QRgb) * width);
}

// Works like the painting on the window, but for a file: traces at screen size, then enlarged,
// then the cursors, with no margin around the picture. The strip is only as high as its lines
// need: at scale 3 a line is 18, so two lines add 36 + 9 = 45 rows.
QImage LargeScreenOverlay::saved_picture(const QImage& picture, int scale) {
    QImage base = picture.convertToFormat(QImage::Format_RGB32);
    draw_layers(base);
    QImage big = scale_picture(base, scale).convertToFormat(QImage::Format_RGB32);
    draw_cursors(cursors_, frame_->state, pixels_of(big), {0, 0, scale});
    const QStringList lines = strip_lines(text_);
    if (lines.isEmpty()) return big;
    const int line = std::max(13, 6 * scale);
    QImage out(big.width(), big.height() + lines.size() * line + line / 2, QImage::Format_RGB32);
    {
        // The inner block ends this painter before draw_strip_text() opens another; an image can
        // have only one active painter at a time.
        QPainter painter(&out);
        painter.drawImage(0, 0, big);
    }
    draw_strip_text(out, big.height(), line, lines);
    return out;
}

QString LargeScreenOverlay::readout_text() const {
    return strip_lines(text_).join('\n');
}

// Taking over the new version keeps poll() from reporting our own change, so whoever causes it has
// to see to the repaint.
void LargeScreenOverlay::change_cursors(const CursorSet& cursors) {
    cursors_ = cursors;
    shared_->set(cursors);
    cursors_version_ = shared_->version();
    update_readout();
    sync_actions();
}

// Finds the shown cursor nearest to the pointer, or -1. The reach is 8 frame pixels or twice the
// scale, whichever is more: 8 at scale 3, 12 at scale 6. Time cursors are measured across, level
// cursors up and down. At equal distance the later cursor wins.
int LargeScreenOverlay::cursor_at(QPoint at) const {
    int best = -1;
    double best_distance = std::max(kGrabDevicePixels, 2 * placement_.scale);
    for (int i = 0; i < kCursorCount; ++i) {
        const auto id = static_cast<CursorId>(i);
        if (!cursors_.is_shown(id)) continue;
        const CursorPlace place = cursor_place(cursors_, id, frame_->state);
        if (!place.known) continue;
        const double line = cursor_frame_position(place, id, placement_);
        const double distance = std::fabs((is_time_cursor(id) ? at.x() : at.y()) - line);
        if (distance <= best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// During a drag the shape follows the held cursor, even when the pointer has run away from its
// line.
Qt::CursorShape LargeScreenOverlay::pointer_at(QPoint at) const {
    const int id = dragging_ >= 0 ? dragging_ : cursor_at(at);
    if (id < 0) return Qt::ArrowCursor;
    return is_time_cursor(static_cast<CursorId>(id)) ? Qt::SplitHCursor : Qt::SplitVCursor;
}

// A hit also selects the cursor that the arrow keys move, one for time and one for level. A miss
// clears any drag and returns false, so the caller can use the click for something else.
bool LargeScreenOverlay::press(QPoint at) {
    const int best = cursor_at(at);
    dragging_ = best;
    if (best < 0) return false;
    const auto id = static_cast<CursorId>(best);
    (is_time_cursor(id) ? selected_time_ : selected_level_) = id;
    return true;
}

bool LargeScreenOverlay::drag(QPoint at) {
    if (dragging_ < 0) return false;
    const auto id = static_cast<CursorId>(dragging_);
    const double scale = placement_.scale;
    // Turns a frame pixel into a screen position that may lie between pixels; half is taken off so
    // that a whole number means a pixel's middle. At scale 4 with the picture starting at 100, x =
    // 110 gives 2.5 - 0.5 = 2, the middle of the pixel that covers 108 to 111.
    const double position = is_time_cursor(id) ? (at.x() - placement_.left) / scale - 0.5
                                               : (at.y() - placement_.top) / scale - 0.5;
    CursorSet moved = cursors_;
    move_cursor_to(moved, id, position, frame_->state);
    // Shared only when it really moved, so a still pointer does not raise the version for the
    // other users.
    if (!(moved == cursors_)) change_cursors(moved);
    return true;
}

bool LargeScreenOverlay::release() {
    const bool was = dragging_ >= 0;
    dragging_ = -1;
    return was;
}

// Left and Right move the selected time cursor, Up and Down the selected level cursor, ten steps
// at once with Shift. Other keys, and arrows for a hidden cursor, return false and stay free for
// the caller.
bool LargeScreenOverlay::key(QKeyEvent* event) {
    const int steps = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    CursorId id;
    int direction = 0;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            id = selected_time_;
            direction = event->key() == Qt::Key_Right ? 1 : -1;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            id = selected_level_;
            direction = event->key() == Qt::Key_Up ? 1 : -1;
            break;
        default:
            return false;
    }
    if (!cursors_.is_shown(id)) return false;
    CursorSet moved = cursors_;
    // Right is later on the screen; in roll, too, the newest sample is at the right.
    nudge_cursor(moved, id, direction * steps, frame_->state);
    change_cursors(moved);
    return true;
}

// The feed is made when persistence is first switched on and kept after it is switched off; poll()
// therefore tests the mode as well as the feed.
void LargeScreenOverlay::set_persistence(PersistenceMode mode, int frames) {
    if (mode != PersistenceMode::off && !feed_ && sources_.history != nullptr)
        feed_ = std::make_unique<PersistenceFeed>();
    persistence_.set_mode(mode, frames);
    if (feed_) feed_->restart();
    sync_actions();
}

// Returns an empty string on success and otherwise the text to show. The size is tested before
// reading, so a file above 4 MiB is never loaded into memory.
QString LargeScreenOverlay::load_reference(const QString& path) {
    QFile file(path);
    // Our own exports are a few tens of kilobytes; anything far larger is not one.
    constexpr qint64 kLargestReference = 4 << 20;
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    if (file.size() > kLargestReference) return tr("文件太大，不是本程序导出的 CSV");
    const QByteArray bytes = file.readAll();
    std::string error;
    if (!reference_from_csv(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                            *reference_, error))
        return QString::fromStdString(error);
    return {};
}

void LargeScreenOverlay::pin_frame(const FrameSnapshot& frame) {
    reference_from_frame(frame, *reference_);
}

// The moment offered by pin_source_ comes first. When there is no source, or it has nothing to
// give, the latest polled frame is pinned; before the first frame that fails.
bool LargeScreenOverlay::pin_reference() {
    if (pin_source_) {
        auto moment = std::make_unique<FrameSnapshot>();
        if (pin_source_(*moment)) return reference_from_frame(*moment, *reference_);
    }
    if (!have_frame_) return false;
    return reference_from_frame(*frame_, *reference_);
}

void LargeScreenOverlay::ask_reference_file(QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(parent, tr("载入参考波形"), QString(),
                                                      tr("CSV 文件 (*.csv);;所有文件 (*)"));
    if (path.isEmpty()) return;
    const QString error = load_reference(path);
    if (!error.isEmpty()) {
        // arg() with two texts fills both places at once, so a "%2" inside a file name is left as
        // it is.
        QMessageBox::warning(parent, tr("载入参考波形"),
                             tr("无法载入 %1：%2").arg(QFileInfo(path).fileName(), error));
    }
}

}  // namespace glintdeck
