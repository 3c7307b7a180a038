// Quiet checking moves: discovered checks, checking pawn captures, direct
// checks that pass a cheap defence filter and the exchange test, and
// supported checking pawn pushes. Destinations in targets are left out (the
// capture generator has had them). Entries carry no score. Not in check.
#pragma once

#include "board/side.h"
#include "board/types.h"

template <Colour Us>
ScoredMove* generate_checks(ScoredMove* list, Bitboard targets);
inline ScoredMove* generate_checks_white(ScoredMove* list, Bitboard targets) {
    return generate_checks<White>(list, targets);
}
inline ScoredMove* generate_checks_black(ScoredMove* list, Bitboard targets) {
    return generate_checks<Black>(list, targets);
}
