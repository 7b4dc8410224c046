#pragma once
// Whether two paths of the command line name one file, however they are spelt: the same
// device and inode when both exist; when neither exists yet (two targets to be created),
// the same name in the same folder. A path that exists and one that does not are two.

#include <string>

namespace glintdeck {

bool same_file(const std::string& a, const std::string& b);

}  // namespace glintdeck
