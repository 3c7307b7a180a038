// Non-captures: castling, pushes, piece moves, safe king moves and the
// under-promotions; and the positional-gain generator.
#pragma once

#include "board/types.h"

// Scored by history_table, CHECK_FLAG on direct checks. Not in check.
ScoredMove* generate_quiet_white(ScoredMove* list);
ScoredMove* generate_quiet_black(ScoredMove* list);
ScoredMove* generate_quiet(ScoredMove* list);

// Quiet moves whose gain_table value is at least threshold, scored by it and
// sorted best first. No castling, no promotions.
ScoredMove* generate_gain_white(ScoredMove* list, int threshold);
ScoredMove* generate_gain_black(ScoredMove* list, int threshold);
