/*
 * Shows either the live layers or one redrawn moment of the history, as two pages of a stack
 * chosen by live_. Moving by button, slider or playback goes through show_frame() and go_live(),
 * which set the mode and then bring slider, marks and time label in line through sync_slider(). A
 * moment is drawn into the history's redraw layers, so picture() reads whatever was redrawn last,
 * while the data export redraws its frame first. Saving is split into a step that asks for a path
 * and a step that writes to it. The ring of kept frames moves on all the time, so the methods
 * fetch its span afresh and do not store it.
 */
#include "app/views/history_window.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/output/image_export.h"
#include "app/output/quick_save.h"
#include "app/output/screen_picture.h"
#include "app/views/dialog_template.h"
#include "app/views/marked_slider.h"
#include "app/views/save_file_dialog.h"
#include "app/views/screen_area.h"
#include "export/export_file.h"

namespace glintdeck {

namespace {

constexpr int kScreenScale = 2;
constexpr const char* kCaptureFilter = "pcap capture (*.pcap)";

// Entry i here belongs to entry i of export_extensions(). ask_path() hands both lists to the
// dialog and the filter index picks from both, so their orders must agree.
QStringList export_filters() {
    QStringList filters;
    for (const char* name : kExportFilterNames) filters << QString::fromLatin1(name);
    return filters;
}

QStringList export_extensions() {
    QStringList extensions;
    for (const char* e : kExportFilterExtensions) extensions << QString::fromLatin1(e);
    return extensions;
}

// A save dialog with `filters` and a time-stamped name; the file that will be written (it
// asked before replacing it) and the filter's index from 1, or an empty path when
// cancelled.
QString ask_path(QWidget* parent, const QString& title, const QStringList& filters,
                 const QStringList& extensions, int& filter_index) {
    SaveFileDialog dialog(parent, title, filters, extensions);
    // The suggested name carries the first filter's extension, so `extensions` must not be empty.
    dialog.selectFile(time_stamped_name(QDateTime::currentDateTime(), extensions.front()));
    follow_filter_extension(dialog, filters, extensions);
    // filter_index is written only after a path was accepted; on cancel the caller's value stays
    // as it was and the empty path tells the outcome.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen_path().isEmpty()) return {};
    filter_index = dialog.filter_index();
    return dialog.chosen_path();
}

}  // namespace

// The history and the live layers are held by reference and must outlive the window. build() has
// to run before go_live(), which uses the slider, the label and the play button made there.
HistoryWindow::HistoryWindow(ScreenHistory& history, LayerStore& live, ExportContext context,
                             QWidget* parent)
    : QDialog(parent),
      history_(history),
      live_layers_(live),
      context_(std::move(context)),
      frame_data_(std::make_unique<FrameSnapshot>()) {
    setWindowTitle(tr("历史"));
    setObjectName("history");
    build();
    connect(&timer_, &QTimer::timeout, this, &HistoryWindow::on_timer);
    timer_.start(kHistoryTimerMs);
    go_live();
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::build() {
    auto* layout = new QVBoxLayout(this);
    screens_ = new QStackedWidget(this);
    live_area_ = new ScreenArea(live_layers_, screens_);
    live_area_->setObjectName("history_live_screen");
    moment_area_ = new ScreenArea(history_.redraw_layers(), screens_);
    moment_area_->setObjectName("history_screen");
    // The order of these two calls gives the page numbers that go_live() and show_frame() select
    // by.
    screens_->addWidget(live_area_);
    screens_->addWidget(moment_area_);
    screens_->setFixedSize(kScreenWidth * kScreenScale, kScreenHeight * kScreenScale);
    layout->addWidget(screens_, 0, Qt::AlignHCenter);

    slider_ = new MarkedSlider(this);
    slider_->setObjectName("history_slider");
    connect(slider_, &QSlider::valueChanged, this, &HistoryWindow::on_slider_moved);
    layout->addWidget(slider_);

    time_label_ = new QLabel(this);
    time_label_->setObjectName("history_time");
    layout->addWidget(time_label_);

    auto button = [this](QBoxLayout* row, const QString& text, const char* name, auto handler) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // A push button in a dialog is an auto-default button, which Enter would press; here Enter
        // must not step or save by accident.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        row->addWidget(b);
        return b;
    };
    auto* moves = new QHBoxLayout;
    button(moves, tr("◀ 上一帧"), "history_back", [this] { step(-1); });
    play_button_ = button(moves, tr("播放"), "history_play", [this] { set_playing(!playing_); });
    button(moves, tr("下一帧 ▶"), "history_forward", [this] { step(1); });
    button(moves, tr("实时"), "history_live", [this] { go_live(); });
    moves->addStretch();
    button(moves, tr("标记起点"), "history_mark_start", [this] { mark_start(); });
    button(moves, tr("标记终点"), "history_mark_end", [this] { mark_end(); });
    layout->addLayout(moves);

    auto* outputs = new QHBoxLayout;
    button(outputs, tr("保存图片…"), "history_save", [this] { ask_save_picture(); });
    button(outputs, tr("导出数据…"), "history_export", [this] { ask_export_data(); });
    button(outputs, tr("保存全部捕获…"), "history_save_ring", [this] { ask_save_capture(false); });
    save_span_button_ =
        button(outputs, tr("保存标记段…"), "history_save_span", [this] { ask_save_capture(true); });
    save_span_button_->setEnabled(false);  // until a span is marked
    outputs->addStretch();
    layout->addLayout(outputs);
}

// Puts a wanted frame on show after clamping it to the kept ones: with frames 100 to 250 kept, 90
// shows 100 and 300 shows 250. With nothing kept the mode stays as it was. It does not stop
// playback, because on_timer() calls it for each step of play; a caller that wants a pause calls
// set_playing(false) first.
void HistoryWindow::show_frame(uint64_t frame) {
    const FrameSpan span = history_.frames();
    if (span.empty()) return;
    live_ = false;
    shown_ = std::clamp(frame, span.first, span.last());
    if (!history_.redraw(shown_)) return;
    screens_->setCurrentIndex(1);
    moment_area_->update();
    sync_slider(span);
}

// From live, steps count from the newest frame: with 250 the newest, one step back shows 249. The
// backward step is cut to `from` because the numbers are unsigned: 5 back from frame 3 gives 0
// instead of wrapping to a huge number, and show_frame() then clamps it to the kept frames.
void HistoryWindow::step(int frames) {
    set_playing(false);
    const FrameSpan span = history_.frames();
    if (span.empty()) return;
    const uint64_t from = live_ ? span.last() : shown_;
    if (frames < 0)
        show_frame(from - std::min<uint64_t>(from, static_cast<uint64_t>(-frames)));
    else
        show_frame(from + static_cast<uint64_t>(frames));
}

void HistoryWindow::go_live() {
    set_playing(false);
    live_ = true;
    screens_->setCurrentIndex(0);
    live_area_->update();
    sync_slider(history_.frames());
}

// Play begins at the moment on show. From live it first moves to the oldest kept frame, which also
// clears live_; with nothing kept it returns before playing_ is set, so the button keeps its text.
void HistoryWindow::set_playing(bool playing) {
    if (playing && live_) {
        // Play from the oldest kept moment when there is nothing behind to play up to.
        const FrameSpan span = history_.frames();
        if (span.empty()) return;
        show_frame(span.first);
    }
    playing_ = playing;
    if (playing_) {
        // The frame's tick and the clock are taken together as the start of play. on_timer() works
        // out each later moment from this pair.
        history_.frame_tick(shown_, play_from_tick_);
        play_clock_.start();
    }
    play_button_->setText(playing_ ? tr("暂停") : tr("播放"));
}

// Works in one of three modes. Live repaints only when the change count has moved, play picks the
// frame that is due, and a paused moment is only replaced once it has left the ring. Each mode
// also keeps the slider in step with the moving ring or ends play.
void HistoryWindow::on_timer() {
    const FrameSpan span = history_.frames();
    if (live_) {
        const uint32_t count = live_layers_.change_count.load(std::memory_order_acquire);
        if (count != last_change_count_) {
            last_change_count_ = count;
            live_area_->update();
        }
        sync_slider(span);
        return;
    }
    if (playing_) {
        // The moment as many milliseconds on as have passed since play began.
        uint64_t frame = shown_;
        // Time is measured from the start of play and not added up per timer call, so a late call
        // skips frames instead of slowing play down. With a start tick of 5000 and 120 ms passed,
        // the frame for tick 5120 is wanted. The unsigned sum wraps at 32 bits: 0xFFFFFFF0 plus 32
        // gives 0x10.
        const uint32_t tick = play_from_tick_ + static_cast<uint32_t>(play_clock_.elapsed());
        if (history_.frame_at_tick(tick, frame) && frame != shown_) show_frame(frame);
        // Play ends in a pause on the newest frame; it does not turn into live mode.
        if (!span.empty() && shown_ >= span.last()) set_playing(false);
        return;
    }
    // The ring moves on while a moment is on show: it stays on show until it drops out.
    if (!span.empty() && shown_ < span.first) show_frame(span.first);
    sync_slider(span);
}

// The slider's value is an offset from the oldest kept frame: with 100 the oldest, value 40 shows
// frame 140. The guard is needed because sync_slider() changes range and value itself, which emits
// the same signal; without it a live refresh would count as a move by hand and leave live mode.
void HistoryWindow::on_slider_moved(int value) {
    if (moving_slider_) return;
    set_playing(false);
    const FrameSpan span = history_.frames();
    if (span.empty()) return;
    show_frame(span.first + static_cast<uint64_t>(std::max(value, 0)));
}

// With frames 100 to 250 kept the range is 0 to 150, and moment 140 sits at 40. As the oldest
// frames drop out, a paused moment keeps its frame number while its handle moves left. Live keeps
// the handle at the right end.
void HistoryWindow::sync_slider(const FrameSpan& span) {
    moving_slider_ = true;
    const int top = span.empty() ? 0 : static_cast<int>(span.last() - span.first);
    slider_->setRange(0, top);
    slider_->setValue(live_ || span.empty() ? top : static_cast<int>(shown_ - span.first));
    // A page (Page Up, Page Down, a click beside the handle) is a second of frames.
    if (!span.empty() && span.last() > span.first) {
        const double seconds =
            (history_.frame_time_us(span.last()) - history_.frame_time_us(span.first)) / 1e6;
        // 150 frames over 6 seconds give a page of 25. When both ends carry the same time the
        // division is avoided and 10 is used; the page is at least 1.
        const double per_second = seconds > 0 ? (span.last() - span.first) / seconds : 10.0;
        slider_->setPageStep(std::max(1, static_cast<int>(per_second + 0.5)));
    }
    moving_slider_ = false;
    sync_marks(span);
    time_label_->setText(time_text());
}

// The marks may be set in either order and moved at will. Nothing is checked here; the button for
// the marked span is enabled only once span_marked() accepts both.
void HistoryWindow::mark_start() {
    mark_first_ = shown_;
    sync_marks(history_.frames());
}

void HistoryWindow::mark_end() {
    mark_last_ = shown_;
    sync_marks(history_.frames());
}

// The answer can change without a new mark, because the ring moves: marks 120 and 180 count while
// frame 120 is kept and stop counting once the oldest frame is 121. Equal marks are accepted as a
// span of one frame.
bool HistoryWindow::span_marked() const {
    const FrameSpan span = history_.frames();
    return !span.empty() && mark_first_ != kNoMark && mark_last_ != kNoMark &&
           mark_first_ <= mark_last_ && mark_first_ >= span.first && mark_last_ <= span.last();
}

void HistoryWindow::sync_marks(const FrameSpan& span) {
    const auto value_of = [&](uint64_t mark) {
        // A mark outside the kept frames is only hidden on the slider; its member keeps the frame
        // number. The kNoMark tested here is the window's 64-bit one, the one returned is the
        // slider's own.
        if (mark == kNoMark || span.empty() || mark < span.first || mark > span.last())
            return MarkedSlider::kNoMark;
        return static_cast<int>(mark - span.first);
    };
    slider_->set_marks(value_of(mark_first_), value_of(mark_last_));
    if (save_span_button_ != nullptr) save_span_button_->setEnabled(span_marked());
}

QString HistoryWindow::time_text() const {
    const FrameSpan span = history_.frames();
    if (span.empty()) return tr("还没有历史");  // nothing kept yet
    const uint64_t frame = live_ ? span.last() : shown_;
    // Frame times are in microseconds: divided by 1000 for QDateTime, which takes milliseconds,
    // and by 1e6 below for seconds.
    const QDateTime when =
        QDateTime::fromMSecsSinceEpoch(history_.frame_time_us(frame) / 1000, Qt::LocalTime);
    const double kept =
        (history_.frame_time_us(span.last()) - history_.frame_time_us(span.first)) / 1e6;
    return tr("%1  第 %2 帧  (保留 %3 秒)%4")
        .arg(when.toString("yyyy-MM-dd hh:mm:ss.zzz"))
        .arg(frame)
        .arg(kept, 0, 'f', 1)
        .arg(live_ ? tr("  实时") : QString());
}

QImage HistoryWindow::picture() {
    LayerStore& store = live_ ? live_layers_ : history_.redraw_layers();
    return composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0));
}

bool HistoryWindow::save_picture_to(const QString& chosen, int filter_index) {
    const QString path = path_with_filter_extension(chosen, filter_index);
    const Outcome result = save_screen_image(path, picture());
    if (result.ok()) return true;
    show_message(save_failure_message(result));
    return false;
}

bool HistoryWindow::export_data_to(const QString& chosen, int filter_index) {
    const int filters = static_cast<int>(std::size(kExportFilterExtensions));
    std::string path = chosen.toStdString();
    // The index counts from 1, so index 1 takes extension 0. An index outside the list leaves the
    // path as it was chosen.
    if (filter_index >= 1 && filter_index <= filters)
        path = path_with_extension(path, kExportFilterExtensions[filter_index - 1]);
    const FrameSpan span = history_.frames();
    Outcome result;
    const uint64_t frame = live_ && !span.empty() ? span.last() : shown_;
    // The frame must be redrawn before its data is read. In live mode this draws the newest frame
    // into the redraw layers, whose page is hidden then, so the screen on show does not change.
    if (span.empty() || !history_.redraw(frame)) {
        result = Outcome::failure(tr("还没有波形").toStdString());  // no waveform kept
    } else {
        history_.redrawn_frame_data(frame, *frame_data_);
        result = write_frame_file(path, *frame_data_, context_);
    }
    if (result.ok()) return true;
    show_message(QString::fromStdString(export_failure_message("Export data", result)));
    return false;
}

bool HistoryWindow::save_capture_to(const QString& chosen, bool marked_span) {
    const std::string path = path_with_extension(chosen.toStdString(), "pcap");
    const FrameSpan span = history_.frames();
    if (span.empty()) {
        show_message(tr("还没有历史"));
        return false;
    }
    uint64_t first = span.first, last = span.last();
    if (marked_span) {
        // Checked again here, since the start of the span may have dropped out of the ring after
        // the button was enabled or while the file dialog was open.
        if (!span_marked()) {
            show_message(tr("请先在保留的时间内依次标记起点和终点"));
            return false;
        }
        first = mark_first_;
        last = mark_last_;
    }
    const Outcome written = history_.write_capture(first, last, path);
    if (written.ok()) return true;
    show_message(QString::fromStdString(written.reason()));
    return false;
}

void HistoryWindow::ask_save_picture() {
    // The main window's dialog and rules: it asks before replacing the file written, also
    // when the filter adds the extension.
    SaveFileDialog dialog(this);
    dialog.setWindowTitle(tr("保存图片"));
    if (dialog.exec() != QDialog::Accepted || dialog.chosen_path().isEmpty()) return;
    save_picture_to(dialog.chosen_path(), dialog.filter_index());
}

void HistoryWindow::ask_export_data() {
    int filter_index = 0;
    const QString chosen =
        ask_path(this, tr("导出数据"), export_filters(), export_extensions(), filter_index);
    if (!chosen.isEmpty()) export_data_to(chosen, filter_index);
}

// The dialog runs its own event loop, so the timer goes on and the ring can move before the path
// comes back. The filter index is not used, as there is one filter.
void HistoryWindow::ask_save_capture(bool marked_span) {
    int filter_index = 0;
    const QString chosen = ask_path(this, tr("保存捕获"), {QString::fromLatin1(kCaptureFilter)},
                                    {"pcap"}, filter_index);
    if (!chosen.isEmpty()) save_capture_to(chosen, marked_span);
}

void HistoryWindow::show_message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kMainDialogCaption), text,
                    QMessageBox::Ok, this);
    box.exec();
}

}  // namespace glintdeck
