#pragma once
// A small tmpfs mounted for one test: a real disk that fills up. Mounting needs root (the
// test machines run as root); elsewhere `why_not` says so and the test skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace glintdeck::test {

class SmallTmpfs {
  public:
    explicit SmallTmpfs(const char* size = "size=64k") {
        if (::geteuid() != 0) {
            why_not = "mounting a tmpfs needs root; the seam tests cover a full disk";
            return;
        }
        if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, size) != 0) {
            why_not = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount(folder_.path().c_str());
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool ready() const { return mounted_; }
    std::string operator/(const std::string& name) const { return folder_ / name; }
    const std::string& path() const { return folder_.path(); }
    std::vector<std::string> names() const { return folder_.names(); }

    // Writes the file `name` until the disk is full.
    void fill(const std::string& name = "filler") const {
        const int fd = ::open((folder_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

    std::string why_not;

  private:
    ScratchFolder folder_;
    bool mounted_ = false;
};

}  // namespace glintdeck::test
