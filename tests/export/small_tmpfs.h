#pragma once
// A small tmpfs mounted for one test: a real disk that fills up. Mounting needs root (the
// test machines run as root); elsewhere `why_not` says so and the test skips.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/export/scratch_folder.h"

namespace glintdeck::test {

class SmallTmpfs {
  public:
    explicit SmallTmpfs(const char* size = "size=64k") {
        if (::geteuid() != 0) {
            why_not = "mounting a tmpfs needs root";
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
    bool ready() const { return mounted_; }
    std::string operator/(const std::string& name) const { return folder_ / name; }

    std::string why_not;

  private:
    ScratchFolder folder_;
    bool mounted_ = false;
};

}  // namespace glintdeck::test
