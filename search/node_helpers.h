// Pieces the node searches share: enemy piece sets, playing a move with its
// legality test and the hash move's ordering.
#pragma once

#include "board/make.h"
#include "board/position.h"
#include "board/side.h"
#include "board/types.h"
#include "eval/evaluate.h"
#include "movegen/evasions.h"
#include "movegen/ordering.h"

// Squares of one enemy piece code.
template <Colour Us>
inline Bitboard their(PieceCode white_code) {
    return position().bitboards[white_code | Side<~Us>::colour_bit];
}
template <Colour Us>
inline Bitboard their_minors() {
    return their<Us>(W_KNIGHT) | their<Us>(W_LIGHT_BISHOP) | their<Us>(W_DARK_BISHOP);
}

// The side to move may pass: it has a piece other than king and pawns, so
// that zugzwang is unlikely, and the move before was no null move (which
// clears the flag of both sides).
template <Colour Us>
inline bool null_move_allowed() {
    return (current().material_flags & Side<Us>::null_move_flag) != 0;
}

// Makes the move and evaluates the new position with the parent's window.
// False (and the move is taken back) when it leaves the mover's king attacked.
template <Colour Us>
inline bool play(Move m, Score lower, Score upper) {
    make<Us>(m);
    evaluate(lower, upper, m);
    if (current().king_checkers[Us] == 0) return true;
    unmake<Us>(m);
    return false;
}

// After play: the opponent, now to move, is in check.
template <Colour Us>
inline bool gives_check() {
    return current().king_checkers[~Us] != 0;
}

// Gives the entry of the hash move the top ordering bits.
inline void raise_hash_move(ScoredMove* begin, ScoredMove* end, uint32_t hash_move,
                            ScoredMove top_bits) {
    if (hash_move == 0) return;
    for (ScoredMove* p = begin; p < end; ++p)
        if ((*p & MOVE_MASK) == hash_move) *p |= top_bits;
}

// 2^e for the depth-scaled margins; 0 below 2^0 (depths the callers never pass).
inline int pow2(int e) { return e < 0 ? 0 : e > 30 ? 1 << 30 : 1 << e; }

// floor(log2(n)) for n >= 1, for the late-move reductions.
inline int floor_log2(int n) { return 31 - __builtin_clz(unsigned(n)); }
