// Moves out of check: safe king moves, and against a single checker its
// capture and interpositions, all limited to targets (~0 = no limit).
#pragma once

#include "board/types.h"

ScoredMove* generate_evasions_white(ScoredMove* list, Bitboard targets);
ScoredMove* generate_evasions_black(ScoredMove* list, Bitboard targets);
ScoredMove* generate_evasions(ScoredMove* list, Bitboard targets);
