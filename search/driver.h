// The search driver: one go command from its set-up to bestmove.
#pragma once

#include "board/side.h"

// Runs the search of the current position to the limits of the go command
// and writes bestmove.
void search_go();

// Iterative deepening for the side to move (or the instant move).
template <Colour Us>
void iterate();
