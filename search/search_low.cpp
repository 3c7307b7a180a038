// Zero-window search near the leaves (2 to 7 half plies, not in check): the
// cut/all distinction is dropped, and static tests, the null move and a picker
// narrowed to the moves that can still reach beta do most of the work.
#include <algorithm>

#include "board/bitops.h"
#include "board/make.h"
#include "movegen/capture_order.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "movegen/see.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/nonpv_node.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// Margins of the shallow node (centipawns, depths in half plies).
// Futility pruning of the node: a static score this far below beta cannot
// be saved by any move at these depths.
constexpr Score NODE_FUTILITY_MARGIN = 1125;
// Reverse futility pruning: a static score STATIC_CUT_MARGIN plus
// STATIC_CUT_SLOPE per half ply above beta stands.
constexpr Score STATIC_CUT_MARGIN = 70;
constexpr Score STATIC_CUT_SLOPE = 10;
// Futility mode of the picker: only captures and checks when the static
// score lies FUTILITY_MODE_MARGIN + FUTILITY_MODE_SLOPE per half ply below
// beta. Further below (VICTIM_SLOPE per half ply plus each margin) pawns,
// then (at VERY_LOW_DEPTH and below) minors and rooks are no targets, and
// the best score is raised by what they could have won.
constexpr Score FUTILITY_MODE_MARGIN = 50;
constexpr Score FUTILITY_MODE_SLOPE = 8;
constexpr Score VICTIM_SLOPE = 32;
constexpr Score NO_PAWNS_MARGIN = 75, NO_MINORS_MARGIN = 400, NO_ROOKS_MARGIN = 600;
constexpr Score PAWN_VICTIM = 125, MINOR_VICTIM = 300, ROOK_VICTIM = 200;
constexpr int VERY_LOW_DEPTH = 3;
// Positional mode: at VERY_LOW_DEPTH and below, with the static score less
// than POSITIONAL_SLOPE per half ply below beta, quiet moves must gain the
// rest (plus POSITIONAL_MARGIN).
constexpr Score POSITIONAL_SLOPE = 4;
constexpr Score POSITIONAL_MARGIN = 5;
// Exchange (SEE) pruning spares cheap captures only from this depth on.
constexpr int SEE_CAPTURE_DEPTH = 5;
// Late-move pruning, once count reaches the depth: a quiet move whose gain
// plus LMP_DEPTH_SLOPE per half ply cannot reach beta + LMP_COUNT_SCALE per
// move searched + LMP_MARGIN.
constexpr Score LMP_DEPTH_SLOPE = 2;
constexpr int LMP_COUNT_SCALE = 2;
constexpr Score LMP_MARGIN = 40;
// Futility pruning after make, once count reaches the depth: the child's
// static score above FUTILITY_SLOPE per half ply - beta - count.
constexpr Score FUTILITY_SLOPE = 2;

// No flag test and no age refresh at these depths; a lower bound that cuts
// leaves its move in the slot.
Bound low_node_answer(const TransEntry& e, Score beta, int depth) {
    if (lower_reaches(e, beta, depth)) return Bound::Lower;
    if (upper_stays_below(e, beta, depth)) return Bound::Upper;
    return Bound::None;
}

ProbeResult probe_low(Score beta, int depth) {
    auto answer = [&](const TransEntry& e) { return low_node_answer(e, beta, depth); };
    return tt_probe<PROBE_CUT_LEAVES_MOVE>(current().hash_key, answer, next_move_slot());
}

// Chooses the picker's mode from how far the static score lies below beta;
// in tactical mode the best score is raised for the victims left out.
// Returns the count the move loop starts with.
template <Colour Us>
int start_low_picker(MovePicker& picker, Score beta, int depth, uint32_t hash_move, Score& best) {
    const PlyState& s = current();
    // Futility mode.
    if (s.eval + FUTILITY_MODE_SLOPE * depth + FUTILITY_MODE_MARGIN < beta) {
        Bitboard targets = position.bitboards[Side<Us>::their_occupancy];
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
    const bool capture = position.piece_on[move_to(m)] != EMPTY;
    return (capture && (depth > SEE_CAPTURE_DEPTH || (sm & CAPTURE_GOOD_FLAGS))) ||
           (current().discoverers[Us] & bit(from)) || position.piece_on[from] == Side<Us>::king ||
           move_kind(m) == MOVE_EN_PASSANT || m == hash_move || see<Us>(m);
}

// Late-move pruning: late quiet moves whose recorded positional gain cannot
// make up the distance to beta, while we have pieces (pawn endings are left
// alone).
template <Colour Us>
bool low_gain_prune(ScoredMove sm, Score beta, int depth, int count) {
    const Move m = Move(sm & MOVE_MASK);
    const Bitboard own = position.bitboards[Side<Us>::own_occupancy];
    const Bitboard pawns_and_king =
        position.bitboards[Side<Us>::pawn] | position.bitboards[Side<Us>::king];
    return !(sm & UNPRUNABLE_BITS) && !(current().discoverers[Us] & bit(move_from(m))) &&
           pawns_and_king != own &&
           current().eval + LMP_DEPTH_SLOPE * depth +
                   gain_table[position.piece_on[move_from(m)]][move_squares(m)] <
               beta + LMP_COUNT_SCALE * count + LMP_MARGIN;
}

} // namespace

template <Colour Us>
Score search_low(Score beta, int depth) {
    constexpr Colour Them = ~Us;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    PlyState& s = current();
    if (stack_exhausted()) return s.eval;
    next_move_slot() = 0;
    // Futility pruning of the whole node.
    if (s.eval + NODE_FUTILITY_MARGIN < beta) return beta - 1;
    if (is_draw()) return 0;

    const ProbeResult probe = probe_low(beta, depth);
    if (probe.cut) return probe.value;
    const uint32_t hash_move = probe.hash_move;

    // Reverse futility pruning.
    if (s.eval - STATIC_CUT_SLOPE * depth - STATIC_CUT_MARGIN >= beta) return s.eval;
    Score best = std::min(beta - 1, s.eval);

    // Null move, answered by the quiescence search.
    if (s.eval >= beta && has_pieces<Us>()) {
        make_null_move();
        const Score v = -qsearch<Them>(1 - beta, 0);
        undo_null_move();
        if (v >= beta) {
            tt_store_lower(s.hash_key, hash_move, depth, v);
            return v;
        }
    }

    MovePicker picker;
    int count = start_low_picker<Us>(picker, beta, depth, hash_move, best);
    while (const ScoredMove sm = next_move<Us>(picker)) {
        const Move m = Move(sm & MOVE_MASK);
        if (is_reverse_move(beta, m)) {
            ++count;
            best = std::max(best, 0);
            continue;
        }
        // Late-move pruning, and exchange pruning of what is not worth a make.
        if ((count >= depth && picker.in_quiet_stage() &&
             low_gain_prune<Us>(sm, beta, depth, count)) ||
            !worth_searching<Us>(sm, depth, hash_move)) {
            ++count;
            continue;
        }
        if (!play<Us>(m, beta - LOW_EVAL_MARGIN, beta + LOW_EVAL_MARGIN)) continue;
        const bool check = gives_check<Us>();
        if (picker.stage == PICK_GAIN_MOVES && check) {
            unmake<Us>(m);
            continue;
        }
        Score v;
        if (check) {
            // Check extension.
            v = -search_low_check<Them>(1 - beta, depth + CHECK_EXTENSION - ONE_PLY);
        } else if (count >= depth && FUTILITY_SLOPE * depth - current().eval < beta + count) {
            // Futility pruning after make.
            unmake<Us>(m);
            ++count;
            continue;
        } else {
            const int child_depth = depth - ONE_PLY;
            v = child_depth > QSEARCH_DEPTH ? -search_low<Them>(1 - beta, child_depth)
                                            : -qsearch<Them>(1 - beta, 0);
        }
        const PieceCode captured = current().captured;
        ++count;
        unmake<Us>(m);

        const bool quiet = is_quiet(m, captured);
        if (v >= beta) {
            if (quiet) reward_quiet_cutoff(m, depth);
            tt_store_lower(s.hash_key, m, depth, v);
            return v;
        }
        best = std::max(best, v);
        if (quiet && s.eval > beta - HISTORY_PENALTY_MARGIN) history_penalty(m, depth);
    }

    // No legal move in normal mode: stalemate.
    if (count == 0 && picker.stage <= PICK_TACTICAL) return 0;
    tt_store_upper(s.hash_key, depth, best);
    return best;
}

template Score search_low<White>(Score, int);
template Score search_low<Black>(Score, int);
