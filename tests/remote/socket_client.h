/*
 * Opens a TCP connection to a loopback port and exchanges bytes with the server under test. Line
 * and byte reads share one buffer, so whatever arrives beyond the piece asked for stays for the
 * next call. The check for a closed connection bypasses that buffer and discards what it receives,
 * so wanted replies must be read before it.
 */
#pragma once
// A plain TCP client for the server tests, with timeouts on every read.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace glintdeck::test {

class SocketClient {
  public:
    explicit SocketClient(uint16_t port, int receive_buffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set before connecting, because the receive window is negotiated then.
        if (receive_buffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    }
    ~SocketClient() { close(); }
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Keeps the destructor from closing the same number again after an explicit close.
        fd_ = -1;
    }

    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            // The flag turns a write to a closed connection into an error return instead of a
            // signal that would end the test program. A send may take only part of the bytes,
            // hence the loop.
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // One line without its "\n"; nullopt on timeout or when the server closed.
    std::optional<std::string> read_line(int timeout_ms = 5000) {
        while (true) {
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            // The timeout applies to each wait for more bytes, not to the line as a whole.
            if (!receive(timeout_ms)) return std::nullopt;
        }
    }

    // Exactly `n` bytes; nullopt on timeout or close.
    std::optional<std::string> read_bytes(size_t n, int timeout_ms = 5000) {
        while (buffer_.size() < n) {
            if (!receive(timeout_ms)) return std::nullopt;
        }
        std::string bytes = buffer_.substr(0, n);
        buffer_.erase(0, n);
        return bytes;
    }

    // True when the server closes the connection within the time (what it sent meanwhile
    // is read and dropped).
    bool closed_by_server(int timeout_ms = 5000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Short waits of 50 ms let the loop check the deadline.
            if (::poll(&p, 1, 50) <= 0) continue;
            char chunk[65536];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            // An orderly end and a reset both count as closed.
            if (n <= 0) return true;
        }
        return false;
    }

  private:
    bool receive(int timeout_ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return false;
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    std::string buffer_;
};

}  // namespace glintdeck::test
