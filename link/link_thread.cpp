/*
 * Runs the link's state machine, on its own thread or step by step through link_step. Each step
 * hands the current state to next_state, which sends, reads or handles a response, sleeps where
 * needed and returns the state to store. The step then updates the time since the last valid
 * answer. The atomic pointer to the link mode also keeps the loop running.
 */
#include "link/link_protocol.h"
#include "link/thread_name.h"
#include "link/usb_link.h"

namespace glintdeck {

UsbLink::UsbLink(UsbPipes& pipes, Clock& clock, SharedInstrument& shared, KeyPosting& keys)
    : pipes_(pipes), clock_(clock), shared_(shared), keys_(keys) {}

UsbLink::~UsbLink() {
    stop();
}

void UsbLink::start(std::atomic<int32_t>* link_mode) {
    // Assigning to a std::thread that is still joinable would end the program, so an earlier
    // thread is joined first.
    stop();
    attach(link_mode);
    if (link_mode != nullptr) thread_ = std::thread([this] { run(); });
}

void UsbLink::stop() {
    link_mode_.store(nullptr, std::memory_order_release);
    // Cleared before the join, or the loop would not end. The thread may still use the mode it
    // loaded earlier, so the mode must live until the join returns.
    if (thread_.joinable()) thread_.join();
}

void UsbLink::attach(std::atomic<int32_t>* link_mode) {
    link_mode_.store(link_mode, std::memory_order_release);
}

void UsbLink::run() {
    name_this_thread("gd-link");
    // The pointer is the run flag: the loop ends after the state in progress when stop()
    // clears it.
    while (link_mode_.load(std::memory_order_acquire) != nullptr) link_step();
}

void UsbLink::link_step() {
    if (!answer_clock_started_) {
        answer_clock_started_ = true;
        last_answer_ms_ = clock_.tick_ms();
    }
    link_state_ = next_state(link_state_);
    const uint32_t now = clock_.tick_ms();
    if (link_state_ != kStateResponseReceived) {
        // Unsigned, so it holds across the tick's wrap: from 4294967196 to 200 is 300 ms.
        ms_without_answer_.store(now - last_answer_ms_, std::memory_order_relaxed);
    } else {
        last_answer_ms_ = now;
        ms_without_answer_.store(0, std::memory_order_relaxed);
    }
}

int UsbLink::next_state(int state) {
    switch (state) {
        case kStateGreet:
            return send_request(kGreetCommand);
        case kStatePoll:
            return send_request(kPollCommand);
        case kStateSent:
            return read_response_after_wait();
        case kStateResponseTimedOut:
        case kStateStaleResponse:
        case kStateBadResponse:
            // Even a missing or rejected answer lifts the mode from offline; only a received
            // response resets ms_without_answer_.
            raise_to_online();
            clock_.sleep_ms(kSleepAfterResponseMs);
            return kStateGreet;
        case kStateResponseReceived: {
            raise_to_online();
            const int next = handle_response();
            clock_.sleep_ms(kSleepAfterResponseMs);
            return next;
        }
        case kStateSendTimedOut:
            // The packet may still have reached the instrument: look for its answer.
            clock_.sleep_ms(kSleepAfterResponseMs);
            return read_response_after_wait();
        default:  // kStateNotAnswering and anything beyond it
            set_link_mode(kOffline);
            clock_.sleep_ms(kSleepOfflineMs);
            return kStateGreet;
    }
}

int UsbLink::read_response_after_wait() {
    raise_to_online();
    clock_.sleep_ms(kSleepBeforeReadMs);
    int size_limit = kRxLimit;
    return receive_response(size_limit);
}

int32_t UsbLink::link_mode_value() const {
    const std::atomic<int32_t>* mode = link_mode_.load(std::memory_order_acquire);
    return mode != nullptr ? mode->load(std::memory_order_relaxed) : kOffline;
}

void UsbLink::set_link_mode(int32_t value) {
    // Only this thread writes the mode; the window's timer reads it.
    std::atomic<int32_t>* mode = link_mode_.load(std::memory_order_acquire);
    if (mode != nullptr) mode->store(value, std::memory_order_release);
}

void UsbLink::raise_to_online() {
    // Raises from offline only, so a synchronised link is not lowered to online.
    if (link_mode_value() == kOffline) set_link_mode(kOnline);
}

}  // namespace glintdeck
