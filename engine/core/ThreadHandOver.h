#pragma once

// Marks an object handed from one thread to another through Qt's own locks
// (the thread pool's queue, a queued signal's event queue), which Qt, not
// built with ThreadSanitizer, keeps out of its sight. The thread giving the
// object away releases it once its last write is done; the thread taking it
// acquires it before its first read. Without ThreadSanitizer both do nothing.

#if defined(__SANITIZE_THREAD__)
#define FUSELING_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FUSELING_THREAD_SANITIZER 1
#endif
#endif

#ifdef FUSELING_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

inline void releaseToOtherThread(void *object)
{
#ifdef FUSELING_THREAD_SANITIZER
    __tsan_release(object);
#else
    (void)object;
#endif
}

inline void acquireFromOtherThread(void *object)
{
#ifdef FUSELING_THREAD_SANITIZER
    __tsan_acquire(object);
#else
    (void)object;
#endif
}
