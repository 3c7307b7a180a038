// Rules every node search applies: the distance from the root, mate scores,
// the score limits of a window, the draw tests, the stack guard, the move
// slot and the reverse-move rule. The margins live in search/tunables.h.
#pragma once

#include "board/position.h"
#include "board/types.h"
#include "search/tt.h"
#include "search/tunables.h"

// The driver keeps the root of every search in this record of ply_stack.
inline constexpr int ROOT_RECORD = 1;

// Half-moves between the current record and the root.
inline int ply_from_root() { return ply_index() - ROOT_RECORD; }

// The score of the side to move when it is mated right here.
inline Score mated_here() { return ply_from_root() - MATE; }

// Zero-window searches answer a beta beyond these limits with the limit itself.
inline constexpr Score WINDOW_LIMIT = MATE - 1;
inline bool beta_out_of_range(Score beta) { return beta < -WINDOW_LIMIT || beta > WINDOW_LIMIT; }
inline Score beta_limit(Score beta) { return beta < -WINDOW_LIMIT ? -WINDOW_LIMIT : WINDOW_LIMIT; }

// Full-window searches: the same with the mate score as the limit.
inline bool window_out_of_range(Score alpha, Score beta) { return beta < -MATE || alpha > MATE; }
inline Score window_limit(Score beta) { return beta < -MATE ? -MATE : MATE; }

// Fifty moves without a capture or a pawn move.
inline bool fifty_move_draw() { return current().reversible >= 100; }

// The same position with the same side to move, at least four plies back and
// not beyond the last irreversible move.
inline bool is_repetition() {
    const PlyState& s = current();
    if (s.reversible < 4) return false;
    for (int i = 4; i <= key_history_top() && i <= s.reversible; i += 2)
        if (key_history()[key_history_top() - i] == s.hash_key) return true;
    return false;
}

inline bool is_draw() { return fifty_move_draw() || is_repetition(); }

// A node may make a move only while the record it fills, the record above
// that (the child's move slot) and the key it pushes all exist; at the last
// records it answers with its static score instead of searching deeper.
inline bool stack_exhausted() {
    return ply_index() >= PLY_STACK_SIZE - 2 || key_history_top() >= KEY_HISTORY_SIZE - 1;
}

// The move field of the record above the node: make fills it with every move
// played, the table probe leaves the hash move there, and internal iterative
// deepening reads back what the inner search left in it.
inline Move& next_move_slot() { return (position().ply_state + 1)->move; }

// The move this side played two plies ago (0 at the bottom of the stack).
inline Move own_previous_move() { return ply_index() > 0 ? (position().ply_state - 1)->move : 0; }

// The same piece going straight back where it came from, when nothing
// irreversible happened in between: it cannot be better than before.
inline bool is_reverse_move(Score beta, Move m) {
    const PlyState& s = current();
    return beta > 0 && s.reversible >= 2 && position().piece_on[move_to(m)] == EMPTY &&
           own_previous_move() == Move(move_to(m) * 64 + move_from(m));
}

// What ends a deep zero-window node before its table probe: beta beyond the
// score range, the end of the stack, a draw (ends set, value the result).
// The move slot above is cleared on the way, for the probe to fill.
inline ProbeResult open_zero_window(Score beta) {
    if (beta_out_of_range(beta)) return {true, beta_limit(beta), 0};
    if (stack_exhausted()) return {true, current().eval, 0};
    next_move_slot() = 0;
    if (is_draw()) return {true, 0, 0};
    return {};
}
