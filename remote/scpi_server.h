#pragma once
// The SCPI raw-socket server: one thread of its own polling the listening socket and up
// to eight clients, each with a bounded input line and one reply at a time. A client that
// sends a line past the limit, stops reading its reply or goes away loses its own
// connection; the others, and the link and engine, never wait for it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/outcome.h"
#include "remote/listen_address.h"
#include "remote/remote_instrument.h"
#include "remote/scpi_session.h"

namespace glintdeck {

struct ServerLimits {
    size_t max_clients = 8;
    size_t max_line = 4096;  // bytes before the "\n" or "\r\n"
    // A reply that moves no byte for this long (the client stopped reading) ends the
    // connection.
    int stall_limit_ms = 10000;
    // The longest a command waits for the answer to a key the same client pressed.
    int key_wait_limit_ms = 2000;
    // A connection that completes no line for this long (silent, or trickling a line byte
    // by byte) is closed. Its waiting for a reply or a key does not count as idle.
    int idle_limit_ms = 60000;
};

// The listen backlog: the system's maximum (net.core.somaxconn), at least SOMAXCONN, so
// that a burst of connects is not dropped by the kernel before the server takes them.
int listen_backlog();

class ScpiServer {
  public:
    ScpiServer(RemoteInstrument& instrument, ScpiSettings settings, ServerLimits limits = {});
    ~ScpiServer();
    ScpiServer(const ScpiServer&) = delete;
    ScpiServer& operator=(const ScpiServer&) = delete;

    // Binds and listens; a failure's reason is the one line why it could not. An address
    // other than loopback is refused unless it was named (ListenAddress::host_named).
    Outcome open(const ListenAddress& address);
    // The port bound, once open (the free port chosen for port 0).
    uint16_t port() const { return port_; }

    void start();
    // Ends the thread and closes every connection; nothing when not running.
    void stop();

    // For tests and diagnostics.
    size_t clients() const { return clients_open_.load(std::memory_order_relaxed); }
    uint64_t connections_refused() const { return refused_.load(std::memory_order_relaxed); }
    uint64_t connections_dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // Connections closed for idling, or to make room for a newcomer.
    uint64_t connections_idle_closed() const {
        return idle_closed_.load(std::memory_order_relaxed);
    }

  private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Client {
        int fd = -1;
        std::vector<char> input;  // max_line + 2 bytes, allocated once per slot
        size_t input_used = 0;
        bool input_closed = false;  // the peer sent its last byte
        std::string reply;          // the pending reply; its capacity stays
        size_t reply_sent = 0;
        TimePoint last_progress{};
        TimePoint last_line{};  // the connect, or the last whole line read
        bool key_wait = false;  // its next line waits for the key it pressed
        bool accepted_since_poll = false;
        TimePoint key_wait_since{};
        std::unique_ptr<ScpiSession> session;
    };

    void run();
    void accept_clients();
    Client* slot_for_newcomer(TimePoint now);
    bool idle_too_long(const Client& client, TimePoint now) const;
    void read_client(Client& client);
    void serve(Client& client);
    void flush(Client& client);
    void send_reply(Client& client);
    void drop(Client& client);
    void close_client(Client& client);

    RemoteInstrument& instrument_;
    const ScpiSettings settings_;
    const ServerLimits limits_;
    int listen_fd_ = -1;
    int wake_fd_ = -1;  // an eventfd that stop() writes to end the poll
    uint16_t port_ = 0;
    std::vector<Client> clients_;       // server thread only (while it runs)
    std::atomic<bool> running_{false};  // release by start/stop, acquire by the thread
    std::thread thread_;
    std::atomic<size_t> clients_open_{0};
    std::atomic<uint64_t> refused_{0};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> idle_closed_{0};
};

}  // namespace glintdeck
