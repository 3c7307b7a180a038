// Captures, en passant, queen promotions and checking knight promotions.
#pragma once

#include "board/types.h"

// targets: enemy pieces that may be captured. The side to move must not be
// in check and its attack sets must be current.
ScoredMove* generate_captures_white(ScoredMove* list, Bitboard targets);
ScoredMove* generate_captures_black(ScoredMove* list, Bitboard targets);

// Side dispatch for callers outside the search: limits targets to the
// opponent's pieces other than its king.
ScoredMove* generate_captures(ScoredMove* list, Bitboard targets);
