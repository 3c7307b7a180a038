// Zero-window search near the leaves (2 to 7 half plies, not in check): the
// cut/all distinction is dropped, and static tests, the null move and a picker
// narrowed to the moves that can still reach beta do most of the work.
#include <algorithm>

#include "board/bitops.h"
#include "board/make.h"
#include "movegen/capture_order.h"
#include "movegen/picker.h"
#include "movegen/see.h"
#include "search/move_loop.h"
#include "search/node_kind.h"
#include "search/nonpv_node.h"

namespace {

// Chooses the picker's mode from how far the static score lies below beta;
// in tactical mode the best score is raised for the victims left out.
// Returns the count the move loop starts with.
template <Colour Us>
int start_low_picker(MovePicker& picker, Score beta, int depth, uint32_t hash_move, Score& best) {
    const PlyState& s = current();
    // Futility mode.
    if (s.eval + LOW_FUTILITY_SLOPE * depth + LOW_FUTILITY_MARGIN < beta) {
        Bitboard targets = position().bitboards[Side<Us>::their_occupancy];
        const Score victim_base = s.eval + VICTIM_SLOPE * depth;
        if (beta >= victim_base + NO_PAWNS_MARGIN) {
            targets &= ~their<Us>(W_PAWN);
            if (current().attacks[Us] & their<Us>(W_PAWN)) best += PAWN_VICTIM;
            if (depth <= VERY_LOW_DEPTH && beta >= victim_base + NO_MINORS_MARGIN) {
                best += MINOR_VICTIM;
                targets &= ~their_minors<Us>();
                if (beta >= victim_base + NO_ROOKS_MARGIN) {
                    best += ROOK_VICTIM;
                    targets &= ~their<Us>(W_ROOK);
                }
            }
        }
        picker.start_tactical(hash_move, targets);
        return 1;
    }
    if (depth <= VERY_LOW_DEPTH && s.eval + POSITIONAL_SLOPE * depth < beta)
        picker.start_positional(hash_move,
                                beta + POSITIONAL_SLOPE * depth - s.eval + POSITIONAL_MARGIN);
    else
        picker.start_normal(hash_move);
    return 0;
}

// Exchange (SEE) pruning: whether a move is worth its make: captures (cheap
// ones only deep enough), discovered checks, king moves, en passant, the
// hash move, and whatever does not lose material.
template <Colour Us>
bool worth_searching(ScoredMove sm, int depth, uint32_t hash_move) {
    const Move m = Move(sm & MOVE_MASK);
    const Square from = move_from(m);
    const bool capture = position().piece_on[move_to(m)] != EMPTY;
    return (capture && (depth > SEE_CAPTURE_DEPTH || (sm & CAPTURE_GOOD_FLAGS))) ||
           (current().discoverers[Us] & bit(from)) || position().piece_on[from] == Side<Us>::king ||
           move_kind(m) == MOVE_EN_PASSANT || m == hash_move || see<Us>(m);
}

// Gain pruning: late quiet moves whose recorded positional gain cannot
// make up the distance to beta, while we have pieces (pawn endings are left
// alone).
template <Colour Us>
bool gain_prune(ScoredMove sm, Score beta, int depth, int count) {
    const Move m = Move(sm & MOVE_MASK);
    const Bitboard own = position().bitboards[Side<Us>::own_occupancy];
    const Bitboard pawns_and_king =
        position().bitboards[Side<Us>::pawn] | position().bitboards[Side<Us>::king];
    return !(sm & UNPRUNABLE_BITS) && !(current().discoverers[Us] & bit(move_from(m))) &&
           pawns_and_king != own &&
           current().eval + LOW_GAIN_DEPTH_SLOPE * depth +
                   gain_table()[position().piece_on[move_from(m)]][move_squares(m)] <
               beta + GAIN_PRUNE_COUNT_SLOPE * count + LOW_GAIN_MARGIN;
}

// The shallow node, as the move loop sees it.
template <Colour Us>
struct LowNode : PickerNode<Us> {
    static constexpr Score EVAL_MARGIN = LOW_EVAL_MARGIN;
    using PickerNode<Us>::beta, PickerNode<Us>::depth, PickerNode<Us>::picker;
    uint32_t hash_move;

    LowNode(Score b, int d, uint32_t hash) : PickerNode<Us>(b, d), hash_move(hash) {}

    // Gain pruning, and exchange pruning of what is not worth a make.
    bool prunes_before_make(ScoredMove sm, int count) const {
        return (count >= depth && picker.in_quiet_stage() &&
                gain_prune<Us>(sm, beta, depth, count)) ||
               !worth_searching<Us>(sm, depth, hash_move);
    }

    Child search_child(Move, int count, Score& v) const {
        const bool check = gives_check<Us>();
        // The positional stage's gain moves are for quiet positions only.
        if (picker.stage == PICK_GAIN_MOVES && check) return Child::Dropped;
        if (check) {
            // Check extension.
            v = check_child<Us, NodeKind::Low>(beta, depth + CHECK_EXTENSION - ONE_PLY);
            return Child::Searched;
        }
        // Futility pruning after make.
        if (count >= depth && LOW_FUTILITY_AFTER_MAKE_SLOPE * depth - current().eval < beta + count)
            return Child::Pruned;
        v = nonpv_child<Us, NodeKind::Low>(beta, depth - ONE_PLY);
        return Child::Searched;
    }

    void store_cutoff(Move m, Score v) const { tt_store_lower(current().hash_key, m, depth, v); }

    // Fail-soft.
    Score finish(Score best, int count) const {
        if (stalemate(count, picker)) return 0;
        tt_store_upper(current().hash_key, depth, best);
        return best;
    }
};

} // namespace

template <Colour Us>
Score search_low(Score beta, int depth) {
    constexpr Colour Them = ~Us;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    PlyState& s = current();
    if (stack_exhausted()) return s.eval;
    next_move_slot() = 0;
    // Razoring: too far below beta for any move at these depths.
    if (s.eval + RAZOR_MARGIN < beta) return beta - 1;
    if (is_draw()) return 0;

    // No flag test and no age refresh at these depths; a lower bound that cuts
    // leaves its move in the slot.
    const ProbeResult probe =
        probe_zero_window<NodeKind::Low, PROBE_CUT_LEAVES_MOVE>(s.hash_key, beta, depth);
    if (probe.ends) return probe.value;

    // Reverse futility pruning.
    if (s.eval - REVERSE_FUTILITY_SLOPE * depth - REVERSE_FUTILITY_MARGIN >= beta) return s.eval;
    Score best = std::min(beta - 1, s.eval);

    // Null move, answered by the quiescence search.
    if (s.eval >= beta && null_move_allowed<Us>()) {
        make_null_move();
        const Score v = -qsearch<Them>(1 - beta, QSEARCH_ENTRY);
        undo_null_move();
        if (v >= beta) {
            tt_store_lower(s.hash_key, probe.hash_move, depth, v);
            return v;
        }
    }

    LowNode<Us> node(beta, depth, probe.hash_move);
    const int count = start_low_picker<Us>(node.picker, beta, depth, probe.hash_move, best);
    return search_moves<Us>(node, best, count);
}

template Score search_low<White>(Score, int);
template Score search_low<Black>(Score, int);
