// The quiescence searches' look at the transposition table: a stored bound
// that already decides the window ends the node, and the deepest lower bound
// with a move names the move to try first. Nothing is written, not even the age.
#pragma once

#include "board/position.h"
#include "search/node_rules.h"
#include "search/tt.h"

// The window is (alpha, beta); zero-window callers pass alpha = beta - 1.
// With exact_answers an entry of the PV search is returned as it stands.
template <bool exact_answers>
inline ProbeResult probe_quiescence(Score alpha, Score beta) {
    const uint64_t key = current().hash_key;
    const uint32_t lock = tt_lock(key);
    const TransEntry* bucket = tt_bucket(key);
    ProbeResult result{false, 0, 0};
    int deepest = 0;
    for (int i = 0; i < TT_BUCKET; ++i) {
        const TransEntry& e = bucket[i];
        if (e.lock != lock) continue;
        if (exact_answers && (e.flags & TT_EXACT)) return {true, e.upper_value, 0};
        if (e.lower_depth != 0 && e.lower_value >= beta) return {true, e.lower_value, 0};
        if (e.upper_depth != 0 && e.upper_value <= alpha) return {true, e.upper_value, 0};
        if (e.move != 0 && e.lower_depth > deepest) {
            deepest = e.lower_depth;
            result.hash_move = e.move;
        }
    }
    return result;
}

// The check stages' margins grow with the quiescence depth (12 << shift);
// the shift stays small for any depth the searches pass.
inline int check_stage_margin(int shift) {
    if (shift < 0) shift = 0;
    if (shift > 20) shift = 20;
    return (12 << shift) + 100;
}
