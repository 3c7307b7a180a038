// Making and unmaking moves on the global position.
#pragma once

#include "board/types.h"

void make_white(Move move);
void make_black(Move move);
void unmake_white(Move move);
void unmake_black(Move move);

// For callers outside the search: pick the side, do not count a node.
void make_move(Move move);
void unmake_move(Move move);

void make_null_move();
void undo_null_move();

// Bit of castling rights kept when a piece leaves or enters the square.
extern const uint8_t castle_mask[64];
