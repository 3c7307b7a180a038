// The position of each search thread, its ply-state stack, the key history,
// the node counters and the history and gain tables.
#pragma once

#include <cstddef>

#include "board/hooks.h"
#include "board/types.h"
#include "platform/platform.h"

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
    // By colour: the squares the side attacks, and the single blockers
    // between its sliders and the enemy king.
    Bitboard attacks[2];
    Bitboard discoverers[2];
    int32_t eval;
    int32_t positional;
    uint16_t killer1;
    uint16_t killer2;
    uint16_t move;
    // By colour: the enemy pieces giving check to the side's king.
    Bitboard king_checkers[2];
};

// Make copies the leading block up to material_flags, the null move up to
// both discoverer sets.
inline constexpr size_t MAKE_COPY_BYTES = offsetof(PlyState, material_flags) + 1;
inline constexpr size_t NULL_COPY_BYTES =
    offsetof(PlyState, discoverers) + sizeof(PlyState::discoverers);
static_assert(NULL_COPY_BYTES == offsetof(PlyState, eval), "the null move copies all before eval");

struct Position {
    PlyState* ply_state;
    PieceCode piece_on[64];
    Bitboard bitboards[16];
    Bitboard occupied;
    uint8_t white_to_move;
    uint8_t king_square[2]; // by colour
    // The 32-bit build's rotated occupancies: files, h1-a8 diagonals, a1-h8 diagonals.
    Bitboard occupied_files;
    Bitboard occupied_h1a8;
    Bitboard occupied_a1h8;
};

inline constexpr int PLY_STACK_SIZE = 1024;
inline constexpr int KEY_HISTORY_SIZE = 1024;
// The records that new game, FEN set-up and the search driver zero.
inline constexpr int CLEARED_PLY_RECORDS = 256;

// Piece-square values of every piece code, packed (opening, ending). Kept
// here because make updates the running sum; the evaluation fills it.
extern PackedScore piece_square[16][64];

// Added to material_index when a piece of the code enters the board.
inline constexpr uint32_t material_increment[16] = {
    0, 0x144000, 0x24001, 0, 0x2401, 0x4801,  0x403, 0x106,
    0, 0xb64000, 0x6c001, 0, 0x9001, 0x12001, 0xc03, 0x206,
};
inline constexpr uint32_t MATERIAL_OUTSIDE_TABLE = 0x80000000u;

// What each search thread has of its own on the board (see
// platform/platform.h for how a thread reaches it).
struct BoardThreadData {
    Position position{};
    int key_history_top = 0;
    // Moves made by each colour, and null moves.
    uint64_t colour_nodes[2]{};
    uint64_t null_nodes = 0;
    // The hooks (board/hooks.h).
    InputPoll input_poll = no_input_poll;
    uint64_t input_poll_mask = INPUT_POLL_MASK;
    PrefetchTargets prefetch_targets{};
    // Makes refused on a full stack, for their unmakes (board/make.cpp).
    int refused_makes = 0;
    PlyState ply_stack[PLY_STACK_SIZE]{};
    uint64_t key_history[KEY_HISTORY_SIZE]{};
    uint16_t history_table[16][64]{};
    // Largest positional gain recently seen for a piece (the code now on the
    // destination) making a move (low 12 bits); filled by the evaluation,
    // read by the generators and the search.
    int16_t gain_table[16][4096]{};
};

#if QUENDREL_THREAD_SLOTS
extern const ThreadSlot board_slot;
inline BoardThreadData& board_data() { return *static_cast<BoardThreadData*>(board_slot.block()); }
#else
extern constinit thread_local BoardThreadData board_thread_data;
inline BoardThreadData& board_data() { return board_thread_data; }
#endif
// A helper thread's board data, set up as the main thread's starts.
void start_thread_board_data();

inline Position& position() { return board_data().position; }
inline auto& ply_stack() { return board_data().ply_stack; }
inline auto& key_history() { return board_data().key_history; }
inline int& key_history_top() { return board_data().key_history_top; }
inline auto& colour_nodes() { return board_data().colour_nodes; }
inline uint64_t& null_nodes() { return board_data().null_nodes; }
inline uint64_t total_nodes() {
    return colour_nodes()[White] + colour_nodes()[Black] + null_nodes();
}
inline auto& history_table() { return board_data().history_table; }
inline auto& gain_table() { return board_data().gain_table; }
inline InputPoll& input_poll() { return board_data().input_poll; }
inline uint64_t& input_poll_mask() { return board_data().input_poll_mask; }
inline PrefetchTargets& prefetch_targets() { return board_data().prefetch_targets; }

inline constexpr uint16_t HISTORY_RESET = 0x800;
void reset_history_table();

inline PlyState& current() { return *position().ply_state; }
inline Colour side_to_move() { return position().white_to_move ? White : Black; }
// The squares of one piece code, or of a whole colour at its occupancy index.
inline Bitboard pieces(PieceCode p) { return position().bitboards[p]; }
inline int ply_index() { return int(position().ply_state - ply_stack()); }
