/*
 * Writes one frame as CSV or as a sigrok session to a relative path below a given folder.
 * write_frame_in_folder() has folder_name_problem() check the name, opens the subfolders one after
 * another, each relative to the descriptor of the one before, and hands the last descriptor to
 * place_file(). The later steps rely on that check, which guarantees a last component with a known
 * format. Errors travel back as an Outcome, made from errno for system calls and from a sentence
 * for refusals.
 */
#include "export/folder_export.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "export/csv_export.h"
#include "export/sigrok_session.h"

namespace glintdeck {

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, perhaps after the system had given it to another
    // file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        // The swap hands the old descriptor to `other`, whose destructor closes it.
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Short enough for an SCPI error queue entry.
constexpr const char* kLinkRefused = "a symbolic link is refused";
constexpr const char* kExists = "file exists; add ,OVERwrite to replace";

Outcome system_failure(int error_number) {
    return Outcome::from_errno(error_number);
}

Outcome refusal(std::string detail) {
    return Outcome::failure(std::move(detail));
}

// The components of `name`, split at "/".
std::vector<std::string_view> components_of(std::string_view name) {
    // Empty parts are kept for the caller to refuse: "a//b.csv" gives "a", "" and "b.csv". Even an
    // empty name yields one part, so back() is valid on the result. The views point into the
    // caller's characters and must not outlive them.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = name.find('/', start);
        parts.push_back(
            name.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// Opens the folder `part` inside `parent` without following a link.
Outcome open_subfolder(const Descriptor& parent, const std::string& part, Descriptor& out) {
    struct stat st;
    // Looking first gives a link its own message; O_NOFOLLOW below still stops one put there
    // between the two calls.
    if (::fstatat(parent.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return system_failure(errno);
    if (S_ISLNK(st.st_mode)) return refusal(kLinkRefused);
    const int fd =
        ::openat(parent.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return system_failure(errno);
    out = Descriptor(fd);
    return {};
}

std::string temporary_name(const std::string& name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(std::random_device{}());
    // sizeof counts the closing NUL: 37 - 2 = 35, the index of the last character.
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    // At most 1 + 200 + 1 + 6 = 208 bytes, below Linux's limit of 255 for a name.
    std::string result = "." + name.substr(0, 200) + ".";
    for (int i = 0; i < 6; ++i) result += kLetters[pick(random)];
    return result;
}

int write_all(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a full disk, since retrying it might never end.
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return 0;
}

// Writes `bytes` to a new file beside `name` and renames it into place: over an existing
// regular file only with ExistingFile::replace (RENAME_NOREPLACE otherwise, so a file
// made meanwhile is not replaced either).
Outcome place_file(const Descriptor& folder, const std::string& name, ExistingFile existing,
                   std::span<const uint8_t> bytes) {
    struct stat st;
    mode_t mode = 0666;
    if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) return refusal(kLinkRefused);
        if (!S_ISREG(st.st_mode)) return refusal("not a regular file");
        // Refuses before anything is written; the rename below repeats the test for a file that
        // appears later.
        if (existing == ExistingFile::keep) return refusal(kExists);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return system_failure(errno);
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporary_name(name);
        fd = ::openat(folder.get(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken is worth another try with new letters.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return system_failure(errno);
    int error = write_all(fd, bytes);
    if (error == 0 && existing == ExistingFile::replace && ::fchmod(fd, mode) != 0) error = errno;
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // Closes even after an error, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0) error = errno;
    const unsigned flags = existing == ExistingFile::replace ? 0 : RENAME_NOREPLACE;
    if (error == 0 &&
        ::renameat2(folder.get(), temporary.c_str(), folder.get(), name.c_str(), flags) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        if (error == EEXIST) return refusal(kExists);
        return system_failure(error);
    }
    // Syncs the folder so that the rename itself survives a crash. File systems that cannot sync a
    // folder say EINVAL. A failure reported here leaves the new file already in place.
    if (::fsync(folder.get()) != 0 && errno != EINVAL) return system_failure(errno);
    return {};
}

}  // namespace

std::string folder_name_problem(std::string_view name) {
    if (name.empty()) return "no file name";
    if (name.front() == '/') return "an absolute path is refused";
    for (const std::string_view part : components_of(name)) {
        if (part == "..") return "\"..\" is refused";
        if (part.empty() || part == ".") return "an empty or \".\" component is refused";
    }
    // Judges the last part alone, so a folder called "runs.csv" does not lend its ending to the
    // file inside it.
    if (!export_format_of(std::string(components_of(name).back())))
        return "the file name must end in .csv or .sr";
    return {};
}

Outcome write_frame_in_folder(const std::string& folder, std::string_view name,
                              ExistingFile existing, const FrameSnapshot& frame,
                              const ExportContext& context) {
    if (std::string problem = folder_name_problem(name); !problem.empty())
        return refusal(std::move(problem));
    Descriptor at(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (at.get() < 0) return system_failure(errno);
    const std::vector<std::string_view> parts = components_of(name);
    // Stops before the last part, which is the file: for "a/b/c.csv" it opens "a", then "b".
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Descriptor next;
        if (Outcome r = open_subfolder(at, std::string(parts[i]), next); !r.ok()) return r;
        at = std::move(next);
    }
    const std::string file(parts.back());
    if (*export_format_of(file) == ExportFormat::csv) {
        const std::string text = waveform_csv(frame, context);
        return place_file(at, file, existing,
                          {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    const SigrokSession session = sigrok_session(frame);
    if (!session.error.empty()) return refusal(session.error);
    return place_file(at, file, existing, session.bytes);
}

}  // namespace glintdeck
