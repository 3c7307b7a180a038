// Non-captures: castling, pushes, piece moves, safe king moves and the
// under-promotions; and the positional-gain generator.
#pragma once

#include "board/side.h"
#include "board/types.h"

// Scored by history_table, CHECK_FLAG on direct checks. Not in check.
template <Colour Us>
ScoredMove* generate_quiet(ScoredMove* list);
inline ScoredMove* generate_quiet_white(ScoredMove* list) { return generate_quiet<White>(list); }
inline ScoredMove* generate_quiet_black(ScoredMove* list) { return generate_quiet<Black>(list); }
ScoredMove* generate_quiet(ScoredMove* list);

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
