/*
 * Gives the status board a line for the SCPI server and one for each log file named on the command
 * line. Each source is a closure that builds its text when called, so the translation and the
 * client count are current, while the port and the path are fixed when the source is added.
 */
#include "app/serving/serving_status.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/wiring/command_line.h"
#include "app/wiring/status_board.h"
#include "remote/scpi_server.h"

namespace glintdeck {

namespace {

// The texts are the window's, in its context, translated when the strip asks.
void add_log_line(StatusBoard& board, const char* name, const std::string& path, const char* text,
                  const char* tooltip) {
    if (path.empty()) return;
    const QFileInfo file(QString::fromStdString(path));
    // The closure copies the file info but keeps `text` and `tooltip` as bare pointers, so callers
    // must pass strings that live as long as the source, such as literals. For /tmp/run.csv the
    // line shows run.csv and the tooltip the full path.
    board.add_source(name, [file, text, tooltip]() -> std::optional<StatusLine> {
        return StatusLine{QCoreApplication::translate("glintdeck::MainWindow", text)
                              .arg(file.fileName())
                              .toStdString(),
                          QCoreApplication::translate("glintdeck::MainWindow", tooltip)
                              .arg(file.absoluteFilePath())
                              .toStdString()};
    });
}

}  // namespace

void add_serving_status(StatusBoard& board, const CommandLine& cl, const ScpiServer* server) {
    if (server != nullptr) {
        const uint16_t port = server->port();
        // clients() is asked through the bare pointer on each call, so the server must outlive the
        // source. Port 5025 with two clients reads "SCPI :5025 (2)".
        board.add_source("scpi", [server, port]() -> std::optional<StatusLine> {
            const auto clients = static_cast<int>(server->clients());
            return StatusLine{
                QCoreApplication::translate("glintdeck::MainWindow", "SCPI :%1 (%2)")
                    .arg(port)
                    .arg(clients)
                    .toStdString(),
                QCoreApplication::translate("glintdeck::MainWindow",
                                            "SCPI 服务器在端口 %1 上监听（--listen），"
                                            "现有 %2 个客户端连接")
                    .arg(port)
                    .arg(clients)
                    .toStdString()};
        });
    }
    // The macro only marks the literal for the translation tools and yields it unchanged;
    // add_log_line looks it up, in the same context.
    add_log_line(board, "export_frames", cl.export_frames_path,
                 QT_TRANSLATE_NOOP("glintdeck::MainWindow", "帧 %1"),
                 QT_TRANSLATE_NOOP("glintdeck::MainWindow",
                                   "每个新波形写入 %1（--export-frames），结束程序时关闭"));
    add_log_line(
        board, "log_measurements", cl.log_measurements_path,
        QT_TRANSLATE_NOOP("glintdeck::MainWindow", "测量 %1"),
        QT_TRANSLATE_NOOP("glintdeck::MainWindow",
                          "每个新波形的测量值写入 %1（--log-measurements），结束程序时关闭"));
}

}  // namespace glintdeck
