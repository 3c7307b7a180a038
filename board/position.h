// The one global position, its ply-state stack, the key history, the node
// counters and the history table.
#pragma once

#include <cstddef>

#include "board/types.h"

// Everything that is cheap to copy and must come back on unmake.
struct PlyState {
    uint64_t hash_key;
    uint64_t pawn_key;
    uint32_t material_index;
    PackedScore pst_score;
    uint8_t castling;
    uint8_t reversible;
    uint8_t ep_square;
    uint8_t captured;
    uint8_t lazy;
    uint8_t saved_flags;
    uint8_t material_flags;
    Bitboard white_attacks;
    Bitboard black_attacks;
    Bitboard white_discoverers;
    Bitboard black_discoverers;
    int32_t eval;
    int32_t positional;
    uint16_t killer1;
    uint16_t killer2;
    uint16_t move;
    Bitboard white_king_checkers;
    Bitboard black_king_checkers;
};

// Make copies the leading block up to material_flags, the null move up to
// black_discoverers.
inline constexpr size_t MAKE_COPY_BYTES = offsetof(PlyState, material_flags) + 1;
inline constexpr size_t NULL_COPY_BYTES = offsetof(PlyState, black_discoverers) + sizeof(Bitboard);

struct Position {
    PlyState* ply_state;
    PieceCode piece_on[64];
    Bitboard bitboards[16];
    Bitboard occupied;
    uint8_t white_to_move;
    uint8_t white_king_square;
    uint8_t black_king_square;
    // The 32-bit build's rotated occupancies: files, h1-a8 diagonals, a1-h8 diagonals.
    Bitboard occupied_files;
    Bitboard occupied_h1a8;
    Bitboard occupied_a1h8;
};

inline constexpr int PLY_STACK_SIZE = 1024;
inline constexpr int KEY_HISTORY_SIZE = 1024;
// The records that new game, FEN set-up and the search driver zero.
inline constexpr int CLEARED_PLY_RECORDS = 256;

extern Position position;
extern PlyState ply_stack[PLY_STACK_SIZE];
extern uint64_t key_history[KEY_HISTORY_SIZE];
extern int key_history_top;

// Moves made by White, moves made by Black, null moves.
extern uint64_t white_nodes;
extern uint64_t black_nodes;
extern uint64_t null_nodes;
inline uint64_t total_nodes() { return white_nodes + black_nodes + null_nodes; }

extern uint16_t history_table[16][64];
inline constexpr uint16_t HISTORY_RESET = 0x800;
void reset_history_table();

// Piece-square values of every piece code, packed (opening, ending). Kept
// here because make updates the running sum; the evaluation fills it.
extern PackedScore piece_square[16][64];

// Added to material_index when a piece of the code enters the board.
inline constexpr uint32_t material_increment[16] = {
    0, 0x144000, 0x24001, 0, 0x2401, 0x4801,  0x403, 0x106,
    0, 0xb64000, 0x6c001, 0, 0x9001, 0x12001, 0xc03, 0x206,
};
inline constexpr uint32_t MATERIAL_OUTSIDE_TABLE = 0x80000000u;

// Largest positional gain recently seen for a piece (the code now on the
// destination) making a move (low 12 bits); filled by the evaluation, read by
// the generators and the search.
extern int16_t gain_table[16][4096];

inline PlyState& current() { return *position.ply_state; }
// The squares of one piece code.
inline Bitboard pieces(PieceCode p) { return position.bitboards[p]; }
inline int ply_index() { return int(position.ply_state - ply_stack); }
