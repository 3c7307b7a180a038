// The new-game reset: start position, empty game, and optionally empty tables.
#pragma once

// clear: also empty the transposition table, the evaluation tables and the
// history (the 32-bit build always does).
void new_game(bool clear);

// Empties the transposition table, the evaluation tables and the history
// (ucinewgame's clearing; the Clear Hash button).
void clear_tables();
