// The evaluator of positions with kings and pawns only: the pawn structure's
// ending values, unstoppable passed pawns and races, the rook-pawn draws and
// king and pawn against king from the table.
#pragma once

#include "board/side.h"
#include "eval/pawns.h"

// Writes eval (side to move's view) and the attack and checker sets of the
// current record; both discoverer sets become empty. value and scale come from
// the material entry, the ending kind from the record's material_flags; the
// pawn entry of the position is probed (and filled when the slot holds
// another). positional, lazy, the evaluation cache and the gain table stay
// untouched.
template <Colour Us>
void evaluate_pawn_ending(int value, int scale);
