// Moves out of check: safe king moves, and against a single checker its
// capture and interpositions, all limited to targets (~0 = no limit).
#pragma once

#include "board/side.h"
#include "board/types.h"

template <Colour Us>
ScoredMove* generate_evasions(ScoredMove* list, Bitboard targets);
inline ScoredMove* generate_evasions_white(ScoredMove* list, Bitboard targets) {
    return generate_evasions<White>(list, targets);
}
inline ScoredMove* generate_evasions_black(ScoredMove* list, Bitboard targets) {
    return generate_evasions<Black>(list, targets);
}
ScoredMove* generate_evasions(ScoredMove* list, Bitboard targets);
