// Non-captures: castling, pushes, piece moves, safe king moves and the
// under-promotions.
#pragma once

#include "board/side.h"
#include "board/types.h"

// Scored by history_table, CHECK_FLAG on direct checks. Not in check.
template <Colour Us>
ScoredMove* generate_quiet(ScoredMove* list);
inline ScoredMove* generate_quiet_white(ScoredMove* list) { return generate_quiet<White>(list); }
inline ScoredMove* generate_quiet_black(ScoredMove* list) { return generate_quiet<Black>(list); }
// Side dispatch for callers outside the search.
ScoredMove* generate_quiet(ScoredMove* list);
