// The helper threads of a parallel search. Each helper searches the same root
// as the main thread, with its own position, stacks, histories, caches and
// counters, and shares only the transposition table with it; the helpers
// leave out some iterations each, so that they run ahead of the main thread
// and fill the table at depths it has yet to reach. The main thread alone
// reads input, keeps the clock, writes and answers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"
#include "search/search_state.h"

inline constexpr int MAX_SEARCH_THREADS = 256;

// search_thread_index() is 0 on the main thread, 1, 2, ... on the helpers.
inline bool is_main_thread() { return search_thread_index() == 0; }

// The Threads option: the threads of one search, the main thread included.
// Helpers are started as they are first needed and then wait between searches.
void set_search_threads(int threads);
int search_threads();

// The main thread's search: the helpers start on its root (set up and
// compacted, the table aged), are told to stop, and are waited for before
// anything they use changes.
void start_helpers(bool new_game);
void stop_helpers();
void wait_for_helpers();

// The nodes of all threads in the running (or the last) search, the helpers'
// as they last counted them.
uint64_t search_nodes();

// The result of a helper's deepest finished iteration.
struct HelperResult {
    Move best_move = 0;
    Score best_score = 0;
    int depth = 0; // half-plies
};
// The deepest result any helper finished in this search (of equal depths the
// best scored), if any did.
bool deepest_helper_result(HelperResult& result);

// The main thread has finished the iteration at depth (half-plies).
void main_iteration_finished(int depth);

// Whether the main thread has finished the iteration this helper is on; the
// first never counts, for it gives every thread a move. A helper leaves such
// an iteration at its next node poll, by IterationOvertaken, and goes on
// with a deeper one.
bool iteration_overtaken();
struct IterationOvertaken {};

// Whether this thread leaves out the iteration at depth (half-plies); the
// main thread never does. One it takes is counted as the one it is on.
bool skips_iteration(int depth);

// Runs work(part, parts) for every part, 0 to the thread count less one, the
// main thread taking part 0 and each helper one more, and waits for all.
void run_on_all_threads(void (*work)(int part, int parts));

// Writes zeros over bytes at block, the threads of the search sharing the work.
void clear_in_parallel(void* block, size_t bytes);

// Empties the calling thread's own learnt tables: the evaluation cache, the
// gain table and the history. Its pawn hash is kept: an entry depends on the
// pawns, kings and castling rights of its key alone, whatever game it came
// from.
void clear_thread_tables();
