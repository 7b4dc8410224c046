#include "watch/catch_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "display/compositor.h"
#include "export/export_file.h"
#include "history/screen_history.h"
#include "watch/screen_png.h"
#include "watch/span_capture.h"

namespace glintdeck {

namespace {

std::string with_reason(const std::string& what, int error_number) {
    return what + ": " + std::strerror(error_number);
}

std::string write_picture(ScreenHistory& history, uint64_t frame, const std::string& path) {
    auto pixels = std::make_unique<uint32_t[]>(kScreenWidth * kScreenHeight);
    if (!history.redraw_aside(frame, RgbSurface{pixels.get(), kScreenWidth}, nullptr))
        return path + ": the history no longer holds the frame";
    const std::vector<uint8_t> png = encode_screen_png(pixels.get(), kScreenWidth, kScreenHeight);
    if (png.empty()) return path + ": the picture could not be encoded";
    const FileWriteResult result = write_file_safely(path, png);
    return result.ok() ? std::string() : path + ": " + result.reason();
}

void remove_partial(const std::string& partial) {
    for (const char* name : {kCatchPicture, kCatchFrame, kCatchSpan})
        ::unlink((partial + "/" + name).c_str());
    ::rmdir(partial.c_str());
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string write_parts(const std::string& partial, const CatchContent& content,
                        const ExportContext& context) {
    const ExportResult frame =
        write_frame_file(partial + "/" + kCatchFrame, *content.frame, context);
    if (!frame.ok()) return partial + "/" + kCatchFrame + ": " + frame.detail;
    if (content.history == nullptr) return "no history is kept, so there is no screen or span";
    std::string problem =
        write_picture(*content.history, content.history_frame, partial + "/" + kCatchPicture);
    if (problem.empty())
        problem = write_span_capture(*content.history, content.span_first, content.span_last,
                                     partial + "/" + kCatchSpan);
    return problem;
}

}  // namespace

std::string catch_folder_name(unsigned number) {
    char name[32];
    std::snprintf(name, sizeof name, "catch-%04u", number);
    return name;
}

std::string write_catch_folder(const std::string& folder, unsigned number,
                               const CatchContent& content, const ExportContext& context) {
    const std::string name = catch_folder_name(number);
    const std::string final_path = folder + "/" + name;
    const std::string partial = folder + "/." + name + ".partial";
    remove_partial(partial);  // left by a run that was killed mid-write
    if (::mkdir(partial.c_str(), 0777) != 0) return with_reason(partial, errno);
    std::string problem = write_parts(partial, content, context);
    if (problem.empty() && ::rename(partial.c_str(), final_path.c_str()) != 0)
        problem = with_reason(final_path, errno);
    if (!problem.empty()) {
        remove_partial(partial);
        return problem;
    }
    sync_folder(folder);
    return {};
}

}  // namespace glintdeck
