#include <windows.h>

#include "platform/memory.h"

// VirtualAlloc hands out zeroed memory aligned to 64 KiB; large pages would
// need a privilege that ordinary users lack, so the tables use normal pages.
void* large_alloc(size_t bytes) {
    if (bytes == 0) return nullptr;
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void large_free(void* block, size_t) {
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

void advise_large_pages(void*, size_t) {}

// Windows commits a page on its first write; the caller writes.
bool commit_pages_in_background(void*, size_t) { return false; }
void wait_for_commit() {}
bool commit_finished() { return true; }
void pause_commit(bool) {}
