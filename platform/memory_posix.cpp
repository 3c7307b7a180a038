#include <sys/mman.h>

#include <cstdint>

#include "platform/memory.h"

namespace {

size_t round_up(size_t bytes) { return (bytes + LARGE_PAGE_BYTES - 1) & ~(LARGE_PAGE_BYTES - 1); }

} // namespace

// Anonymous memory reads as zero until written. We map one large page more
// than asked, keep the aligned part and give the ends back.
void* large_alloc(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - 2 * LARGE_PAGE_BYTES) return nullptr;
    const size_t size = round_up(bytes);
    const size_t mapped = size + LARGE_PAGE_BYTES;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + LARGE_PAGE_BYTES - 1) & ~uintptr_t(LARGE_PAGE_BYTES - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t tail = start + mapped - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    return reinterpret_cast<void*>(aligned);
}

void large_free(void* block, size_t bytes) {
    if (block) munmap(block, round_up(bytes));
}

void advise_large_pages(void* start, size_t bytes) {
#ifdef MADV_HUGEPAGE
    madvise(start, bytes, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}
