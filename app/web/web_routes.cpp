// The HTTP side: the page and its assets (compiled in as Qt resources), the downloads,
// and /metrics.

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QUrlQuery>
#include <cstdlib>

#include "app/output/image_export.h"
#include "app/output/picture_scale.h"
#include "app/output/screen_picture.h"
#include "app/web/web_server.h"
#include "app/web/web_server_parts.h"
#include "app/wiring/session_watch.h"
#include "export/csv_export.h"
#include "export/measurement_log.h"
#include "export/sigrok_session.h"
#include "remote/scpi_server.h"
#include "watch/catch_folder.h"

namespace glintdeck {

namespace {

struct PathName {
    std::string_view path;
    WebPath kind;
};
// /ws is listed although it has no HTTP route. A route added in add_routes() needs an entry here
// as well, or web_path() reports it as unknown.
constexpr PathName kPaths[] = {
    {"/", WebPath::page},         {"/app.js", WebPath::script},   {"/style.css", WebPath::style},
    {"/icon.svg", WebPath::icon}, {"/metrics", WebPath::metrics}, {"/screen.png", WebPath::screen},
    {"/frame.csv", WebPath::csv}, {"/frame.sr", WebPath::sigrok}, {"/catch", WebPath::catches},
    {"/ws", WebPath::viewer},
};

// Puts the common headers on a response. asset(), download(), not_found() and unavailable() return
// through it, and a route that builds its own response must call it too.
QHttpServerResponse with_close(QHttpServerResponse response) {
    // One request per connection: the gate checks each connection's only head.
    response.addHeader("Connection", "close");
    response.addHeader("Cache-Control", "no-store");
    // Holds the browser to the declared type instead of letting it guess one from the bytes.
    response.addHeader("X-Content-Type-Options", "nosniff");
    return response;
}

QHttpServerResponse asset(const char* resource, const char* type) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return with_close(QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound));
    return with_close(QHttpServerResponse(type, file.readAll()));
}

// The name goes into the quoted header value unescaped, so it must hold no quote or line break.
// The callers build it from fixed text and numbers, and catch_file() adds only a name that matched
// its table.
QHttpServerResponse download(const char* type, QByteArray bytes, const QString& name) {
    QHttpServerResponse response(type, std::move(bytes));
    response.addHeader("Content-Disposition",
                       QString("attachment; filename=\"%1\"").arg(name).toUtf8());
    return with_close(std::move(response));
}

// For something that does not exist under that name; unavailable() is for what may be there at
// another time, such as a frame before the first is mirrored.
QHttpServerResponse not_found(const char* why) {
    return with_close(QHttpServerResponse("text/plain; charset=utf-8", QByteArray(why) + "\n",
                                          QHttpServerResponse::StatusCode::NotFound));
}

QHttpServerResponse unavailable(const char* why) {
    return with_close(QHttpServerResponse("text/plain; charset=utf-8", QByteArray(why) + "\n",
                                          QHttpServerResponse::StatusCode::ServiceUnavailable));
}

// The 22 measurement cells of the log (",v,v,..."): empty where the instrument shows none.
void parse_measurement_cells(const std::string& cells, MetricsReading& out) {
    // Each turn finds the comma before a cell, then the one after it, which the next turn finds
    // again. In ",1.5,,2" the cells are 1.5, an empty one that is skipped, and 2, which runs to
    // the end of the string; the fourth search finds nothing and returns.
    size_t start = 0;
    for (int i = 0; i < 2 * kMeasKindCount; ++i) {
        start = cells.find(',', start);
        if (start == std::string::npos) return;
        ++start;
        const size_t end = cells.find(',', start);
        const std::string cell = cells.substr(start, end - start);
        if (cell.empty()) continue;
        char* parsed_end = nullptr;
        const double value = std::strtod(cell.c_str(), &parsed_end);
        // Text that does not start with a number is skipped, rather than marked present with the 0
        // that strtod returns.
        if (parsed_end == cell.c_str()) continue;
        // The first half of the cells fills row 0 and the second half row 1: with 11 kinds, i = 13
        // is row 1, column 2.
        out.measurement[i / kMeasKindCount][i % kMeasKindCount] = value;
        out.present[i / kMeasKindCount][i % kMeasKindCount] = true;
    }
}

}  // namespace

// Compares the whole path, so "/app.js" matches and "/app.js?x=1" does not: a query must be cut
// off before the call.
WebPath web_path(std::string_view path) {
    for (const PathName& known : kPaths)
        if (known.path == path) return known.kind;
    return WebPath::unknown;
}

// Names the exceptions, so a new WebPath value needs the token until it is added here; unknown and
// viewer need it too.
bool path_needs_token(WebPath path) {
    return path != WebPath::metrics && path != WebPath::script && path != WebPath::style &&
           path != WebPath::icon;
}

// Gathers the numbers for both /metrics and the status line. Where there is no frame, history,
// SCPI server or watch, the fields keep the defaults of MetricsReading.
MetricsReading WebServer::read_metrics() {
    MetricsReading r;
    // The measurements go through the log's text form and back, so they are the figures the log
    // writes. frame_ is overwritten here, so its contents must not be relied on across a call.
    if (session_.export_hub()->latest_frame(frame_)) {
        std::string cells;
        append_measurement_cells(cells, frame_);
        parse_measurement_cells(cells, r);
        r.frames = frame_.frame_number;
    }
    r.link_mode = session_.current_link_mode();
    r.ms_without_answer = session_.ms_without_answer();
    const LinkCounters& link = session_.link_counters();
    r.exchanges = link.exchanges.load(std::memory_order_relaxed);
    r.keys_sent = link.keys_sent.load(std::memory_order_relaxed);
    const uint64_t syncs = link.synchronisations.load(std::memory_order_relaxed);
    // The first synchronisation is the normal start, so 3 of them count as 2 resyncs; the test
    // keeps 0 from wrapping around.
    r.resyncs = syncs > 0 ? syncs - 1 : 0;
    r.pictures = session_.layers().picture_count.load(std::memory_order_acquire);
    if (ScreenHistory* history = session_.history()) {
        r.history_on = true;
        const FrameSpan span = history->frames();
        if (!span.empty())
            r.history_kept_seconds = static_cast<double>(history->frame_time_us(span.last()) -
                                                         history->frame_time_us(span.first)) /
                                     1e6;
    }
    if (settings_.scpi != nullptr) {
        r.scpi_on = true;
        r.scpi_clients = settings_.scpi->clients();
    }
    r.web_viewers = viewers_.size();
    r.web_requests = requests_.size();
    r.web_viewers_dropped = viewers_dropped_;
    r.web_pictures_encoded = live_encoder_.pictures() + history_encoder_.pictures();
    r.web_encode_seconds = live_encoder_.encode_seconds() + history_encoder_.encode_seconds();
    r.web_picture_bytes = live_encoder_.bytes() + history_encoder_.bytes();
    r.log_frames_dropped = session_.export_hub()->frames_dropped();
    if (SessionWatch* watch = session_.watch()) {
        const WatchCounters counters = watch->monitor().counters();
        r.watch_on = true;
        r.watch_frames_tested = counters.frames_tested;
        r.watch_rule_failures = counters.frames_failed;
        r.watch_catches = counters.catches;
        r.watch_catches_incomplete = counters.catches_incomplete;
        r.watch_frames_missed = counters.frames_missed;
    }
    return r;
}

// A file of a written catch, by the catch's number and one of the fixed names of its
// folder; the path is the watch's own, never built from the request.
QHttpServerResponse WebServer::catch_file(unsigned number, const QString& file) {
    static const char* const kFiles[][2] = {{kCatchPicture, "image/png"},
                                            {kCatchFrame, "text/csv; charset=utf-8"},
                                            {kCatchSpan, "application/vnd.tcpdump.pcap"}};
    SessionWatch* watch = session_.watch();
    const char* type = nullptr;
    // Only an exact match with a fixed name sets the type, so `file` cannot lead out of the folder
    // it is joined to below.
    for (const auto& known : kFiles)
        if (file == known[0]) type = known[1];
    if (watch == nullptr || type == nullptr) return not_found("no such catch file");
    for (const CatchRecord& record : watch->monitor().catches()) {
        // The same condition as the `files` flag in send_status(); change both together, or the
        // page offers files that are refused here.
        if (record.number != number || !record.done || record.folder.empty() ||
            !record.problem.empty())
            continue;
        QFile read(QString::fromStdString(record.folder) + "/" + file);
        if (!read.open(QIODevice::ReadOnly)) break;
        // The number is padded to four digits: catch 7 gives catch-0007, while 12345 keeps its
        // five.
        return download(type, read.readAll(),
                        QString("catch-%1-%2").arg(number, 4, 10, QChar('0')).arg(file));
    }
    return not_found("no such catch file");
}

// The frame the request names (?frame=N, redrawn from the history), else the newest.
bool WebServer::latest_or_history_frame(const QHttpServerRequest& request, FrameSnapshot& out) {
    const QString asked = request.query().queryItemValue("frame");
    if (asked.isEmpty()) return session_.export_hub()->latest_frame(out);
    bool number = false;
    const qulonglong frame = asked.toULongLong(&number);
    // redraw_moment() must come first: it loads the frame into history_player_, which the next
    // line reads. Its success also proves that history() is not null.
    if (!number || redraw_moment(frame) == nullptr) return false;
    session_.history()->player_frame_data(*history_player_, frame, out);
    return true;
}

// The handlers share frame_, metrics_text_ and the history player with each other and with the
// timers' methods, which works because all of them run one after another on the event loop.
void WebServer::add_routes() {
    http_->route("/", [] { return asset(":/web/index.html", "text/html; charset=utf-8"); });
    http_->route("/app.js", [] { return asset(":/web/app.js", "text/javascript; charset=utf-8"); });
    http_->route("/style.css", [] { return asset(":/web/style.css", "text/css; charset=utf-8"); });
    http_->route("/icon.svg", [] { return asset(":/web/icon.svg", "image/svg+xml"); });
    http_->route("/metrics", [this] {
        write_metrics_text(read_metrics(), metrics_text_);
        // QByteArray copies the text, so the next scrape can reuse metrics_text_ without touching
        // this response.
        return with_close(QHttpServerResponse(
            kMetricsContentType,
            QByteArray(metrics_text_.data(), static_cast<qsizetype>(metrics_text_.size()))));
    });
    http_->route("/screen.png", [this](const QHttpServerRequest& request) {
        const int scale = std::clamp(request.query().queryItemValue("scale").toInt(),
                                     kMinExportScale, kMaxExportScale);
        const QString asked = request.query().queryItemValue("frame");
        // Without ?frame= the live layers are drawn. Otherwise the store belongs to
        // history_player_ and holds the moment only until the next redraw.
        LayerStore* store = &session_.layers();
        if (!asked.isEmpty()) {
            bool number = false;
            const qulonglong frame = asked.toULongLong(&number);
            store = number ? redraw_moment(frame) : nullptr;
            if (store == nullptr) return unavailable("that moment is no longer kept");
        }
        const QImage picture =
            composite_screen_picture(*store, ColourColumn::screen, qRgb(0, 0, 0));
        const auto bytes = encode_screen_image("png", scale_picture(picture, scale));
        if (!bytes) return unavailable("the picture could not be encoded");
        return download("image/png", *bytes, QString("glintdeck-screen-%1x.png").arg(scale));
    });
    http_->route("/catch", [this](const QHttpServerRequest& request) {
        return catch_file(request.query().queryItemValue("n").toUInt(),
                          request.query().queryItemValue("file"));
    });
    http_->route("/frame.csv", [this](const QHttpServerRequest& request) {
        if (!latest_or_history_frame(request, frame_)) return unavailable("no frame mirrored yet");
        const std::string csv = waveform_csv(frame_, session_.export_context());
        return download("text/csv; charset=utf-8",
                        QByteArray(csv.data(), static_cast<qsizetype>(csv.size())),
                        QString("glintdeck-frame-%1.csv").arg(frame_.frame_number));
    });
    http_->route("/frame.sr", [this](const QHttpServerRequest& request) {
        if (!latest_or_history_frame(request, frame_)) return unavailable("no frame mirrored yet");
        const SigrokSession session = sigrok_session(frame_);
        // Empty bytes mean that no session could be made; the reason goes to the browser as the
        // body.
        if (session.bytes.empty()) return unavailable(session.error.c_str());
        return download("application/zip",
                        QByteArray(reinterpret_cast<const char*>(session.bytes.data()),
                                   static_cast<qsizetype>(session.bytes.size())),
                        QString("glintdeck-frame-%1.sr").arg(frame_.frame_number));
    });
}

}  // namespace glintdeck
