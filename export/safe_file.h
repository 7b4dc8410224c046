#pragma once
// Replacing a file so that the old one survives any failure, with every step checked by
// our own code. Buffered writers (stdio, QSaveFile) can report success after a failed
// flush; here each write, the fsync, the close, the rename and the folder's fsync is
// looked at, and the first failure is reported with its errno.

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "link/outcome.h"

namespace glintdeck {

// The system calls the writer makes, one virtual function each, so that tests can make any
// step fail (as any user, on any file system). Each returns what the system call returns
// and leaves errno set on failure.
class FileSystemCalls {
  public:
    virtual ~FileSystemCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
};

// The calls as the system makes them.
FileSystemCalls& system_file_calls();

// Replaces `target` with `bytes` so that the old file survives any failure: temporary file in
// the target's folder (name fits NAME_MAX even for a 255-byte target name), every write
// checked, fsync, close, rename, fsync of the folder; a failure removes the temporary file.
// A target that exists but is not a regular file is refused; a symbolic link stays a link and
// the file it points to is replaced. An existing file keeps its permission bits; a new one
// gets 0666 less the umask. A failure carries the errno of the first step that failed and
// the system's text for it.
Outcome write_file_safely(const std::string& target, std::span<const std::uint8_t> bytes);
Outcome write_file_safely(const std::string& target, std::span<const std::uint8_t> bytes,
                          FileSystemCalls& calls);

// For a file that grows and replaces `target` only when it is complete (the logs): a new
// temporary file beside the file that writing `target` would replace (the end of its chain
// of symbolic links, whose path goes to `final_path`), with the old file's permission bits
// or 0666 less the umask. The descriptor, or -1 with errno set (the refusals of
// write_file_safely included).
int open_temporary_beside(const std::string& target, std::string& temporary,
                          std::string& final_path);

// Checks up front that `target` could be written: its folder exists and is writable, and
// the target is absent or a regular file (through symbolic links).
Outcome check_writable_target(const std::string& target);

// The errno reported for a target that exists but is not a regular file (a FIFO, a device
// node, a socket); a directory is reported as EISDIR.
inline constexpr int kNotRegularFileError = EOPNOTSUPP;

}  // namespace glintdeck
