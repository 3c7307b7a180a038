// Slow ray walks over an occupancy: the ground truth the slider tables are
// built from. Only start-up and the magic search use them.
#pragma once

#include "board/types.h"

// A step from s stays on the board and does not wrap round the a/h files.
inline constexpr bool step_on_board(Square s, int step) {
    const Square t = s + step;
    if (t < 0 || t > 63) return false;
    const int df = file_of(t) - file_of(s);
    const int dr = rank_of(t) - rank_of(s);
    return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

// Squares reached from s along one direction, up to and including the first
// occupied square.
inline constexpr Bitboard ray_attacks(Square s, int step, Bitboard occupancy) {
    Bitboard attacks = 0;
    for (Square t = s; step_on_board(t, step);) {
        t += step;
        attacks |= Bitboard(1) << t;
        if (occupancy & (Bitboard(1) << t)) break;
    }
    return attacks;
}

inline constexpr int BISHOP_STEPS[4] = {9, -7, -9, 7};
inline constexpr int ROOK_STEPS[4] = {8, 1, -8, -1};

inline constexpr Bitboard walk_attacks(Square s, const int (&steps)[4], Bitboard occupancy) {
    Bitboard attacks = 0;
    for (int step : steps)
        attacks |= ray_attacks(s, step, occupancy);
    return attacks;
}
inline constexpr Bitboard walk_bishop_attacks(Square s, Bitboard occupancy) {
    return walk_attacks(s, BISHOP_STEPS, occupancy);
}
inline constexpr Bitboard walk_rook_attacks(Square s, Bitboard occupancy) {
    return walk_attacks(s, ROOK_STEPS, occupancy);
}
