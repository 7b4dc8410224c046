/*
 * Gathers the failing frame and its history into the files of one catch and publishes them with a
 * single rename. write_catch_folder clears a stale partial folder, lets write_parts fill a fresh
 * one, renames it and then syncs the parent folder. The parts are written one after the other and
 * the first failure ends the work; once the partial folder has been made, a failure also removes
 * it.
 */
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

Outcome with_reason(const std::string& what, int error_number) {
    return Outcome::failure(what + ": " + std::strerror(error_number), error_number);
}

// Paints the frame into a buffer of its own, so no window is involved. The null argument declines
// the settings that write_span_capture collects from the same call.
Outcome write_picture(ScreenHistory& history, uint64_t frame, const std::string& path) {
    auto pixels = std::make_unique<uint32_t[]>(kScreenWidth * kScreenHeight);
    if (!history.redraw_aside(frame, RgbSurface{pixels.get(), kScreenWidth}, nullptr))
        return Outcome::failure(path + ": the history no longer holds the frame");
    const std::vector<uint8_t> png = encode_screen_png(pixels.get(), kScreenWidth, kScreenHeight);
    if (png.empty()) return Outcome::failure(path + ": the picture could not be encoded");
    const Outcome written = write_file_safely(path, png);
    if (written.ok()) return {};
    return Outcome::failure(path + ": " + written.reason(), written.error_number());
}

// rmdir removes only an empty folder, so the three known names go first. Errors are ignored
// because some or all of them may not exist; a foreign file inside would keep the folder, and the
// next mkdir would then fail with EEXIST.
void remove_partial(const std::string& partial) {
    for (const char* name : {kCatchPicture, kCatchFrame, kCatchSpan})
        ::unlink((partial + "/" + name).c_str());
    ::rmdir(partial.c_str());
}

// A rename is an entry in the parent folder, so it takes an fsync of that folder to make it last
// through a power cut. Nothing is reported on failure, since the catch is already in place by
// then.
void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// content.frame must not be null. A null history is reported only after the frame file is written,
// and the caller then removes that file with the partial folder.
Outcome write_parts(const std::string& partial, const CatchContent& content,
                    const ExportContext& context) {
    const Outcome frame = write_frame_file(partial + "/" + kCatchFrame, *content.frame, context);
    if (!frame.ok())
        return Outcome::failure(partial + "/" + kCatchFrame + ": " + frame.reason(),
                                frame.error_number());
    if (content.history == nullptr)
        return Outcome::failure("no history is kept, so there is no screen or span");
    const Outcome picture =
        write_picture(*content.history, content.history_frame, partial + "/" + kCatchPicture);
    if (!picture.ok()) return picture;
    return write_span_capture(*content.history, content.span_first, content.span_last,
                              partial + "/" + kCatchSpan);
}

}  // namespace

std::string catch_folder_name(unsigned number) {
    char name[32];
    // Four digits are a minimum: 7 gives "catch-0007" and 12345 gives "catch-12345".
    std::snprintf(name, sizeof name, "catch-%04u", number);
    return name;
}

Outcome write_catch_folder(const std::string& folder, unsigned number, const CatchContent& content,
                           const ExportContext& context) {
    const std::string name = catch_folder_name(number);
    const std::string final_path = folder + "/" + name;
    const std::string partial = folder + "/." + name + ".partial";
    remove_partial(partial);  // left by a run that was killed mid-write
    if (::mkdir(partial.c_str(), 0777) != 0) return with_reason(partial, errno);
    Outcome written = write_parts(partial, content, context);
    // Both names lie in the same folder, so the rename is one step within one file system. It
    // fails when the final folder exists and holds files, which keeps an older catch from being
    // replaced.
    if (written.ok() && ::rename(partial.c_str(), final_path.c_str()) != 0)
        written = with_reason(final_path, errno);
    if (!written.ok()) {
        remove_partial(partial);
        return written;
    }
    sync_folder(folder);
    return {};
}

}  // namespace glintdeck
