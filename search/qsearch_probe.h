// What the quiescence searches decide before any move: the look at the
// transposition table (a stored bound that already decides the window ends
// the node, and the deepest lower bound with a move names the move to try
// first; nothing is written, not even the age), the delta pruning of the
// capture targets, the start of a node in check and the check stage's margin.
#pragma once

#include "board/position.h"
#include "board/side.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/tt.h"

// Delta pruning: the enemy pieces worth capturing with the stand-pat score
// stand that far below bound.
template <Colour Us>
inline Bitboard delta_targets(Score stand, Score bound) {
    Bitboard targets = position().bitboards[Side<Us>::their_occupancy];
    if (stand < bound - DELTA_PAWN) targets &= ~their<Us>(W_PAWN);
    if (stand < bound - DELTA_MINOR) targets &= ~their_minors<Us>();
    if (stand < bound - DELTA_ROOK) targets &= ~their<Us>(W_ROOK);
    return targets;
}

// In check: close to the bound every evasion may save the game; further
// below it only captures can reach it (pawns, then minors, dropped by the
// same delta rule) and mate is not claimed. The best score starts at the
// static score plus EVASION_BONUS, plus EVASION_DELTA when pawns are dropped.
struct EvasionStart {
    Bitboard targets;
    Score best;
};
template <Colour Us>
inline EvasionStart evasion_start(Score bound) {
    const Score eval = current().eval;
    if (eval + EVASION_BONUS >= bound) return {~Bitboard(0), mated_here()};
    EvasionStart start{position().bitboards[Side<Us>::their_occupancy], eval + EVASION_BONUS};
    if (start.best < bound - EVASION_DELTA) {
        start.best += EVASION_DELTA;
        start.targets &= ~their<Us>(W_PAWN);
        if (start.best < bound - DELTA_MINOR) start.targets &= ~their_minors<Us>();
    }
    return start;
}

// The window is (alpha, beta); zero-window callers pass alpha = beta - 1.
// With exact_answers an entry of the PV search is returned as it stands.
// Any depth will do: the quiescence search is the shallowest of all.
template <bool exact_answers>
inline Bound quiescence_answer(const TransEntry& e, Score alpha, Score beta) {
    if (exact_answers && (e.flags & TT_EXACT)) return Bound::Exact;
    if (e.lower_depth != 0 && e.lower_value >= beta) return Bound::Lower;
    if (e.upper_depth != 0 && e.upper_value <= alpha) return Bound::Upper;
    return Bound::None;
}

template <bool exact_answers>
inline ProbeResult probe_quiescence(Score alpha, Score beta) {
    auto answer = [&](const TransEntry& e) {
        return quiescence_answer<exact_answers>(e, alpha, beta);
    };
    return tt_probe<0>(current().hash_key, answer, next_move_slot());
}

// What ends a quiescence node before any move: a draw, a window beyond the
// score range, the end of the stack, or a table entry that decides the window
// (ends set, value the result). Otherwise the hash move to try first.
template <bool full_window>
inline ProbeResult open_quiescence(Score alpha, Score beta) {
    if (is_draw()) return {true, 0, 0};
    if constexpr (full_window) {
        if (window_out_of_range(alpha, beta)) return {true, window_limit(beta), 0};
    } else {
        if (beta_out_of_range(beta)) return {true, beta_limit(beta), 0};
    }
    if (stack_exhausted()) return {true, current().eval, 0};
    return probe_quiescence<full_window>(alpha, beta);
}

// Quiet checks are tried only while the static score lies within this
// margin of the bound (CHECK_STAGE_BASE and CHECK_STAGE_STEP).
inline int check_stage_margin(int shift) {
    if (shift < 0) shift = 0;
    if (shift > CHECK_STAGE_MAX_SHIFT) shift = CHECK_STAGE_MAX_SHIFT;
    return (CHECK_STAGE_STEP << shift) + CHECK_STAGE_BASE;
}
