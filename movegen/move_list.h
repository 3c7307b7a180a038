// Move lists: a generator writes ScoredMoves from a caller's start pointer,
// terminates them with 0 and returns the pointer to that 0.
#pragma once

#include "board/types.h"

// How many entries one generator call can write, for any placement of pieces
// on the board (the position command keeps even positions it complains about,
// so nothing here relies on ordinary piece counts):
//
// - A destination square t is reached from at most 16 origins: the nearest
//   piece on each of the 8 rays from t (sliders, the king, pawn captures,
//   pawn pushes, a double push over an empty square, castling's king) and the
//   8 knight squares. A pawn move onto the last rank is written 4 times (one
//   entry per promotion piece), at most 3 pawn moves reach each of the 8
//   last-rank squares: 72 extra entries. Castling adds at most 2 more.
// - With N pieces of the mover there are at most 64 - N destinations, and one
//   piece writes at most 27 entries (a queen; a pawn on the 7th rank 12, the
//   king 10 with castling).
// - So captures followed by quiet moves (or evasions) write at most
//   max over N of min(27 N, 16 (64 - N) + 74) = 682 entries (N = 26).
// - The quiet-check generator repeats a move at most once: its discovered
//   checks come from at most 8 blockers (one per ray to the enemy king) that
//   write at most 14 entries each (a rook), and every later step writes each
//   non-promoting move once: max over N of min(27 N, 16 (64 - N)) = 640.
//   Together 112 + 640 = 752.
inline constexpr int MAX_GENERATED_MOVES = 752;

// One list holds every generator's output plus its terminating 0.
inline constexpr int MOVE_LIST_CAPACITY = 768;
static_assert(MOVE_LIST_CAPACITY >= MAX_GENERATED_MOVES + 1);

struct MoveList {
    ScoredMove entries[MOVE_LIST_CAPACITY];
    ScoredMove* begin() { return entries; }
};
