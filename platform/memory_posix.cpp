#include <pthread.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/memory.h"

namespace {

size_t round_up(size_t bytes) { return (bytes + LARGE_PAGE_BYTES - 1) & ~(LARGE_PAGE_BYTES - 1); }

// Linux 5.14 and later fault pages in on request, writably, leaving those
// already present as they are.
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// The process may end (quit) while it still runs. Its stack is small: under
// a limit on the address space every megabyte belongs to the table.
constexpr size_t COMMITTER_STACK_BYTES = 64 * 1024;
pthread_t committer;
bool committer_started = false;
std::atomic<bool> committing{false};
std::atomic<bool> commit_paused{false};
std::atomic<bool> abandon_commit{false};

struct CommitRange {
    char* start;
    size_t bytes;
} commit_range;

// A large page at a time, and none while a search runs: faulting pages in
// slows every other fault of the process.
void* commit_pages(void*) {
    const CommitRange r = commit_range;
    for (size_t done = 0; done < r.bytes && !abandon_commit;) {
        if (commit_paused) {
            const timespec pause = {0, 1000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        const size_t chunk = std::min(LARGE_PAGE_BYTES, r.bytes - done);
        madvise(r.start + done, chunk, MADV_POPULATE_WRITE);
        done += chunk;
    }
    committing = false;
    return nullptr;
}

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
    if (rest_bytes == 0) return true;
    commit_range = {rest, rest_bytes};
    committing = true;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, COMMITTER_STACK_BYTES);
    committer_started = pthread_create(&committer, &attr, commit_pages, nullptr) == 0;
    pthread_attr_destroy(&attr);
    // No thread to be had: the pages come in now.
    if (!committer_started) commit_pages(nullptr);
    return true;
}

void pause_commit(bool pause) { commit_paused = pause; }

bool commit_finished() { return !committing; }

void wait_for_commit() {
    if (!committer_started) return;
    commit_paused = false;
    pthread_join(committer, nullptr);
    committer_started = false;
}

void advise_large_pages(void* start, size_t bytes) {
#ifdef MADV_HUGEPAGE
    madvise(start, bytes, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}
