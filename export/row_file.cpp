#include "export/row_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace glintdeck {

std::unique_ptr<RowFile> RowFile::create(const std::string& path, Outcome& failure) {
    failure = check_export_target(path, true);
    if (!failure.ok()) return nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        failure = Outcome::from_errno(errno);
        return nullptr;
    }
    return std::unique_ptr<RowFile>(new RowFile(fd, path));
}

RowFile::~RowFile() {
    finish();
}

void RowFile::fail(int error_number) {
    // Cut back a torn append, so that the file ends with the last whole one.
    if (::ftruncate(fd_, size_) != 0) {
        // Nothing more can be done; the reported failure is the write's.
    }
    ::close(fd_);
    fd_ = -1;
    failure_ = Outcome::from_errno(error_number);
}

bool RowFile::append(std::string_view rows) {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < rows.size()) {
        const ssize_t n = ::write(fd_, rows.data() + done, rows.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    size_ += static_cast<long long>(rows.size());
    return true;
}

void RowFile::finish() {
    if (fd_ < 0) return;
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        fail(errno);
        return;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) failure_ = Outcome::from_errno(errno);
}

}  // namespace glintdeck
