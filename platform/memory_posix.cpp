#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/memory.h"

namespace {

size_t round_up(size_t bytes) { return (bytes + LARGE_PAGE_BYTES - 1) & ~(LARGE_PAGE_BYTES - 1); }

// Linux 5.14 and later fault pages in on request, writably, leaving those
// already present as they are.
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// Never destroyed: the process may end (quit) while it still runs.
std::thread* committer = nullptr;
std::atomic<bool> committing{false};
std::atomic<bool> commit_paused{false};
std::atomic<bool> abandon_commit{false};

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
    // The block may be the one still coming in: its pages are not needed.
    abandon_commit = true;
    wait_for_commit();
    abandon_commit = false;
    if (block) munmap(block, round_up(bytes));
}

bool commit_pages_in_background(void* start, size_t bytes) {
    wait_for_commit();
    // A request the system does not know fails at once, committing nothing.
    const size_t probe = bytes < LARGE_PAGE_BYTES ? bytes : LARGE_PAGE_BYTES;
    if (madvise(start, probe, MADV_POPULATE_WRITE) != 0) return false;
    char* rest = static_cast<char*>(start) + probe;
    const size_t rest_bytes = bytes - probe;
    if (rest_bytes > 0) {
        committing = true;
        committer = new std::thread([rest, rest_bytes] {
            // A large page at a time, and none while a search runs: faulting
            // pages in slows every other fault of the process.
            for (size_t done = 0; done < rest_bytes && !abandon_commit;) {
                if (commit_paused) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                const size_t chunk = std::min(LARGE_PAGE_BYTES, rest_bytes - done);
                madvise(rest + done, chunk, MADV_POPULATE_WRITE);
                done += chunk;
            }
            committing = false;
        });
    }
    return true;
}

void pause_commit(bool pause) { commit_paused = pause; }

bool commit_finished() { return !committing; }

void wait_for_commit() {
    if (!committer) return;
    commit_paused = false;
    committer->join();
    delete committer;
    committer = nullptr;
}

void advise_large_pages(void* start, size_t bytes) {
#ifdef MADV_HUGEPAGE
    madvise(start, bytes, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}
