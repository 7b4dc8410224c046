// The window's own lines in the status strip: the --record capture with its size, the
// measurement log the context menu runs, the watch's counters, and the time the history
// keeps.
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "app/window/main_window.h"
#include "app/window/status_strip.h"
#include "app/wiring/session_watch.h"

namespace glintdeck {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

// Each source is a callback that reads the current state whenever it is asked and returns nullopt
// when it has nothing to report. The callbacks hold `this`, so they must not be called after the
// window is gone.
void MainWindow::add_status_sources() {
    window_status_.add_source("recording", [this]() -> std::optional<StatusLine> {
        const QString path = QString::fromStdString(backend_.recording_path());
        if (path.isEmpty()) return std::nullopt;
        // QFileInfo caches what it reads; a new one per call gives the size the file has now.
        const QFileInfo file(path);
        const QString size = QLocale().formattedDataSize(file.size(), 1);
        // Tested after the path, so a capture that stopped with a problem still has a line, with
        // the size it reached.
        if (!backend_.recording_problem().empty())
            return StatusLine{
                utf8(tr("录制已停止")),
                utf8(tr("录制到 %1 已停止（%2）").arg(QDir::toNativeSeparators(path), size))};
        return StatusLine{utf8(tr("● 录制 %1 (%2)").arg(file.fileName(), size)),
                          utf8(tr("与仪器的通信正录制到 %1（--record），结束程序时关闭")
                                   .arg(QDir::toNativeSeparators(file.absoluteFilePath())))};
    });
    window_status_.add_source("measurement_log", [this]() -> std::optional<StatusLine> {
        // No export object and no running log both come out as an empty path.
        const QString path = data_export_ ? data_export_->measurement_log_path() : QString();
        if (path.isEmpty()) return std::nullopt;
        const QFileInfo file(path);
        return StatusLine{utf8(tr("测量记录 %1").arg(file.fileName())),
                          utf8(tr("每个新波形的测量值写入 %1；右键菜单“测量记录”停止")
                                   .arg(QDir::toNativeSeparators(file.absoluteFilePath())))};
    });
    window_status_.add_source("watch", [this]() -> std::optional<StatusLine> {
        SessionWatch* watch = backend_.watch();
        // A watch without rules (none given yet, here or over SCPI) tests nothing.
        if (watch == nullptr || watch->monitor().rules().empty()) return std::nullopt;
        // Taken once, so that label and tooltip agree. With 200 frames tested, 3 failed and 2
        // catches the label reads 3/200 and then 2; the tooltip names the tested frames first,
        // hence its other order of arguments.
        const WatchCounters c = watch->monitor().counters();
        return StatusLine{
            utf8(
                tr("监视 %1/%2，捕获 %3").arg(c.frames_failed).arg(c.frames_tested).arg(c.catches)),
            utf8(tr("监视规则：%1 帧中 %2 帧不合格，%3 次捕获；右键菜单“监视”打开详情")
                     .arg(c.frames_tested)
                     .arg(c.frames_failed)
                     .arg(c.catches))};
    });
    window_status_.add_source("history", [this]() -> std::optional<StatusLine> {
        ScreenHistory* history = backend_.history();
        if (history == nullptr) return std::nullopt;
        // The time kept runs from the first frame's stamp to the last one's, in microseconds:
        // 12,000,000 to 72,000,000 gives 60 s. A single frame gives 0, and an empty span is caught
        // before its ends are used.
        const FrameSpan span = history->frames();
        const double kept =
            span.empty()
                ? 0.0
                : (history->frame_time_us(span.last()) - history->frame_time_us(span.first)) / 1e6;
        // Zero decimals round to whole seconds, so 59.6 shows as 60.
        return StatusLine{utf8(tr("历史 %1 秒").arg(kept, 0, 'f', 0)),
                          utf8(tr("最近的屏幕保留在内存中（最多 %1）：Ctrl+H 打开历史窗口")
                                   .arg(QLocale().formattedDataSize(
                                       static_cast<qint64>(history->memory_bytes()), 0)))};
    });
}

}  // namespace glintdeck
