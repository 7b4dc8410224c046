#pragma once
// Clang's thread-safety annotations and a mutex that carries them. A member a lock guards
// says so with GUARDED_BY (what a member points at, PT_GUARDED_BY), a function that
// expects the lock held with REQUIRES, and the clang build (-Wthread-safety) checks every
// access; other compilers see nothing. The standard mutex and lock_guard are not
// annotated, so shared state uses Mutex and MutexLock instead; a condition variable waits
// on a Mutex as std::condition_variable_any.

#include <mutex>

#if defined(__clang__)
#define GLINTDECK_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define GLINTDECK_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(name) GLINTDECK_THREAD_ATTRIBUTE(capability(name))
#define SCOPED_CAPABILITY GLINTDECK_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(lock) GLINTDECK_THREAD_ATTRIBUTE(guarded_by(lock))
#define PT_GUARDED_BY(lock) GLINTDECK_THREAD_ATTRIBUTE(pt_guarded_by(lock))
#define REQUIRES(...) GLINTDECK_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) GLINTDECK_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) GLINTDECK_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) GLINTDECK_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) GLINTDECK_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))

namespace glintdeck {

// A std::mutex that clang knows as a capability; Lockable, so std::scoped_lock takes it.
class CAPABILITY("mutex") Mutex {
  public:
    void lock() ACQUIRE() { mutex_.lock(); }
    bool try_lock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }

  private:
    std::mutex mutex_;
};

// Holds a Mutex for its scope, like std::lock_guard.
class SCOPED_CAPABILITY MutexLock {
  public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~MutexLock() RELEASE() { mutex_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    Mutex& mutex_;
};

}  // namespace glintdeck
