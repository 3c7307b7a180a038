// Captures, en passant, queen promotions and checking knight promotions.
#pragma once

#include "board/side.h"
#include "board/types.h"

// targets: enemy pieces that may be captured. The side to move must not be
// in check and its attack sets must be current.
template <Colour Us>
ScoredMove* generate_captures(ScoredMove* list, Bitboard targets);
inline ScoredMove* generate_captures_white(ScoredMove* list, Bitboard targets) {
    return generate_captures<White>(list, targets);
}
inline ScoredMove* generate_captures_black(ScoredMove* list, Bitboard targets) {
    return generate_captures<Black>(list, targets);
}

// Side dispatch for callers outside the search: limits targets to the
// opponent's pieces other than its king.
ScoredMove* generate_captures(ScoredMove* list, Bitboard targets);
