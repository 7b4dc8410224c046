#include "remote/scpi_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "export/export_file.h"
#include "export/folder_export.h"
#include "export/measurement_log.h"
#include "export/waveform_table.h"
#include "link/usb_link.h"
#include "remote/scpi_watch.h"

namespace glintdeck {

namespace {

// Indexed by WaveformSource, which starts at 1, so slot 0 only fills the gap.
constexpr std::string_view kSourceNames[] = {"", "CH1", "CH2", "MATH"};
// These have to equal the column names in the table from build_waveform_table(), or find_column()
// returns null.
constexpr const char* kColumnNames[] = {"", "ch1_V", "ch2_V", "math_V"};

void append_double(std::string& out, double value) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.10g", value);
    out.append(text, static_cast<size_t>(n));
}

void append_int(std::string& out, long long value) {
    char text[24];
    const int n = std::snprintf(text, sizeof text, "%lld", value);
    out.append(text, static_cast<size_t>(n));
}

const DataColumn* find_column(const WaveformTable& table, WaveformSource source) {
    for (const DataColumn& column : table.live.volts) {
        if (column.name == kColumnNames[static_cast<int>(source)]) return &column;
    }
    return nullptr;
}

// The measurement cell of `kind` on `channel` among the 22 cells (each after a comma) that
// the measurement log writes for a frame: the same numbers as the log.
std::string_view measurement_cell(std::string_view cells, int channel, MeasKind kind) {
    // Channel 2 starts kMeasKindCount cells in. Each pass of the loop steps over one comma: in
    // ",5,7,9" index 1 moves start to 1 and then to 3, and the cell is "7".
    const int index = (channel - 1) * kMeasKindCount + kind_code(kind) - 1;
    size_t start = 0;
    for (int i = 0; i <= index; ++i) {
        start = cells.find(',', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    const size_t end = cells.find(',', start);
    return cells.substr(start, end == std::string_view::npos ? end : end - start);
}

}  // namespace

void append_definite_block(std::string& out, std::string_view bytes) {
    char length[16];
    const int digits = std::snprintf(length, sizeof length, "%08zu", bytes.size());
    out.push_back('#');
    out.push_back(static_cast<char>('0' + digits));
    out.append(length, static_cast<size_t>(digits));
    out.append(bytes);
}

ScpiSession::ScpiSession(RemoteInstrument& instrument, const ScpiSettings& settings)
    : instrument_(instrument), settings_(settings), frame_(std::make_unique<FrameSnapshot>()) {}

bool ScpiSession::execute(std::string_view line, std::string& reply, bool may_wait) {
    if (!line_.active) {
        line_ = {};
        line_.active = true;
        pending_.clear();
    }
    if (!run_units(line, may_wait)) return false;
    line_.active = false;
    if (line_.answers == 0) return true;
    pending_.push_back('\n');
    if (reply.empty()) {
        reply.swap(pending_);
    } else {
        reply.append(pending_);
    }
    pending_.clear();
    return true;
}

// The program units from line_.offset on; false while one waits for a key or a path.
bool ScpiSession::run_units(std::string_view line, bool may_wait) {
    while (true) {
        if (plan_busy()) return false;
        std::string_view rest = line.substr(std::min(line_.offset, line.size()));
        std::string_view unit;
        if (!next_program_unit(rest, unit)) return true;
        if (run_watch_unit(unit)) {
            line_.offset = line.size() - rest.size();
            continue;
        }
        HeaderPath path = line_.path;
        const ScpiCommand command = parse_scpi_unit(unit, path);
        if (may_wait && command.header != ScpiHeader::key && key_pending()) return false;
        key_ticket_ = command.header == ScpiHeader::key ? key_ticket_ : 0;
        line_.path = path;
        line_.offset = line.size() - rest.size();
        if (command.error != ScpiError::none) {
            // The rest of the line is not read: the parser lost its place in it.
            push_error(command.error);
            return true;
        }
        const size_t before = pending_.size();
        if (line_.answers > 0) pending_.push_back(';');
        run(command, pending_);
        if (pending_.size() > before + (line_.answers > 0 ? 1 : 0)) {
            ++line_.answers;
        } else {
            pending_.resize(before);
        }
    }
}

// The watch commands have a parser of their own: a unit that is one of them answers like
// any other, its reply joined to the line's.
bool ScpiSession::run_watch_unit(std::string_view unit) {
    const size_t before = pending_.size();
    if (line_.answers > 0) pending_.push_back(';');
    const size_t start = pending_.size();
    ScpiError watch_error = ScpiError::none;
    if (!execute_watch_line(unit, instrument_.watch(), pending_, watch_error)) {
        pending_.resize(before);
        return false;
    }
    // An answer may be empty (no rules): it still is one.
    const bool answered = pending_.size() > start;
    if (answered && pending_.back() == '\n') pending_.pop_back();
    if (answered) {
        ++line_.answers;
    } else {
        pending_.resize(before);
    }
    if (watch_error != ScpiError::none) push_error(watch_error);
    return true;
}

void ScpiSession::push_error(ScpiError error, std::string_view detail) {
    // When the ring is full, its newest entry is overwritten with queue_overflow and the older
    // ones stay. Further errors rewrite that same entry.
    if (error_count_ == kErrorQueueLength) {
        errors_[(error_first_ + kErrorQueueLength - 1) % kErrorQueueLength] = {
            ScpiError::queue_overflow, {}};
        return;
    }
    QueuedError& entry = errors_[(error_first_ + error_count_++) % kErrorQueueLength];
    entry.error = error;
    // A longer detail is cut so that the terminating zero fits; next_error() reads up to that
    // zero.
    const size_t n = std::min(detail.size(), entry.detail.size() - 1);
    if (n != 0) std::memcpy(entry.detail.data(), detail.data(), n);
    entry.detail[n] = '\0';
}

void ScpiSession::run(const ScpiCommand& c, std::string& reply) {
    switch (c.header) {
        case ScpiHeader::none:
        case ScpiHeader::wait:
            return;
        case ScpiHeader::identify:
            return identify(reply);
        case ScpiHeader::operation_complete:
            if (c.query) reply.push_back('1');
            return;
        case ScpiHeader::clear_status:
            error_count_ = 0;
            return;
        case ScpiHeader::reset:
            source_ = WaveformSource::ch1;
            format_ = WaveformFormat::ascii;
            return;
        case ScpiHeader::system_error:
            return next_error(reply);
        case ScpiHeader::system_link:
            return link(reply);
        case ScpiHeader::key:
            return key(c.key_code);
        case ScpiHeader::display_data:
            return display_data(c.image, c.palette, reply);
        case ScpiHeader::waveform_source:
            if (!c.query) {
                source_ = c.source;
                return;
            }
            reply.append(kSourceNames[static_cast<int>(source_)]);
            return;
        case ScpiHeader::waveform_format:
            if (!c.query) {
                format_ = c.format;
                return;
            }
            reply.append(format_ == WaveformFormat::byte ? "BYTE" : "ASC");
            return;
        case ScpiHeader::waveform_points:
        case ScpiHeader::waveform_points_mode:
            return waveform_points(c, reply);
        case ScpiHeader::waveform_preamble:
            return waveform_preamble(reply);
        case ScpiHeader::waveform_data:
            return waveform_data(reply);
        case ScpiHeader::measure:
            return measure(c.kind, c.source, reply);
        case ScpiHeader::export_file:
            return export_file(c.path, c.overwrite);
        case ScpiHeader::setting:
        case ScpiHeader::channel_label:
        case ScpiHeader::channel_units:
        case ScpiHeader::timebase_reference:
        case ScpiHeader::acquire_mode:
        case ScpiHeader::run_state:
        case ScpiHeader::operation_condition:
            return setting(c, reply);
        case ScpiHeader::action:
            return action(c);
        case ScpiHeader::channel_setup:
            return channel_setup(c.channel, reply);
        case ScpiHeader::timebase_setup:
            return timebase_setup(reply);
        case ScpiHeader::system_setup:
            return system_setup(c, reply);
        case ScpiHeader::system_preset:
            // The instrument has no default-setup key.
            return push_error(ScpiError::settings_conflict, "no default setup key");
        case ScpiHeader::system_fault:
            if (!instrument_.make_fault(c.fault))
                push_error(ScpiError::settings_conflict, "faults need --demo");
            return;
        case ScpiHeader::marker_mode:
        case ScpiHeader::marker_x1:
        case ScpiHeader::marker_x2:
        case ScpiHeader::marker_y1:
        case ScpiHeader::marker_y2:
        case ScpiHeader::marker_x_delta:
        case ScpiHeader::marker_y_delta:
        case ScpiHeader::marker_x1y1_source:
        case ScpiHeader::marker_x2y2_source:
            return marker(c, reply);
    }
}

void ScpiSession::identify(std::string& reply) const {
    // The KR-730 reports no serial number over its link.
    reply.append("glintdeck,KR-730,0,").append(settings_.version);
}

void ScpiSession::next_error(std::string& reply) {
    if (error_count_ == 0) {
        reply.append("+0,\"No error\"");
        return;
    }
    const QueuedError& e = errors_[error_first_];
    error_first_ = (error_first_ + 1) % kErrorQueueLength;
    --error_count_;
    append_int(reply, static_cast<int>(e.error));
    reply.append(",\"").append(scpi_error_text(e.error));
    if (e.detail[0] != '\0') reply.append(";").append(e.detail.data());
    reply.push_back('"');
}

void ScpiSession::link(std::string& reply) const {
    const int32_t mode = instrument_.link_mode();
    if (link_stalled(mode, instrument_.ms_without_answer())) {
        reply.append("STALL");
        return;
    }
    reply.append(mode == kSynchronised ? "SYNC" : mode == kOnline ? "ONLINE" : "OFFLINE");
}

// A ticket of 0 stands for no key. A finished ticket is cleared here, so the instrument is not
// asked about it again.
bool ScpiSession::key_pending() {
    if (key_ticket_ != 0 && instrument_.key_done(key_ticket_)) key_ticket_ = 0;
    return key_ticket_ != 0;
}

void ScpiSession::key(uint8_t code) {
    uint64_t ticket = 0;
    switch (instrument_.press_key(code, ticket)) {
        case KeyPressResult::queued:
            // A second key replaces the first ticket, so the next command waits for the latest
            // one. A press that fails leaves the earlier ticket in place.
            key_ticket_ = ticket;
            return;
        case KeyPressResult::offline:
            return push_error(ScpiError::hardware_missing, "instrument offline");
        case KeyPressResult::full:
            return push_error(ScpiError::execution_error, "key queue full");
    }
}

// On false the error is already queued, so callers just return.
bool ScpiSession::take_frame() {
    if (instrument_.latest_frame(*frame_)) return true;
    push_error(ScpiError::data_stale, "no waveform mirrored yet");
    return false;
}

void ScpiSession::display_data(ImageFormat format, ImagePalette palette, std::string& reply) {
    const bool encoded = palette == ImagePalette::grey
                             ? instrument_.grey_screen_image(format, scratch_)
                             : instrument_.screen_image(format, scratch_);
    if (!encoded) return push_error(ScpiError::execution_error, "image encoder failed");
    append_definite_block(reply, scratch_);
}

void ScpiSession::waveform_preamble(std::string& reply) {
    if (source_ == WaveformSource::math)
        return push_error(ScpiError::settings_conflict, "no preamble for MATH");
    if (!take_frame()) return;
    const auto p = glintdeck::waveform_preamble(*frame_, static_cast<int>(source_));
    if (!p) return push_error(ScpiError::settings_conflict, "scale unknown");
    // format, type, points, count, x increment, x origin, x reference, y increment,
    // y origin, y reference: volts = (value - y reference) * y increment + y origin. The
    // instrument's sample values grow downwards, so the y increment is negative.
    reply.append(format_ == WaveformFormat::byte ? "0" : "4").append(",0,");
    append_int(reply, p->points);
    reply.append(",1,");
    append_double(reply, p->x_increment);
    reply.push_back(',');
    append_double(reply, p->x_origin);
    reply.append(",0,");
    append_double(reply, -p->y_increment);
    reply.append(",0,");
    append_int(reply, p->y_reference);
}

void ScpiSession::waveform_data(std::string& reply) {
    if (format_ == WaveformFormat::byte && source_ == WaveformSource::math)
        return push_error(ScpiError::settings_conflict, "MATH has no raw samples");
    if (!take_frame()) return;
    const StateRecord& s = frame_->state;
    if (source_ != WaveformSource::math &&
        (source_ == WaveformSource::ch1 ? s.ch1_on : s.ch2_on) == 0)
        return push_error(ScpiError::settings_conflict, "channel off");
    if (format_ == WaveformFormat::byte) {
        const uint8_t* row =
            source_ == WaveformSource::ch1 ? frame_->ch1_samples : frame_->ch2_samples;
        scratch_.resize(kExportedColumns);
        for (int k = 0; k < kExportedColumns; ++k)
            scratch_[static_cast<size_t>(k)] = static_cast<char>(row[column_of_row(k)]);
        append_definite_block(reply, scratch_);
        return;
    }
    const WaveformTable table = build_waveform_table(*frame_);
    const DataColumn* column = find_column(table, source_);
    if (column == nullptr) return push_error(ScpiError::settings_conflict, "MATH trace off");
    // As the family sends it: a definite-length block holding the comma-separated volts.
    scratch_.clear();
    for (int k = 0; k < kExportedColumns; ++k) {
        if (k != 0) scratch_.push_back(',');
        if (column->has(k)) {
            append_fixed(scratch_, column->counts[k], column->exponent);
        } else {
            scratch_.append(kScpiNotANumber);
        }
    }
    append_definite_block(reply, scratch_);
}

void ScpiSession::measure(MeasKind kind, WaveformSource source, std::string& reply) {
    if (!take_frame()) return;
    scratch_.clear();
    append_measurement_cells(scratch_, *frame_);
    const std::string_view cell = measurement_cell(scratch_, static_cast<int>(source), kind);
    reply.append(cell.empty() ? kScpiNotANumber : cell);
}

void ScpiSession::export_file(std::string_view path, bool overwrite) {
    if (!settings_.allow_files || settings_.files_folder.empty())
        return push_error(ScpiError::command_protected, "start with --listen-allow-files DIR");
    if (const std::string problem = folder_name_problem(path); !problem.empty())
        return push_error(ScpiError::file_name_error, problem);
    if (!take_frame()) return;
    const Outcome r = write_frame_in_folder(settings_.files_folder, path,
                                            overwrite ? ExistingFile::replace : ExistingFile::keep,
                                            *frame_, instrument_.export_context());
    if (!r.ok())
        push_error(r.error_number() != 0 ? ScpiError::execution_error : ScpiError::file_name_error,
                   r.reason());
}

}  // namespace glintdeck
