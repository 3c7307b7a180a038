// Memory for the big hash tables: blocks aligned to the 2 MiB of a large page
// and, where the system offers them, backed by large pages, so that random
// probes into the table miss the address translation cache far less often.
#pragma once

#include <cstddef>

inline constexpr size_t LARGE_PAGE_BYTES = size_t(2) << 20;

// The alignment of a table in static storage that large pages may back.
// Windows object files align to at most 8 KiB, and Windows gives ordinary
// users no large pages anyway.
#ifdef _WIN32
inline constexpr size_t STATIC_TABLE_ALIGNMENT = 8192;
#else
inline constexpr size_t STATIC_TABLE_ALIGNMENT = LARGE_PAGE_BYTES;
#endif

// A zeroed block of at least bytes, or nullptr when the memory cannot be had;
// aligned to LARGE_PAGE_BYTES where the system has large pages, else to at
// least a 64 KiB boundary. Hand it back with large_free and the same size.
void* large_alloc(size_t bytes);
void large_free(void* block, size_t bytes);

// Asks for large pages over a region of memory we own that starts on a
// large-page boundary (a block of large_alloc, a table in static storage).
// Only a hint: a large page is committed whole as soon as one byte of it is
// touched, so it pays for tables that are used densely.
void advise_large_pages(void* start, size_t bytes);

// Brings a block's pages into memory without changing what it holds, so that
// the first searches take no page faults on it: in the background where the
// system can fault pages in for us (the caller may use the block meanwhile),
// and false where it cannot (the caller then commits by writing). Another
// call, or large_free of the block, first waits for the one running.
bool commit_pages_in_background(void* start, size_t bytes);
// Waits until the pages of the last background commit are in.
void wait_for_commit();
// The last background commit has finished (or none was started).
bool commit_finished();
// Holds the background commit while a search runs, and lets it go on.
void pause_commit(bool pause);
