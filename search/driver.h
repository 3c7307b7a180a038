// The search driver: one go command from its set-up to bestmove.
#pragma once

#include "board/side.h"

// Runs the search of the current position to the limits of the go command
// and writes bestmove.
void search_go();

// A helper thread's search of the root it took from the main thread, until
// the iterations end or the main thread's search does; it writes nothing.
void helper_search_go();

// Iterative deepening for the side to move (or the instant move).
template <Colour Us>
void iterate();
