// Moves out of check: safe king moves, and against a single checker its
// capture and interpositions, all limited to targets (~0 = no limit).
#pragma once

#include "board/side.h"
#include "board/types.h"

template <Colour Us>
ScoredMove* generate_evasions(ScoredMove* list, Bitboard targets);
// Side dispatch for callers outside the search.
ScoredMove* generate_evasions(ScoredMove* list, Bitboard targets);
