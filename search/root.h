// The root of the search: its legal move list and one iteration over it.
#pragma once

#include "board/side.h"
#include "board/types.h"

// Legal root moves ended by 0: the move in bits 0..14, an ordering key and,
// after each iteration, the score biased by 0x8000 in the high half.
inline constexpr int ROOT_MOVES_CAPACITY = 256;
inline constexpr Score ROOT_SCORE_BIAS = 0x8000;
// Each thread has its own: root_moves() (search/search_state.h).

// Generates the root moves of the evaluated root position.
template <Colour Us>
void generate_root_moves();

// Keeps the legal moves, orders them (captures by victim and attacker, the
// hash move before the quiet moves) and settles the result when there is none.
// Returns false when the root has no legal move.
template <Colour Us>
bool finish_root_moves(Move hash_move);

int root_move_count();

// The score the iteration gave the root move at index (after its sort: the
// best first).
Score root_move_score(int index);

// One iteration; NO_SCORE when there is no move. With limits.pv_lines above
// one, that many moves get exact scores.
template <Colour Us>
Score root_search(Score alpha, Score beta, int depth);
