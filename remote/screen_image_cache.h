#pragma once
// The encoded screen, kept per image format for as long as the picture it was made from is
// shown. The picture changes at most a few times a second while clients may poll many
// times as often: a repeated request is then a copy, not a composite and an encode.
//
// Pictures are named by the layer store's picture_count, read before compositing: a
// picture that changes while it is being encoded leaves the older count with it, and the
// next request encodes again.

#include <cstdint>
#include <string>

#include "link/thread_annotations.h"
#include "remote/scpi_parser.h"

namespace glintdeck {

class ScreenImageCache {
  public:
    // Replaces `out` with the encoding of `format` kept for picture `picture`; false when
    // none is kept for it. `out` keeps its capacity, so a warm copy allocates nothing.
    bool find(ImageFormat format, uint32_t picture, std::string& out) const EXCLUDES(lock_);
    // Keeps `encoded` as the encoding of `format` for picture `picture`.
    void keep(ImageFormat format, uint32_t picture, const std::string& encoded) EXCLUDES(lock_);

  private:
    struct Entry {
        bool valid = false;
        uint32_t picture = 0;
        std::string bytes;
    };
    static constexpr int kFormats = 2;  // png, bmp
    static int index_of(ImageFormat format) { return format == ImageFormat::bmp ? 1 : 0; }

    mutable Mutex lock_;
    Entry entries_[kFormats] GUARDED_BY(lock_);
};

}  // namespace glintdeck
