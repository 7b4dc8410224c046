/*
 * Compares files by what stat says of them rather than by spelling, and falls back on folder and
 * name for files still to be created.
 */
#include "app/output/same_file.h"

#include <sys/stat.h>

#include <filesystem>

namespace glintdeck {

namespace {

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string folder_of(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare "out.png" has an empty parent, which stat would refuse; it lies in the current
    // folder.
    return folder.empty() ? "." : folder;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // stat follows symbolic links, so a link equals its target. Any failure counts as not
    // existing.
    const bool a_exists = stat(a.c_str(), &sa) == 0;
    const bool b_exists = stat(b.c_str(), &sb) == 0;
    if (a_exists || b_exists) return a_exists && b_exists && same_inode(sa, sb);
    if (std::filesystem::path(a).filename() != std::filesystem::path(b).filename()) return false;
    return stat(folder_of(a).c_str(), &sa) == 0 && stat(folder_of(b).c_str(), &sb) == 0 &&
           same_inode(sa, sb);
}

}  // namespace glintdeck
