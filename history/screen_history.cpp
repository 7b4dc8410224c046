/*
 * Records the session's exchanges and rebuilds the screen as it stood after a kept one. The link
 * thread appends to the ring and signals each full batch; the follower then replays the new
 * exchanges through its own player and saves keyframes on the way. A redraw restores the nearest
 * earlier keyframe into another player and applies ring exchanges up to and including the wanted
 * frame. Ring and keyframes have separate locks, so the ring can overwrite an exchange between two
 * steps of a redraw, which then returns false.
 */
#include "history/screen_history.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "export/safe_file.h"
#include "history/capture_bytes.h"
#include "link/link_protocol.h"
#include "link/request_packet.h"
#include "link/thread_name.h"
#include "usb/capture_format.h"

namespace glintdeck {

namespace {

constexpr uint32_t kFollowPeriodMs = 100;
// Exchanges (about a second of them) the follower lets the ring gain before it catches up:
// keyframes come every kKeyframeInterval exchanges, so waking for each one would be work
// for nothing.
constexpr uint64_t kFollowBatch = 8;

// Whether tick `a` comes after `b` on the wrapping 32-bit tick count.
bool tick_after(uint32_t a, uint32_t b) {
    // The unsigned difference read as signed survives the wrap: a = 5 and b = 0xFFFFFFFB differ by
    // 10, so a is later. This holds while the two ticks lie less than 2^31 ms (about 24 days)
    // apart.
    return static_cast<int32_t>(a - b) > 0;
}

}  // namespace

// The floor of two keyframe slots is repeated wherever a slot index is computed, and those places
// must agree with this allocation. redraw_layers_ refers into redraw_player_, so that player must
// be declared before it and never be replaced.
ScreenHistory::ScreenHistory(const HistoryBudget& budget)
    : budget_(budget),
      ring_(budget.exchanges),
      keyframes_(make_untouched_array<EngineKeyframe>(std::max<uint32_t>(budget.keyframes, 2))),
      follower_(std::make_unique<HistoryPlayer>()),
      follow_buffer_(std::make_unique<Exchange>()),
      redraw_player_(std::make_unique<HistoryPlayer>()),
      redraw_buffer_(std::make_unique<Exchange>()),
      redraw_layers_(redraw_player_->layers()) {
    // Untouched but for its first page, every slot is unused until taken.
    for (uint32_t i = 0; i < std::max<uint32_t>(budget.keyframes, 2); ++i)
        keyframes_[i].exchange = EngineKeyframe::kNoExchange;
    // Keyframe 0: the start-up screen, before the first exchange.
    follower_->save(keyframes_[0]);
    // Counting keyframe 0 here is why catch_up skips exchange 0 when it takes keyframes.
    keyframes_taken_ = 1;
}

ScreenHistory::~ScreenHistory() {
    stop();
}

void ScreenHistory::take_exchange(const uint8_t* frame, int length, int32_t link_mode,
                                  uint32_t tick_ms) {
    ring_.append(frame, length, link_mode, tick_ms);
    // The append is already counted, so the signal follows the 8th, 16th and 24th exchange. Up to
    // seven newer ones wait for the follower, but a redraw reaches them anyway because it reads
    // the ring itself.
    if (ring_.end() % kFollowBatch != 0) return;
    batches_.fetch_add(1, std::memory_order_release);
    batches_.notify_all();
}

void ScreenHistory::catch_up() {
    const uint32_t slots = std::max<uint32_t>(budget_.keyframes, 2);
    const uint64_t end = ring_.end();
    while (follower_->next_exchange() < end) {
        const uint64_t next = follower_->next_exchange();
        if (!ring_.read(next, *follow_buffer_)) {
            // The ring moved on past the follower (it was starved of CPU for the ring's
            // whole span): start over at the oldest kept exchange. Frames from there on are
            // drawn as a fresh session would draw them.
            follower_->reset(std::max(ring_.first(), next + 1));
            // Tests the loop condition again, since the ring may have advanced so far that the new
            // start lies beyond the end read above.
            continue;
        }
        // Saved before the exchange is applied, so keyframe 64 holds the state after exchanges 0
        // to 63 and a redraw from it begins by applying 64.
        if (next % kKeyframeInterval == 0 && next != 0) {
            const MutexLock hold(keyframe_lock_);
            follower_->save(keyframes_[keyframes_taken_ % slots]);
            ++keyframes_taken_;
        }
        follower_->apply(*follow_buffer_);
        followed_.store(follower_->next_exchange(), std::memory_order_release);
    }
}

void ScreenHistory::start(Clock& clock) {
    // A second start is ignored while the thread exists; after stop() has joined it, start works
    // again. The thread keeps a reference to the clock, which must therefore outlive it.
    if (thread_.joinable()) return;
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this, &clock] { follow(clock); });
}

void ScreenHistory::follow(Clock& clock) {
    name_this_thread("gd-history");
    const bool can_wait = clock.waits_in_real_time();
    while (running_.load(std::memory_order_acquire)) {
        // Read before catching up: a batch completed meanwhile ends the wait at once.
        const uint32_t seen = batches_.load(std::memory_order_acquire);
        catch_up();
        if (can_wait) {
            batches_.wait(seen, std::memory_order_acquire);
        } else {
            clock.sleep_ms(kFollowPeriodMs);
        }
    }
}

void ScreenHistory::stop() {
    // Cleared before the count is raised, so a follower woken by the new count finds false and
    // leaves. In the opposite order it could loop once more, take the raised count as seen and
    // wait with nobody left to wake it, and the join would hang.
    running_.store(false, std::memory_order_release);
    batches_.fetch_add(1, std::memory_order_release);  // wakes a waiting follower
    batches_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// The newest keyframe at or before `frame` whose exchanges the ring still holds.
const EngineKeyframe* ScreenHistory::nearest_keyframe(uint64_t frame, uint64_t ring_first) const {
    const uint32_t slots = std::max<uint32_t>(budget_.keyframes, 2);
    const uint64_t oldest = keyframes_taken_ > slots ? keyframes_taken_ - slots : 0;
    // Walks from newest to oldest. Keyframes rise in exchange order, so the first one older than
    // the ring ends the search. With keyframes 32, 64 and 96 and a ring starting at 40, frame 70
    // gets 64, while frame 50 gets null.
    for (uint64_t i = keyframes_taken_; i-- > oldest;) {
        const EngineKeyframe& k = keyframes_[i % slots];
        if (k.exchange == EngineKeyframe::kNoExchange || k.exchange < ring_first) break;
        if (k.exchange <= frame) return &k;
    }
    return nullptr;
}

// The span is a snapshot: the ring may drop its first frames before the caller redraws them, so a
// redraw inside the span can still return false.
FrameSpan ScreenHistory::frames() const {
    const uint64_t ring_first = ring_.first();
    const uint64_t end = ring_.end();
    FrameSpan span{end, end};
    const MutexLock hold(keyframe_lock_);
    const uint32_t slots = std::max<uint32_t>(budget_.keyframes, 2);
    const uint64_t oldest = keyframes_taken_ > slots ? keyframes_taken_ - slots : 0;
    for (uint64_t i = oldest; i < keyframes_taken_; ++i) {
        const EngineKeyframe& k = keyframes_[i % slots];
        if (k.exchange != EngineKeyframe::kNoExchange && k.exchange >= ring_first) {
            // The follower may have saved this keyframe after end was read; the cap keeps first
            // from passing end.
            span.first = std::min(k.exchange, end);
            break;
        }
    }
    return span;
}

bool ScreenHistory::redraw(uint64_t frame) {
    const MutexLock one_at_a_time(redraw_lock_);
    return redraw_with(*redraw_player_, *redraw_buffer_, frame);
}

bool ScreenHistory::redraw_with(HistoryPlayer& player, Exchange& buffer, uint64_t frame) {
    const uint64_t ring_first = ring_.first();
    {
        const MutexLock hold(keyframe_lock_);
        const EngineKeyframe* start = nearest_keyframe(frame, ring_first);
        if (start == nullptr) return false;
        // Going on from where the last redraw stopped is cheaper when it lies in between.
        const uint64_t at = player.next_exchange();
        // With keyframe 64 and frame 70, a player at 68 goes on with 68, 69 and 70, and one at 71
        // already shows the frame and applies nothing. A player at 60 or 80 is restored to 64,
        // since an engine cannot run backwards.
        if (!(at > start->exchange && at <= frame + 1)) player.restore(*start);
    }
    while (player.next_exchange() <= frame) {
        // On failure the player stays at the last exchange it applied, and next_exchange() still
        // matches its state, so a later redraw can go on from it. Its layers do not show the
        // requested frame.
        if (!ring_.read(player.next_exchange(), buffer)) return false;
        player.apply(buffer);
    }
    return true;
}

bool ScreenHistory::redraw_into(HistoryPlayer& player, Exchange& buffer, uint64_t frame) {
    return redraw_with(player, buffer, frame);
}

bool ScreenHistory::redraw_aside(uint64_t frame, RgbSurface picture, StateRecord* state) {
    const MutexLock one_at_a_time(aside_lock_);
    if (!aside_player_) {
        aside_player_ = std::make_unique<HistoryPlayer>();
        aside_buffer_ = std::make_unique<Exchange>();
    }
    if (!redraw_with(*aside_player_, *aside_buffer_, frame)) return false;
    if (picture.pixels != nullptr)
        paint_picture(aside_player_->layers(), picture, ColourColumn::screen, 0);
    if (state != nullptr) *state = aside_player_->engine_data().state;
    return true;
}

void ScreenHistory::redrawn_frame_data(uint64_t frame, FrameSnapshot& out) {
    const MutexLock one_at_a_time(redraw_lock_);
    player_frame_data(*redraw_player_, frame, out);
}

// `frame` supplies only the number and the times; the data are those `player` drew last, so the
// caller redraws the same frame first. If the ring has dropped the frame by then, both times come
// out as 0.
void ScreenHistory::player_frame_data(HistoryPlayer& player, uint64_t frame, FrameSnapshot& out) {
    copy_frame_data(player.engine_data(), out);
    for (StateRecord& settings : out.stored_settings) settings = out.state;
    out.frame_number = frame + 1;
    uint32_t tick = 0;
    ring_.tick_of(frame, tick);
    out.tick_ms = tick;
    out.wall_time_us = frame_time_us(frame);
}

void ScreenHistory::redraw_start_up() {
    const MutexLock one_at_a_time(redraw_lock_);
    redraw_player_->reset(0);
}

bool ScreenHistory::frame_at_tick(uint32_t tick_ms, uint64_t& frame) const {
    const FrameSpan span = frames();
    if (span.empty()) return false;
    uint32_t tick = 0;
    if (!ring_.tick_of(span.first, tick) || tick_after(tick, tick_ms)) return false;
    // The last frame whose tick is not after tick_ms: ticks rise with the exchanges.
    uint64_t low = span.first, high = span.end;  // invariant: low qualifies, high does not
    // With ticks 100, 210, 320 and 430 for frames 0 to 3, tick 350 tries frame 2, which becomes
    // low, then frame 3, which becomes high, and gives frame 2. A tick later than the newest frame
    // gives the newest frame.
    while (high - low > 1) {
        const uint64_t mid = low + (high - low) / 2;
        if (!ring_.tick_of(mid, tick)) return false;
        if (tick_after(tick, tick_ms)) {
            high = mid;
        } else {
            low = mid;
        }
    }
    frame = low;
    return true;
}

void ScreenHistory::set_time_origin(int64_t wall_us, uint32_t tick_ms) {
    // The two stores are not one atomic step: a reader running between them would pair the new
    // time with the old tick.
    origin_wall_us_.store(wall_us, std::memory_order_relaxed);
    origin_tick_.store(tick_ms, std::memory_order_relaxed);
}

int64_t ScreenHistory::frame_time_us(uint64_t frame) const {
    uint32_t tick = 0;
    if (!ring_.tick_of(frame, tick)) return 0;
    // The signed difference also serves ticks before the origin and across the wrap: origin tick
    // 1000 and tick 1250 give 250000 microseconds after the origin time.
    const int32_t since = static_cast<int32_t>(tick - origin_tick_.load(std::memory_order_relaxed));
    return origin_wall_us_.load(std::memory_order_relaxed) + int64_t{since} * 1000;
}

Outcome ScreenHistory::write_capture(uint64_t first, uint64_t last, const std::string& path) const {
    CaptureBytes capture;
    auto exchange = std::make_unique<Exchange>();
    for (uint64_t index = first; index <= last; ++index) {
        if (!ring_.read(index, *exchange))
            return Outcome::failure(path + ": the history no longer holds that span");
        // A replay starts unsynchronised, and handle_response does not store a plain data frame in
        // that mode, so the first block would be lost. Only the scratch copy changes; the ring
        // keeps the frame as received.
        if (index == first && exchange->link_mode == kSynchronised &&
            exchange->frame[0] == kKindData)
            exchange->frame[0] = kKindSynchronising;
        capture.exchange(index == first ? kGreetCommand : kPollCommand, exchange->frame,
                         exchange->length, frame_time_us(index));
    }
    // Reached only when the whole span was gathered in memory, so a span the ring overtakes leaves
    // the file untouched.
    const Outcome written = write_file_safely(path, capture.bytes());
    if (!written.ok())
        return Outcome::failure(path + ": " + written.reason(), written.error_number());
    return {};
}

}  // namespace glintdeck
