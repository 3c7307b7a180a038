// What each search thread has of its own in the evaluation: the pinner
// tables and its pawn hash and evaluation cache (see platform/platform.h for
// how a thread reaches it).
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct PawnEntry;

struct EvalThreadData {
    // eval/attack_sets.h
    uint8_t pinner_square[2][64]{};
    // eval/evaluate.h and eval/pawns.h: the main thread's are static tables,
    // a helper's are allocated when it starts.
    uint64_t* eval_cache = nullptr;
    PawnEntry* pawn_hash = nullptr;
};

#if QUENDREL_THREAD_SLOTS
extern const ThreadSlot eval_slot;
inline EvalThreadData& eval_data() { return *static_cast<EvalThreadData*>(eval_slot.block()); }
#else
extern constinit thread_local EvalThreadData eval_thread_data;
inline EvalThreadData& eval_data() { return eval_thread_data; }
#endif
// A helper thread's evaluation data, before it takes its caches.
void start_thread_eval_data();

inline auto& pinner_square() { return eval_data().pinner_square; }
inline uint64_t*& eval_cache() { return eval_data().eval_cache; }
inline PawnEntry*& pawn_hash() { return eval_data().pawn_hash; }
