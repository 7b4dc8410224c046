/*
 * Holds the whole log as text in memory and rewrites the file from it. open loads the old text or
 * starts with the column line, add extends the text and replaces the file, and highest_number
 * reads the folder numbers back out of the lines. highest_catch_number takes its number from the
 * directory instead, so it also counts folders that have no line in the log.
 */
#include "watch/catch_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "export/safe_file.h"

namespace glintdeck {

namespace {

constexpr off_t kMaxLogBytes = 16 << 20;

bool read_whole(int fd, std::string& out) {
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<size_t>(n));
        // The size is checked again while reading because the file can grow after fstat. The comma
        // expression sets errno for open's message and returns false.
        if (out.size() > static_cast<size_t>(kMaxLogBytes)) return errno = EFBIG, false;
    }
}

}  // namespace

// Quotes inside a quoted field are doubled: a"b becomes "a""b".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::unique_ptr<CatchLog> CatchLog::open(const std::string& folder, std::string& error) {
    const std::string path = folder + "/" + kCatchLogName;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG
    // test then turns it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a missing file starts a new log. Other errors must end in nullptr, because add
        // replaces the whole file and would drop lines that could not be read.
        if (errno == ENOENT) return std::unique_ptr<CatchLog>(new CatchLog(path, kCatchLogColumns));
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    std::string text;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) ok = (errno = EOPNOTSUPP, false);
    if (ok && info.st_size > kMaxLogBytes) ok = (errno = EFBIG, false);
    if (ok) ok = read_whole(fd, text);
    // Saved before close, which may change errno.
    const int read_error = errno;
    ::close(fd);
    if (!ok) {
        error = path + ": " +
                (read_error == EOPNOTSUPP ? std::string("not a regular file")
                                          : std::string(std::strerror(read_error)));
        return nullptr;
    }
    if (text.empty()) text = kCatchLogColumns;
    if (text.back() != '\n') text += '\n';  // a line cut short by an old failure stays apart
    return std::unique_ptr<CatchLog>(new CatchLog(path, std::move(text)));
}

bool CatchLog::add(const std::string& time, const std::string& rule, const std::string& value,
                   const std::string& folder, std::string& error) {
    // highest_number looks behind the last comma of a line, so the folder has to stay the last
    // field.
    text_ += csv_field(time) + "," + csv_field(rule) + "," + csv_field(value) + "," +
             csv_field(folder) + "\n";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    const Outcome result = write_file_safely(path_, std::span(bytes, text_.size()));
    if (result.ok()) return true;
    error = path_ + ": " + result.reason();
    return false;
}

unsigned CatchLog::highest_number() const {
    unsigned highest = 0;
    size_t start = 0;
    while (start < text_.size()) {
        const size_t end = text_.find('\n', start);
        const std::string line = text_.substr(start, end - start);
        const size_t comma = line.rfind(',');
        unsigned number = 0;
        char rest = 0;
        // The %c catches anything after the digits, so a result of exactly 1 means the name ends
        // there: "catch-0012" counts as 12, while "catch-0012x" gives 2 and is skipped. The column
        // line does not match at all.
        if (comma != std::string::npos &&
            std::sscanf(line.c_str() + comma + 1, "catch-%u%c", &number, &rest) == 1)
            highest = std::max(highest, number);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return highest;
}

unsigned highest_catch_number(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    unsigned highest = 0;
    while (const dirent* entry = ::readdir(dir)) {
        unsigned number = 0;
        char rest = 0;
        // Partial folders start with a dot and so do not match. The entry's type is not checked,
        // so a plain file named catch-0005 also uses up its number.
        if (std::sscanf(entry->d_name, "catch-%u%c", &number, &rest) == 1 && number > highest)
            highest = number;
    }
    ::closedir(dir);
    return highest;
}

}  // namespace glintdeck
