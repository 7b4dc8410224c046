/*
 * Grows a log in a temporary file and renames it over the target at the end. create() opens the
 * temporary file, append() adds rows, and finish(), also run by the destructor, syncs, closes and
 * renames. An fd_ of -1 marks the end of writing, whether by success or failure, and makes later
 * calls do nothing.
 */
#include "export/row_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace glintdeck {

std::unique_ptr<RowFile> RowFile::create(const std::string& path, Outcome& failure) {
    failure = check_export_target(path, true);
    if (!failure.ok()) return nullptr;
    std::string temporary;
    std::string final_path;
    const int fd = open_temporary_beside(path, temporary, final_path);
    if (fd < 0) {
        failure = Outcome::from_errno(errno);
        return nullptr;
    }
    return std::unique_ptr<RowFile>(
        new RowFile(fd, path, std::move(temporary), std::move(final_path)));
}

RowFile::~RowFile() {
    finish();
}

bool RowFile::deleted() const {
    struct stat st;
    // An open file outlives its last name, so writes would still succeed and then vanish; a link
    // count of 0 reveals this.
    return ::fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

int RowFile::put_in_place() {
    int error = 0;
    // A pipe or a terminal cannot be synced, and has nothing to lose that way.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    // Cleared even when close fails, so that the number is not closed a second time.
    fd_ = -1;
    if (error == 0 && ::rename(temporary_.c_str(), final_path_.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary_.c_str());
    return error;
}

void RowFile::fail(int error_number, std::string detail) {
    failure_ = detail.empty() ? Outcome::from_errno(error_number)
                              : Outcome::failure(std::move(detail), error_number);
    // This may still replace failure_, so failed_ is set only after it returns.
    stop_writing(error_number);
    failed_.store(true, std::memory_order_release);
}

void RowFile::stop_writing(int error_number) {
    if (error_number == ENOENT) {
        // Deleted: there is nowhere left to put it.
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.c_str());
        return;
    }
    // Cut back a torn append, so that the file ends with the last whole one; a log without
    // one whole append leaves the old file as it was.
    if (::ftruncate(fd_, size_) != 0 || size_ == 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.c_str());
        return;
    }
    // size_ holds only whole appends: if two of 1000 bytes succeed and a third stops after 400,
    // the file is cut from 2400 bytes to 2000 and put in place.
    if (put_in_place() == ENOENT) failure_ = Outcome::failure(kLogFileDeleted, ENOENT);
}

bool RowFile::append(std::string_view rows) {
    if (fd_ < 0) return false;
    if (deleted()) {
        fail(ENOENT, kLogFileDeleted);
        return false;
    }
    size_t done = 0;
    while (done < rows.size()) {
        const ssize_t n = ::write(fd_, rows.data() + done, rows.size() - done);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Advanced only after the last byte, since stop_writing() cuts back to this length.
    size_ += static_cast<long long>(rows.size());
    return true;
}

void RowFile::finish() {
    // Already finished or failed, so an explicit call followed by the destructor is harmless.
    if (fd_ < 0) return;
    if (deleted()) return fail(ENOENT, kLogFileDeleted);
    if (const int error = put_in_place(); error != 0) {
        failure_ = error == ENOENT ? Outcome::failure(kLogFileDeleted, ENOENT)
                                   : Outcome::from_errno(error);
        failed_.store(true, std::memory_order_release);
    }
}

}  // namespace glintdeck
