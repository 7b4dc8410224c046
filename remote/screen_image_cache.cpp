/*
 * Copies encoded screens into and out of one slot per image format, under a mutex.
 */
#include "remote/screen_image_cache.h"

namespace glintdeck {

bool ScreenImageCache::find(ImageFormat format, uint32_t picture, std::string& out) const {
    MutexLock hold(lock_);
    const Entry& entry = entries_[index_of(format)];
    // A fresh slot holds picture 0, so the number alone could match before anything was kept.
    if (!entry.valid || entry.picture != picture) return false;
    out.assign(entry.bytes);
    return true;
}

void ScreenImageCache::keep(ImageFormat format, uint32_t picture, const std::string& encoded) {
    MutexLock hold(lock_);
    Entry& entry = entries_[index_of(format)];
    entry.bytes.assign(encoded);
    entry.picture = picture;
    entry.valid = true;
}

}  // namespace glintdeck
