/*
 * Replaces the process's malloc family with wrappers that forward to glibc and, while at least one
 * HeapWindow is open, add each block to or take it from shared atomic counters. The counters are
 * never reset: a window notes them when it opens and Now() subtracts that start, so windows may
 * overlap.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

// glibc's own entry points: the replacements below forward to them, so the
// allocator itself stays glibc's and only the bookkeeping is added.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* ptr, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* ptr);
}

namespace {

// Constant-initialised, so allocations made before dynamic initialisation already find valid
// zeros.
std::atomic<int> g_windows {0};
std::atomic<std::int64_t> g_liveBytes {0};
std::atomic<std::int64_t> g_allocations {0};
std::atomic<std::int64_t> g_liveBlocks {0};

inline bool Counting()
{
    return g_windows.load(std::memory_order_relaxed) > 0;
}

inline void Added(void* ptr)
{
    if (ptr && Counting()) {
        g_liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(ptr)),
                              std::memory_order_relaxed);
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
    }
}

// Must run before the block is released, because its usable size is read from the live block. A
// block allocated before the window opened is subtracted too, so net figures can go negative.
inline void Removed(void* ptr)
{
    if (ptr && Counting()) {
        g_liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(ptr)),
                              std::memory_order_relaxed);
        g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    }
}

} // namespace

#define VBENCH_EXPORT extern "C" __attribute__((visibility("default")))

VBENCH_EXPORT void* malloc(std::size_t size)
{
    void* ptr = __libc_malloc(size);
    Added(ptr);
    return ptr;
}

VBENCH_EXPORT void* calloc(std::size_t count, std::size_t size)
{
    void* ptr = __libc_calloc(count, size);
    Added(ptr);
    return ptr;
}

VBENCH_EXPORT void* realloc(void* ptr, std::size_t size)
{
    // Taken off first, since a successful call may free the old block. With size 0 glibc frees it
    // and returns null, so nothing is added back.
    Removed(ptr);
    void* moved = __libc_realloc(ptr, size);
    if (moved)
        Added(moved);
    else if (size != 0)
        Added(ptr); // failed: the old block is still there
    return moved;
}

VBENCH_EXPORT void free(void* ptr)
{
    Removed(ptr);
    __libc_free(ptr);
}

VBENCH_EXPORT void* memalign(std::size_t alignment, std::size_t size)
{
    void* ptr = __libc_memalign(alignment, size);
    Added(ptr);
    return ptr;
}

VBENCH_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    // Goes through the memalign above, which does the counting; adding here would count the block
    // twice.
    return memalign(alignment, size);
}

VBENCH_EXPORT int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* ptr = memalign(alignment, size);
    if (!ptr)
        return ENOMEM;
    *out = ptr;
    return 0;
}

VBENCH_EXPORT void* valloc(std::size_t size)
{
    return memalign(4096, size);
}

VBENCH_EXPORT void* pvalloc(std::size_t size)
{
    // Rounds up to whole 4096-byte pages: 5000 becomes 9095, then 8192.
    return memalign(4096, (size + 4095) & ~std::size_t(4095));
}

namespace vbench {

static HeapSnapshot Current()
{
    return {g_liveBytes.load(std::memory_order_relaxed),
            g_allocations.load(std::memory_order_relaxed),
            g_liveBlocks.load(std::memory_order_relaxed)};
}

HeapWindow::HeapWindow()
{
    // Counting starts before the snapshot, so whatever other threads allocate in between falls
    // into the start values.
    g_windows.fetch_add(1, std::memory_order_relaxed);
    m_start = Current();
}

HeapWindow::~HeapWindow()
{
    g_windows.fetch_sub(1, std::memory_order_relaxed);
}

HeapSnapshot HeapWindow::Now() const
{
    const HeapSnapshot now = Current();
    return {now.liveBytes - m_start.liveBytes, now.allocations - m_start.allocations,
            now.liveBlocks - m_start.liveBlocks};
}

} // namespace vbench
