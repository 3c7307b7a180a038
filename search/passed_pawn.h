// Passed-pawn pushes, which the searches extend: a pawn of ours that has just
// arrived on a square with no enemy pawn ahead of it on its own file or on
// either neighbouring file.
#pragma once

#include "board/geometry.h"
#include "board/side.h"

// Squares ahead of s (towards the promotion rank) on its file and both
// neighbours.
template <Colour Us> inline Bitboard front_span(Square s) {
    const int f = file_of(s);
    Bitboard files = file_mask[f];
    if (f > 0) files |= file_mask[f - 1];
    if (f < 7) files |= file_mask[f + 1];
    const int r = rank_of(s);
    Bitboard ahead;
    if constexpr (Us == White)
        ahead = r >= 7 ? 0 : ~Bitboard(0) << (8 * (r + 1));
    else
        ahead = (Bitboard(1) << (8 * r)) - 1;
    return files & ahead;
}

// After make: the move put a pawn of ours on its relative rank min_rank
// (0-based: 3 is the 4th rank) or beyond, and that pawn is passed.
template <Colour Us> inline bool passed_pawn_arrived(Move m, int min_rank) {
    const Square to = move_to(m);
    if (position.piece_on[to] != Side<Us>::pawn || Side<Us>::relative_rank(to) < min_rank)
        return false;
    return (position.bitboards[Side<Side<Us>::them>::pawn] & front_span<Us>(to)) == 0;
}
