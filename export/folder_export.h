#pragma once
// Writing an export that a remote client names, inside one folder the user chose and
// nowhere else. The name is relative to the folder; it is walked one component at a time
// from the folder's descriptor with O_NOFOLLOW, so that no symbolic link, "..", absolute
// path or /proc link leads out of it, and the extension is checked on the name that is
// actually written. An existing file is replaced only when the caller asks; either way
// the new file is written beside it and renamed into place, so the old one survives any
// failure.

#include <string>
#include <string_view>

#include "export/export_file.h"

namespace glintdeck {

enum class ExistingFile : bool { keep, replace };

// `folder` is the user's own choice (it may itself be reached through a link); `name` is
// the client's relative path inside it.
Outcome write_frame_in_folder(const std::string& folder, std::string_view name,
                              ExistingFile existing, const FrameSnapshot& frame,
                              const ExportContext& context);

// The file name error of `name` before anything is opened: absolute, "..", an empty
// component or no .csv/.sr extension; empty when the name may be tried.
std::string folder_name_problem(std::string_view name);

}  // namespace glintdeck
