// The staged move picker: hands a node its moves one at a time, generating
// each kind only when the previous one is used up, so that an early cutoff
// saves the later generation work.
//
// Modes, chosen by the first state:
//   normal      hash move, good captures, killer1, killer2, quiet moves by
//               history, then the captures that failed the exchange test;
//   tactical    hash move, captures of `targets`, quiet checks;
//   positional  hash move, all captures, quiet checks, then the quiet moves
//               whose positional gain reaches `gain_threshold`;
//   plain list  the caller's own list in `moves`, in order.
// Positions in check use the plain list or no picker at all.
#pragma once

#include "board/side.h"
#include "board/types.h"
#include "movegen/move_list.h"

// Picker states. The search reads a few of them: it prunes quiet moves only
// in PICK_QUIETS, skips checking gain moves in PICK_GAIN_MOVES, and a node
// whose moves ran out with stage <= PICK_TACTICAL ran in normal mode.
enum : int32_t {
    PICK_NORMAL = 0,        // hash move
    PICK_CAPTURES_GEN = 1,  // generate the captures
    PICK_GOOD_CAPTURES = 2, // best capture first; losing ones deferred
    PICK_TRY_KILLER2 = 3,   // killer1 has had its turn; killer2 is next
    PICK_QUIETS_GEN = 4,    // killer2 was the last one; generate quiet moves
    PICK_QUIETS = 5,        // quiet moves by history
    PICK_BAD_CAPTURES = 6,  // the deferred captures, in deferral order
    PICK_TACTICAL = 7,      // hash move
    PICK_TACTICAL_GEN = 8,  // generate the captures of targets
    PICK_TACTICAL_CAPTURES = 9,
    PICK_TACTICAL_CHECKS = 10,
    PICK_LIST = 11,           // the caller's list
    PICK_POSITIONAL = 12,     // hash move
    PICK_POSITIONAL_GEN = 13, // generate all captures
    PICK_POSITIONAL_CAPTURES = 14,
    PICK_POSITIONAL_CHECKS = 15,
    PICK_GAIN_MOVES = 16, // quiet moves with a high positional gain
};

// One per node, on the searching routine's stack. Nothing is initialised by
// construction (the move area is large); start it with one of the start_*
// calls, which set every field the mode reads.
struct MovePicker {
    int32_t stage;
    int32_t gain_threshold; // positional mode: minimum gain_table value
    int32_t bad_count;      // deferred captures, kept at the front of moves
    uint32_t hash_move;     // 15-bit move or 0
    uint32_t index;         // read position in the current list
    uint32_t end;           // capture stages: where the captures end (set with them)
    Bitboard targets;       // tactical mode: the pieces that may be captured
    // One generator's output at a time. The deferred captures are moved to
    // the front as they are taken and the quiet moves are written after
    // them; captures and quiet moves together never exceed one list.
    ScoredMove moves[MOVE_LIST_CAPACITY];

    void start_normal(uint32_t hash) { start(PICK_NORMAL, hash); }
    void start_tactical(uint32_t hash, Bitboard capture_targets) {
        start(PICK_TACTICAL, hash);
        targets = capture_targets;
    }
    void start_positional(uint32_t hash, int threshold) {
        start(PICK_POSITIONAL, hash);
        gain_threshold = threshold;
    }
    // The caller writes its 0-terminated list into moves (before or after).
    void start_list() { start(PICK_LIST, 0); }

    bool in_quiet_stage() const { return stage == PICK_QUIETS; }

  private:
    void start(int32_t first, uint32_t hash) {
        stage = first;
        gain_threshold = 0;
        bad_count = 0;
        hash_move = hash & MOVE_MASK;
        index = 0;
        targets = 0;
    }
};

// The next move (with its score bits; mask with MOVE_MASK) or 0 when the node
// has no more. Once it has returned 0 it keeps returning 0. The side must be
// the side to move; the attack and discoverer sets of the node are current.
template <Colour Us>
ScoredMove next_move(MovePicker& picker);
inline ScoredMove next_move_white(MovePicker& picker) { return next_move<White>(picker); }
inline ScoredMove next_move_black(MovePicker& picker) { return next_move<Black>(picker); }

// Is the move (low 15 bits) a pseudo-legal move of the side to move in the
// current position? Used for hash moves, killers and principal-variation
// moves. Pins and checks to the mover's own king are not looked at (search
// rejects those after make); castling does not require being out of check.
// The move kind must fit the piece and the squares, so a move taken from
// another position can never make a pawn of a bishop or castle a rook.
template <Colour Us>
bool move_is_valid(uint32_t move);
inline bool move_is_valid_white(uint32_t move) { return move_is_valid<White>(move); }
inline bool move_is_valid_black(uint32_t move) { return move_is_valid<Black>(move); }
// Side dispatch for callers outside the search.
bool move_is_valid(uint32_t move);
