// Piece-square tables: a bonus or penalty, separately for the opening and the
// ending, for every piece on every square. The values come from small
// formulas of file, rank and distance from the two long diagonals; the table
// itself is piece_square[16][64] (board/position.h), so that make can keep
// the running sum pst_score.
#pragma once

#include "board/types.h"

// Fills piece_square: the White rows from the formulas, each Black row the
// negated vertical mirror of its White row, rows 0 and 8 zero.
void init_piece_square_tables();
