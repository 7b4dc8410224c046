#pragma once
// What runs beside the mirror, for the window's status strip: each part of the program that
// runs something the user should know of (a recording, a log, a server, a watch) adds a
// source here, and the window asks every source once a second, on its own thread, for the
// line to show now. A source reads what it reports from atomics or from the window
// thread's own state; it is never called on the refresh or request paths.
//
// A feature feeds the strip so:
//     board.add_source("web", [&server] () -> std::optional<StatusLine> {
//         const size_t n = server.clients();
//         if (n == 0) return std::nullopt;  // nothing shown
//         return StatusLine{tr_utf8("网页：%1 个客户端", n), tr_utf8("...")};
//     });
// Texts are UTF-8 in the window's language (the source translates them when asked).

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glintdeck {

struct StatusLine {
    std::string text;     // short: a few words
    std::string tooltip;  // what it is, and where to stop or find it
    bool operator==(const StatusLine&) const = default;
};

class StatusBoard {
  public:
    using Source = std::function<std::optional<StatusLine>()>;

    // A source under `name`, which replaces one of the same name; the strip shows the
    // lines in the order the sources were first added.
    void add_source(const std::string& name, Source source);
    void remove_source(const std::string& name);
    // Every source asked now; the names and lines of those that have one.
    std::vector<std::pair<std::string, StatusLine>> lines() const;

  private:
    std::vector<std::pair<std::string, Source>> sources_;
};

}  // namespace glintdeck
