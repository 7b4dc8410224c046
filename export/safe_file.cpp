#include "export/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <random>

namespace glintdeck {

int FileSystemCalls::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileSystemCalls::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileSystemCalls::fsync(int fd) {
    return ::fsync(fd);
}
int FileSystemCalls::close(int fd) {
    return ::close(fd);
}
int FileSystemCalls::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

FileSystemCalls& system_file_calls() {
    static FileSystemCalls calls;
    return calls;
}

namespace {

constexpr int kMaxLinkHops = 40;  // the kernel's own limit before ELOOP

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where writing `target` lands: the end of its chain of symbolic links, and that file's
// status when it exists.
struct ResolvedTarget {
    std::string path;
    std::optional<struct stat> status;
    int error_number = 0;
};

ResolvedTarget resolve_links(const std::string& target) {
    ResolvedTarget resolved{target, std::nullopt, 0};
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(resolved.path.c_str(), &st) != 0) {
            if (errno != ENOENT) resolved.error_number = errno;
            return resolved;  // absent: a new file is made at the end of the chain
        }
        if (!S_ISLNK(st.st_mode)) {
            resolved.status = st;
            return resolved;
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(resolved.path.c_str(), link.data(), link.size());
        if (length < 0) {
            resolved.error_number = errno;
            return resolved;
        }
        link.resize(static_cast<size_t>(length));
        resolved.path = link.starts_with('/') ? link : folder_of(resolved.path) + "/" + link;
    }
    resolved.error_number = ELOOP;
    return resolved;
}

// Refuses what write_file_safely must leave alone; 0 when the target may be replaced.
int refusal_of(const ResolvedTarget& resolved) {
    if (resolved.error_number != 0) return resolved.error_number;
    if (name_of(resolved.path).empty()) return EISDIR;
    if (!resolved.status) return 0;
    if (S_ISDIR(resolved.status->st_mode)) return EISDIR;
    if (!S_ISREG(resolved.status->st_mode)) return kNotRegularFileError;
    return 0;
}

// ".<name>.<6 random letters>", with <name> cut (at a UTF-8 character boundary) so that
// the whole fits NAME_MAX.
std::string temporary_name(const std::string& name, std::mt19937& random) {
    constexpr size_t kSuffix = 1 + 6;
    size_t keep = std::min(name.size(), static_cast<size_t>(NAME_MAX) - 1 - kSuffix);
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Appended piece by piece: GCC 12 at -O2 warns (-Wrestrict, falsely) about
    // "." + name.substr(0, keep).
    std::string result;
    result.reserve(keep + kSuffix + 1);
    result += '.';
    result.append(name, 0, keep);
    result += '.';
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (size_t i = 0; i < 6; ++i) result += kLetters[pick(random)];
    return result;
}

// Creates the temporary file beside the target; its path goes to `temporary`.
int create_temporary(const ResolvedTarget& resolved, FileSystemCalls& calls,
                     std::string& temporary) {
    std::mt19937 random(std::random_device{}());
    const std::string folder = folder_of(resolved.path);
    const mode_t mode = resolved.status ? (resolved.status->st_mode & 07777) : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "/" + temporary_name(name_of(resolved.path), random);
        const int fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is still EEXIST
}

int write_all(int fd, std::span<const std::uint8_t> bytes, FileSystemCalls& calls) {
    while (!bytes.empty()) {
        const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;  // no progress: the device takes no more
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return 0;
}

// The temporary file's contents and metadata, on the disk and closed; the fd is closed
// whatever happens.
int fill_and_close(int fd, const ResolvedTarget& resolved, std::span<const std::uint8_t> bytes,
                   FileSystemCalls& calls) {
    int error = write_all(fd, bytes, calls);
    // open() applied the umask; an existing file keeps its own permission bits.
    if (error == 0 && resolved.status && ::fchmod(fd, resolved.status->st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && calls.fsync(fd) != 0) error = errno;
    if (calls.close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Makes the rename durable. File systems that cannot sync a folder say EINVAL: nothing to do.
int sync_folder(const std::string& folder, FileSystemCalls& calls) {
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return errno;
    int error = calls.fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    if (calls.close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

Outcome write_file_safely(const std::string& target, std::span<const std::uint8_t> bytes) {
    return write_file_safely(target, bytes, system_file_calls());
}

Outcome write_file_safely(const std::string& target, std::span<const std::uint8_t> bytes,
                          FileSystemCalls& calls) {
    const ResolvedTarget resolved = resolve_links(target);
    if (const int refusal = refusal_of(resolved)) return Outcome::from_errno(refusal);
    std::string temporary;
    const int fd = create_temporary(resolved, calls, temporary);
    if (fd < 0) return Outcome::from_errno(errno);
    int error = fill_and_close(fd, resolved, bytes, calls);
    if (error == 0 && calls.rename(temporary.c_str(), resolved.path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Outcome::from_errno(error);
    }
    return Outcome::from_errno(sync_folder(folder_of(resolved.path), calls));
}

int open_temporary_beside(const std::string& target, std::string& temporary,
                          std::string& final_path) {
    const ResolvedTarget resolved = resolve_links(target);
    if (const int refusal = refusal_of(resolved)) {
        errno = refusal;
        return -1;
    }
    final_path = resolved.path;
    return create_temporary(resolved, system_file_calls(), temporary);
}

Outcome check_writable_target(const std::string& target) {
    const ResolvedTarget resolved = resolve_links(target);
    if (const int refusal = refusal_of(resolved)) return Outcome::from_errno(refusal);
    struct stat folder;
    if (::stat(folder_of(resolved.path).c_str(), &folder) != 0) return Outcome::from_errno(errno);
    if (!S_ISDIR(folder.st_mode)) return Outcome::from_errno(ENOTDIR);
    if (::access(folder_of(resolved.path).c_str(), W_OK | X_OK) != 0)
        return Outcome::from_errno(errno);
    return {};
}

}  // namespace glintdeck
