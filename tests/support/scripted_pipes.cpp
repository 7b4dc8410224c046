/*
 * Plays back scripted results from two queues, one for writes and one for reads, and records each
 * call. A pipe call takes the front entry of its own queue, or the unscripted result when that
 * queue is empty, and then moves the shared clock by the entry's duration. The queues keep no
 * order between them: a read entry goes to the next read, whatever writes came before. One lock
 * guards scripts and records, and it is released before the clock moves.
 */
#include "tests/support/scripted_pipes.h"

#include <algorithm>
#include <cstring>

#include "link/link_protocol.h"
#include "link/wire_bytes.h"

namespace glintdeck::test {

void ScriptedPipes::on_write(int result, uint32_t duration_ms) {
    std::lock_guard<std::mutex> hold(lock_);
    write_script_.push_back({result, duration_ms, {}});
}

void ScriptedPipes::on_read(int result, uint32_t duration_ms, std::vector<uint8_t> data) {
    std::lock_guard<std::mutex> hold(lock_);
    read_script_.push_back({result, duration_ms, std::move(data)});
}

void ScriptedPipes::when_unscripted(int result, uint32_t duration_ms) {
    std::lock_guard<std::mutex> hold(lock_);
    unscripted_ = {result, duration_ms, {}};
}

void ScriptedPipes::serve_frame(const std::vector<uint8_t>& frame, uint32_t first_read_ms) {
    const size_t first = std::min<size_t>(frame.size(), kFramePiece);
    // With kAll the read reports the full length asked for even if the frame is shorter; only the
    // bytes that exist reach the buffer.
    on_read(kAll, first_read_ms, {frame.begin(), frame.begin() + first});
    // The length field is in bytes 2 and 3, so a shorter frame has none to read and gets this
    // single read.
    if (frame.size() < 4) return;
    const size_t rest = frame_rest_length(read_le16(frame.data() + 2));
    if (rest == 0) return;
    // A truncated frame still gets its second read, possibly with no data at all.
    const size_t end = std::min(frame.size(), first + rest);
    on_read(kAll, 0, {frame.begin() + first, frame.begin() + end});
}

// The caller must hold lock_, which is not recursive. The unscripted result is copied, not used
// up, so it serves any number of calls.
ScriptedResult ScriptedPipes::next(std::deque<ScriptedResult>& script) {
    if (script.empty()) return unscripted_;
    ScriptedResult r = std::move(script.front());
    script.pop_front();
    return r;
}

int ScriptedPipes::pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) {
    ScriptedResult r;
    {
        std::lock_guard<std::mutex> hold(lock_);
        writes_.push_back({pipe, length, timeout_ms, {buffer, buffer + std::max(length, 0)}});
        r = next(write_script_);
    }
    clock_.advance(r.duration_ms);
    return std::min(r.result, length);
}

int ScriptedPipes::pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) {
    ScriptedResult r;
    {
        std::lock_guard<std::mutex> hold(lock_);
        r = next(read_script_);
        // The bytes delivered depend on the scripted data and `length`, not on the scripted
        // result: a read that reports 0 can still fill the buffer.
        const size_t n = std::min<size_t>(r.data.size(), std::max(length, 0));
        if (n > 0) std::memcpy(buffer, r.data.data(), n);
        reads_.push_back({pipe, length, timeout_ms, {r.data.begin(), r.data.begin() + n}});
    }
    clock_.advance(r.duration_ms);
    return std::min(r.result, length);
}

std::vector<PipeCall> ScriptedPipes::writes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return writes_;
}

std::vector<PipeCall> ScriptedPipes::reads() const {
    std::lock_guard<std::mutex> hold(lock_);
    return reads_;
}

size_t ScriptedPipes::unused_writes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return write_script_.size();
}

size_t ScriptedPipes::unused_reads() const {
    std::lock_guard<std::mutex> hold(lock_);
    return read_script_.size();
}

void ScriptedPipes::discard_unused() {
    std::lock_guard<std::mutex> hold(lock_);
    write_script_.clear();
    read_script_.clear();
}

std::vector<uint8_t> build_frame(const FrameFields& f, std::span<const uint8_t> payload) {
    const int magic_at = frame_magic_offset(f.len);
    const size_t read_size = kFramePiece + frame_rest_length(f.len);
    // With len 120 the magic starts at 128 and ends at 132, past the 128 bytes the link reads, so
    // the frame grows to 132.
    std::vector<uint8_t> frame(std::max<size_t>(read_size, magic_at + 4), 0);
    frame[0] = f.kind;
    frame[1] = f.block;
    write_le16(&frame[2], f.len);
    write_le16(&frame[4], f.marker);
    write_le16(&frame[6], f.sequence);
    // Cutting the payload to len keeps it in front of the magic.
    std::copy_n(payload.begin(), std::min<size_t>(payload.size(), f.len), frame.begin() + 8);
    write_le32(&frame[magic_at], f.magic);
    return frame;
}

}  // namespace glintdeck::test
