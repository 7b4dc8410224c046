/*
 * Runs in a fixed order: make the control token if one is asked for, build the server into `out`,
 * open it, then report the address. An empty return covers both a started server and no --http at
 * all; only `out` tells them apart.
 */
#include "app/web/web_serving.h"

#include <cstdio>

#include "app/web/control_token.h"

namespace glintdeck {

std::string start_web_serving(InstrumentSession& session, const CommandLine& cl,
                              const ScpiServer* scpi, std::unique_ptr<WebServer>& out) {
    if (!cl.http) return {};
    WebSettings settings;
    settings.scpi = scpi;
    if (cl.http_control) {
        std::optional<std::string> token = make_control_token();
        if (!token) return "--http-control: the system's random source gave no token";
        settings.control_token = std::move(*token);
    }
    // Copied before `settings` is moved into the server; empty means no controls, which picks the
    // wording below.
    const std::string token = settings.control_token;
    out = std::make_unique<WebServer>(session, std::move(settings));
    // `out` is already set when opening fails, so a caller must go by the returned text.
    if (std::string bad = out->open(*cl.http); !bad.empty()) return "--http: " + bad;
    const std::string where = cl.http->host + ":" + std::to_string(out->port());
    if (!is_loopback_host(cl.http->host))
        std::fprintf(stderr,
                     "glintdeck: warning: serving the web page on %s: anyone who can reach it "
                     "can watch the screen%s\n",
                     where.c_str(), token.empty() ? "" : ", and press keys with the address below");
    std::fprintf(stderr, "glintdeck: web server listening on %s\n", where.c_str());
    if (!token.empty())
        std::fprintf(stderr, "glintdeck: controls at http://%s/?token=%s\n", where.c_str(),
                     token.c_str());
    return {};
}

}  // namespace glintdeck
