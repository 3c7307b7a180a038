// The moves of a position command (the words after "moves"), played on the
// current position. The generated move lists of the search are another
// thing: movegen/move_list.h.
#pragma once

#include <string_view>

#include "board/types.h"

// The game kept on the stack below the search: once it reaches this many
// records, the stack is compacted so that the search always has the upper
// half of ply_stack and key_history to itself.
inline constexpr int GAME_PLY_LIMIT = 512;

// Plays each word that names a generated move of the side to move; other
// words are skipped without a word.
void apply_move_list(std::string_view text);

// The generated move of the side to move whose low 15 bits equal move, or 0
// (always for move 0). The attack sets of the current record must be current,
// and each side must have its one king.
Move find_generated_move(Move move);

// Moves the last reversible+1 records (all repetition detection can look
// at) to the bottom of the stack and rebuilds key_history from them.
void compact_game();
