// Making and unmaking moves on the global position.
//
// Make updates everything the engine reads without recomputing (board, keys,
// material index, piece-square sum, castling, en passant, reversible count,
// captured piece, key history, node counters) and pushes a ply record; unmake
// restores only the board and pops the record, since the record below was
// never touched.
//
// Preconditions, which the callers keep (the search by its ply limit, the
// position command's move-list reader by its move count):
// - the move is pseudo-legal for the side to move; legality (the mover's king
//   left in check) is the caller's test after make;
// - every make is undone by the unmake of the same move (a null move by
//   undo_null_move), in stack order;
// - the number of made moves stays within the ply stack and the key history,
//   one record to spare above the current one.
// Should the last one fail anyway, make refuses the move (the position stays
// as it was) and its matching unmake does nothing, so neither ever writes
// past ply_stack or key_history; the results are then meaningless, but the
// arrays stay intact.
#pragma once

#include "board/side.h"
#include "board/types.h"

template <Colour Us>
void make(Move move);
inline void make_white(Move move) { make<White>(move); }
inline void make_black(Move move) { make<Black>(move); }
template <Colour Us>
void unmake(Move move);
inline void unmake_white(Move move) { unmake<White>(move); }
inline void unmake_black(Move move) { unmake<Black>(move); }

// For callers outside the search: play a move of the side to move, or take
// the last one back, without counting a node.
void play_move(Move move);
void take_back_move(Move move);

// Passes the move to the opponent; the caller has checked that the current
// record's material_flags permit it.
void make_null_move();
void undo_null_move();
