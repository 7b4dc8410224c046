#include "remote/scpi_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace glintdeck {

namespace {

constexpr int kPollPeriodMs = 100;  // how often stalled replies are looked at
constexpr int kKeyPollMs = 5;       // how often a client waiting for its key looks again

Outcome system_failure(const std::string& what) {
    const int error = errno;
    return Outcome::failure(what + ": " + std::strerror(error), error);
}

}  // namespace

int listen_backlog() {
    int backlog = SOMAXCONN;
    if (std::FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "re")) {
        int value = 0;
        if (std::fscanf(f, "%d", &value) == 1 && value > backlog) backlog = value;
        std::fclose(f);
    }
    return backlog;
}

ScpiServer::ScpiServer(RemoteInstrument& instrument, ScpiSettings settings, ServerLimits limits)
    : instrument_(instrument),
      settings_(std::move(settings)),
      limits_(limits),
      clients_(limits.max_clients) {
    // The two extra bytes hold "\r\n": with max_line 4096 the buffer is 4098, so a line of exactly
    // 4096 bytes fits with its ending.
    for (Client& c : clients_) c.input.resize(limits_.max_line + 2);
}

ScpiServer::~ScpiServer() {
    stop();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

Outcome ScpiServer::open(const ListenAddress& address) {
    if (!address.host_named && !is_loopback_host(address.host))
        return Outcome::failure("refusing to listen on " + address.host +
                                " without the address named explicitly (--listen ADDRESS:PORT)");
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(address.port);
    if (inet_pton(AF_INET, address.host.c_str(), &where.sin_addr) != 1)
        return Outcome::failure("not a numeric IPv4 address: " + address.host);
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) return system_failure("socket");
    const int on = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0)
        return system_failure("cannot listen on " + address.host + ":" +
                              std::to_string(address.port));
    if (::listen(listen_fd_, listen_backlog()) != 0) return system_failure("listen");
    socklen_t length = sizeof where;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&where), &length);
    port_ = ntohs(where.sin_port);
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd_ < 0) return system_failure("eventfd");
    return {};
}

void ScpiServer::start() {
    if (running_.load(std::memory_order_acquire) || listen_fd_ < 0) return;
    // Set before the thread exists, since run() tests the flag first and would return at once if
    // it were still false.
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this] { run(); });
}

void ScpiServer::stop() {
    if (!thread_.joinable()) return;
    // Cleared before the write, so that a thread woken by the eventfd finds it false. Without the
    // write the thread would notice only after the poll timeout or another event.
    running_.store(false, std::memory_order_release);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
    thread_.join();
    // Comes after the join, as the thread uses the slots without a lock. Calling close_client()
    // directly keeps these connections out of the dropped count.
    for (Client& c : clients_) close_client(c);
}

void ScpiServer::run() {
    std::vector<pollfd> fds(2 + clients_.size());
    while (running_.load(std::memory_order_acquire)) {
        bool waiting = false;
        fds[0] = {wake_fd_, POLLIN, 0};
        fds[1] = {listen_fd_, POLLIN, 0};
        for (size_t i = 0; i < clients_.size(); ++i) {
            const Client& c = clients_[i];
            // One reply at a time: while it is on its way, further lines wait in the
            // client's socket, not in our memory.
            // So do they while the client waits for its key.
            const short events = c.reply_sent < c.reply.size()  ? POLLOUT
                                 : c.input_closed || c.key_wait ? 0
                                                                : POLLIN;
            fds[2 + i] = {c.fd, events, 0};  // a negative fd is skipped by poll
            clients_[i].accepted_since_poll = false;
            if (c.fd >= 0 && c.key_wait) waiting = true;
        }
        if (::poll(fds.data(), fds.size(), waiting ? kKeyPollMs : kPollPeriodMs) < 0 &&
            errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) accept_clients();
        const TimePoint now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client& c = clients_[i];
            const short revents = fds[2 + i].revents;
            // A slot filled since the poll (perhaps with the number of the connection it
            // replaced) has no events of its own yet.
            if (c.fd < 0 || c.accepted_since_poll) continue;
            if (revents & (POLLERR | POLLNVAL)) {
                drop(c);
                continue;
            }
            if (revents & POLLOUT) flush(c);
            if (c.fd >= 0 && c.key_wait) serve(c);
            if (c.fd >= 0 && (revents & (POLLIN | POLLHUP))) read_client(c);
            if (c.fd >= 0 && c.reply_sent < c.reply.size() &&
                now - c.last_progress > std::chrono::milliseconds(limits_.stall_limit_ms))
                drop(c);
            if (c.fd >= 0 && idle_too_long(c, now)) {
                idle_closed_.fetch_add(1, std::memory_order_relaxed);
                drop(c);
            }
        }
    }
}

void ScpiServer::accept_clients() {
    while (true) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        const TimePoint now = std::chrono::steady_clock::now();
        Client* slot = slot_for_newcomer(now);
        if (slot == nullptr) {
            // Counted before the close, which the refused client may see at once.
            refused_.fetch_add(1, std::memory_order_relaxed);
            ::close(fd);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Client& c = *slot;
        c.fd = fd;
        c.accepted_since_poll = true;
        c.last_line = now;
        c.input_used = 0;
        c.input_closed = false;
        c.key_wait = false;
        c.reply.clear();
        c.reply_sent = 0;
        c.session = std::make_unique<ScpiSession>(instrument_, settings_);
        clients_open_.fetch_add(1, std::memory_order_relaxed);
    }
}

// A free slot, else the slot of the client that has completed no line for the longest
// (closed to make room), else none: every client is busy with a reply or a key.
ScpiServer::Client* ScpiServer::slot_for_newcomer(TimePoint now) {
    Client* longest_idle = nullptr;
    for (Client& c : clients_) {
        if (c.fd < 0) return &c;
        const bool busy = c.key_wait || c.reply_sent < c.reply.size();
        if (!busy && (longest_idle == nullptr || c.last_line < longest_idle->last_line))
            longest_idle = &c;
    }
    if (longest_idle == nullptr || longest_idle->last_line >= now) return nullptr;
    idle_closed_.fetch_add(1, std::memory_order_relaxed);
    drop(*longest_idle);
    return longest_idle;
}

bool ScpiServer::idle_too_long(const Client& c, TimePoint now) const {
    if (c.key_wait || c.reply_sent < c.reply.size()) return false;
    return now - c.last_line > std::chrono::milliseconds(limits_.idle_limit_ms);
}

void ScpiServer::read_client(Client& c) {
    const ssize_t n =
        ::recv(c.fd, c.input.data() + c.input_used, c.input.size() - c.input_used, MSG_DONTWAIT);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) drop(c);
        return;
    }
    if (n == 0) {
        // The end of input does not drop the client yet: serve() still answers the complete lines
        // in the buffer and drops it once no line end is left.
        c.input_closed = true;
    } else {
        c.input_used += static_cast<size_t>(n);
    }
    serve(c);
}

// Answers the complete lines in the input, one reply at a time.
void ScpiServer::serve(Client& c) {
    while (c.fd >= 0 && c.reply.empty()) {
        const auto begin = c.input.begin();
        const auto end = begin + static_cast<std::ptrdiff_t>(c.input_used);
        const auto newline = std::find(begin, end, '\n');
        if (newline == end) {
            // A full buffer without a line end holds a line past the limit.
            if (c.input_used == c.input.size() || c.input_closed) return drop(c);
            return;
        }
        size_t length = static_cast<size_t>(newline - begin);
        const size_t consumed = length + 1;
        if (length > 0 && c.input[length - 1] == '\r') --length;
        if (length > limits_.max_line) return drop(c);
        const TimePoint now = std::chrono::steady_clock::now();
        if (!c.key_wait) c.key_wait_since = now;
        // A key that is not answered in time (a stopped link) holds the client no longer.
        const bool may_wait =
            now - c.key_wait_since < std::chrono::milliseconds(limits_.key_wait_limit_ms);
        c.key_wait =
            !c.session->execute(std::string_view(c.input.data(), length), c.reply, may_wait);
        if (c.key_wait) return;
        std::memmove(c.input.data(), c.input.data() + consumed, c.input_used - consumed);
        c.input_used -= consumed;
        c.last_line = now;
        c.reply_sent = 0;
        c.last_progress = std::chrono::steady_clock::now();
        if (!c.reply.empty()) send_reply(c);
    }
}

// Sends until the reply is out or the socket is full. A reply left non-empty stops serve() and
// makes run() poll for POLLOUT, and reply_sent tells where to resume. MSG_NOSIGNAL makes a write
// to a closed peer fail with an error instead of raising SIGPIPE.
void ScpiServer::send_reply(Client& c) {
    while (c.reply_sent < c.reply.size()) {
        const ssize_t n = ::send(c.fd, c.reply.data() + c.reply_sent, c.reply.size() - c.reply_sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            return drop(c);  // gone mid-reply
        }
        c.reply_sent += static_cast<size_t>(n);
        c.last_progress = std::chrono::steady_clock::now();
    }
    c.reply.clear();
    c.reply_sent = 0;
}

void ScpiServer::flush(Client& c) {
    send_reply(c);
    if (c.fd >= 0 && c.reply.empty()) serve(c);  // lines that arrived behind the reply
}

// The test has to come before close_client(), which clears the fields it reads. An unfinished line
// left when the input ends counts as a drop.
void ScpiServer::drop(Client& c) {
    if (c.fd < 0) return;
    // A client whose input ended cleanly after its last reply is not counted as dropped.
    if (!(c.input_closed && c.input_used == 0 && c.reply.empty()))
        dropped_.fetch_add(1, std::memory_order_relaxed);
    close_client(c);
}

// An fd of -1 marks the slot free and makes a second call do nothing, so clients_open_ goes down
// once per connection. The input buffer keeps its size for the next client.
void ScpiServer::close_client(Client& c) {
    if (c.fd < 0) return;
    ::close(c.fd);
    c.fd = -1;
    c.session.reset();
    c.key_wait = false;
    c.reply.clear();
    c.reply_sent = 0;
    c.input_used = 0;
    clients_open_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace glintdeck
