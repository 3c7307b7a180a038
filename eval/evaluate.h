// The static evaluation. Search calls evaluate right after making the move
// that leads to a node; besides the score it fills the attack, checker and
// discoverer sets of the current record, which move generation and the
// legality and check tests read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"
#include "eval/eval_thread.h"

// Bounds that mean "no bound" (the parent passes its window, or these).
inline constexpr int32_t NO_LOWER_BOUND = -2147418112;
inline constexpr int32_t NO_UPPER_BOUND = 2147418112;

// Each consecutive lazy evaluation along a line widens the lazy-exit margin
// by this much, so that estimation errors cannot pile up unchecked.
inline constexpr int LAZY_MARGIN_STEP = 16;

// Evaluation cache: the upper 48 bits of hash_key in bits 16..63 and the
// score from the side to move's view as a signed 16-bit number in bits 0..15.
inline constexpr int EVAL_CACHE_SIZE = 32768;
inline constexpr uint64_t EVAL_CACHE_MASK = EVAL_CACHE_SIZE - 1;
inline constexpr size_t EVAL_CACHE_BYTES = EVAL_CACHE_SIZE * sizeof(uint64_t);
// The main thread's; each thread reaches its own as eval_cache() (eval/eval_thread.h).
extern uint64_t main_eval_cache[EVAL_CACHE_SIZE];

// Scores the current position and fills the current record:
//   eval        the score from the side to move's point of view
//   positional  White's score minus the material value (an estimate after a
//               lazy exit)
//   lazy        0 after a full evaluation or cache hit, one more than the
//               previous record's count after a lazy exit
//   material_flags, the six attack/checker/discoverer sets, the pinner tables.
// lower and upper are the window from the point of view of the side that made
// `move` (the move that led here, 0 for none). The previous record's lazy and
// positional are read, so the root record must be evaluated first with the
// full window and move 0.
void evaluate(int32_t lower, int32_t upper, Move move);

// New game: zero the evaluation cache and the gain table (board/position.h).
void clear_eval_cache();
void clear_gain_table();

// The caches of a search thread other than the main one, which has its own
// from the start: the evaluation cache and the pawn hash (eval/pawns.h).
struct ThreadCaches {
    uint64_t* evals = nullptr;
    void* pawns = nullptr;
};
// Zeroed caches for one more thread; false when memory runs short.
bool allocate_thread_caches(ThreadCaches& caches);
void free_thread_caches(ThreadCaches& caches);
// On the thread that owns them: its evaluation and pawn probes go there.
void use_thread_caches(const ThreadCaches& caches);
