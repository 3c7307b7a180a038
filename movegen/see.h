// Static exchange test: does the move, after the best recaptures on its
// destination, lose no more than 60 centipawns? The variant must match the
// side to move; the attack and discoverer sets must be current.
#pragma once

#include "board/side.h"
#include "board/types.h"

// Exchange values by PieceCode.
inline constexpr int see_value[16] = {0, 100, 325, 12345678, 325, 325, 500, 975,
                                      0, 100, 325, 12345678, 325, 325, 500, 975};

template <Colour Us>
bool see(Move move);
inline bool see_white(Move move) { return see<White>(move); }
inline bool see_black(Move move) { return see<Black>(move); }
