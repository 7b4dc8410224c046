#pragma once
// Names the calling thread as ps, top and /proc show it (at most 15 characters), so that
// tools/measure-cpu can count each thread's wake-ups apart.

#include <pthread.h>

namespace glintdeck {

inline void name_this_thread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

}  // namespace glintdeck
