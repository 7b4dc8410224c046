/*
 * Keeps named callbacks in a vector and, when lines() is called, runs them in the order they were
 * first added.
 */
#include "app/wiring/status_board.h"

#include <algorithm>

namespace glintdeck {

void StatusBoard::add_source(const std::string& name, Source source) {
    for (auto& [n, s] : sources_)
        if (n == name) {
            // Replaced in place, so the source keeps its position.
            s = std::move(source);
            return;
        }
    sources_.emplace_back(name, std::move(source));
}

void StatusBoard::remove_source(const std::string& name) {
    std::erase_if(sources_, [&](const auto& entry) { return entry.first == name; });
}

std::vector<std::pair<std::string, StatusLine>> StatusBoard::lines() const {
    std::vector<std::pair<std::string, StatusLine>> out;
    // An empty source is passed over, since calling it would throw std::bad_function_call.
    for (const auto& [name, source] : sources_)
        if (source)
            if (std::optional<StatusLine> line = source()) out.emplace_back(name, std::move(*line));
    return out;
}

}  // namespace glintdeck
