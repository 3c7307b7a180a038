// Quiet moves with a large positional gain, best first.
#pragma once

#include "board/side.h"
#include "board/types.h"

// Quiet moves whose gain_table value is at least threshold, scored by it and
// sorted best first. No castling, no promotions.
template <Colour Us>
ScoredMove* generate_gain(ScoredMove* list, int threshold);
inline ScoredMove* generate_gain_white(ScoredMove* list, int threshold) {
    return generate_gain<White>(list, threshold);
}
inline ScoredMove* generate_gain_black(ScoredMove* list, int threshold) {
    return generate_gain<Black>(list, threshold);
}
