// Quiet checking moves: discovered checks, checking pawn captures, direct
// checks that pass a cheap defence filter and the exchange test, and
// supported checking pawn pushes. Destinations in targets are left out (the
// capture generator has had them). Entries carry no score. Not in check.
#pragma once

#include "board/types.h"

ScoredMove* generate_checks_white(ScoredMove* list, Bitboard targets);
ScoredMove* generate_checks_black(ScoredMove* list, Bitboard targets);
