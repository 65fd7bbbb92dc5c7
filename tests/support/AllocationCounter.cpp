/*
 * Replaces the global operator new and delete in every form, so a test can count heap allocations
 * between allocation_counter::start and stop. With glibc outside AddressSanitizer builds, it also
 * replaces the malloc family. Every replacement calls note before allocating; note counts only
 * while the counting flag is set and keeps the largest requested size. The malloc replacements
 * forward to glibc's __libc_ entry points. Because operator new is built on std::malloc, it skips
 * note where malloc is counted, so each request counts once either way. Memory from the aligned
 * forms goes back through freeAligned, matching how it was taken.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>   // _aligned_malloc: Windows' C library has no posix_memalign
#endif

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
// A sanitizer owns malloc; only glibc names its own entry points for a
// replacement to call.
#define QUENDAR_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang's __has_feature check catches AddressSanitizer builds that the first test does not, and
// turns malloc counting off there too.
#define QUENDAR_COUNT_MALLOC 0
#endif
#endif
#ifndef QUENDAR_COUNT_MALLOC
// The remaining case is glibc without a sanitizer, where the malloc family is replaced and
// counted.
#define QUENDAR_COUNT_MALLOC 1
#endif

namespace {
// Set only between start and stop; note reads it on every allocation.
std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
// The largest size requested while counting, in bytes.
std::atomic<uint64_t> largestRequest{0};

// Counts the request before it is served, so failed allocations count too. The loop only ever
// raises largestRequest: a failed compare_exchange_weak reloads seen, and the loop ends once the
// stored value is at least size. For example, with 64 stored, a request of 24 leaves it and a
// request of 128 replaces it.
inline void note(std::size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    uint64_t seen = largestRequest.load(std::memory_order_relaxed);
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
    }
}
}  // namespace

namespace allocation_counter {
// Zeroes both counts before setting the flag, so no allocation is added to the previous run's
// totals.
void start() {
    allocations.store(0);
    largestRequest.store(0);
    counting.store(true);
}
// Clears the flag before reading, so later allocations are no longer noted.
uint64_t stop() {
    counting.store(false);
    return allocations.load();
}
uint64_t largest() { return largestRequest.load(); }
bool countsMalloc() { return QUENDAR_COUNT_MALLOC != 0; }
}  // namespace allocation_counter

#if QUENDAR_COUNT_MALLOC
// glibc's own entry points, under the names it exports for exactly this use.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *pointer);

void *malloc(std::size_t size) {
    note(size);
    return __libc_malloc(size);
}
void *calloc(std::size_t count, std::size_t size) {
    note(count * size);
    return __libc_calloc(count, size);
}
void *realloc(void *pointer, std::size_t size) {
    note(size);
    return __libc_realloc(pointer, size);
}
void *memalign(std::size_t alignment, std::size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(std::size_t alignment, std::size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, std::size_t alignment, std::size_t size) {
    note(size);
    void *p = __libc_memalign(alignment, size);
    // On failure, *out is left untouched.
    if (p == nullptr) return 12;   // ENOMEM
    *out = p;
    return 0;
}
// Frees are not counted; only requests are.
void free(void *pointer) { __libc_free(pointer); }
}
#endif

// operator new in every form, on top of malloc (counted once either way).
namespace {
void *allocate(std::size_t size) {
#if !QUENDAR_COUNT_MALLOC
    note(size);
#endif
    // A zero-byte request becomes one byte, so operator new still returns a distinct non-null
    // pointer; a null from malloc(0) would otherwise throw.
    if (size == 0) size = 1;
    void *p = std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void *allocateAligned(std::size_t size, std::size_t alignment) {
#if !QUENDAR_COUNT_MALLOC
    note(size);
#endif
    if (size == 0) size = 1;
    // posix_memalign rejects alignments below sizeof(void *), so smaller ones, such as 4, are
    // raised; larger ones pass through unchanged.
    if (alignment < sizeof(void *)) alignment = sizeof(void *);
#if defined(_WIN32)
    void *p = _aligned_malloc(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
#else
    void *p = nullptr;
    // Where malloc is counted, this calls the replacement above, which counts the request.
    if (posix_memalign(&p, alignment, size) != 0) throw std::bad_alloc();
#endif
    return p;
}
// What allocateAligned took.
void freeAligned(void *p) {
#if defined(_WIN32)
    // Memory from _aligned_malloc must go back through _aligned_free, not free.
    _aligned_free(p);
#else
    std::free(p);
#endif
}
}  // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms turn allocate's bad_alloc into nullptr.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, static_cast<std::size_t>(a)); }
void *operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, static_cast<std::size_t>(a)); }
// The plain and sized deletes ignore the size and free through std::free, matching allocate.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
// The aligned deletes go to freeAligned, matching allocateAligned on each platform.
void operator delete(void *p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void *p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
