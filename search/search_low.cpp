// Zero-window search near the leaves (2 to 7 half plies, not in check): the
// cut/all distinction is dropped, and static tests, the null move and a picker
// narrowed to the moves that can still reach beta do most of the work.
#include <algorithm>

#include "board/bitops.h"
#include "board/make.h"
#include "movegen/capture_order.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/nonpv_node.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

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
    if (s.eval + 8 * depth + 50 < beta) {
        Bitboard targets = position.bitboards[Side<Us>::their_occupancy];
        if (beta >= s.eval + 32 * depth + 75) {
            targets &= ~their<Us>(W_PAWN);
            if (Side<Us>::attacks(current()) & their<Us>(W_PAWN)) best += 125;
            if (depth <= 3 && beta >= s.eval + 32 * depth + 400) {
                best += 300;
                targets &= ~their_minors<Us>();
                if (beta >= s.eval + 32 * depth + 600) {
                    best += 200;
                    targets &= ~their<Us>(W_ROOK);
                }
            }
        }
        picker.start_tactical(hash_move, targets);
        return 1;
    }
    if (depth <= 3 && s.eval + 4 * depth < beta)
        picker.start_positional(hash_move, beta + 4 * depth - s.eval + 5);
    else
        picker.start_normal(hash_move);
    return 0;
}

// Whether a move is worth its make: captures (cheap ones only deep enough),
// discovered checks, king moves, en passant, the hash move, and whatever
// does not lose material.
template <Colour Us>
bool worth_searching(ScoredMove sm, int depth, uint32_t hash_move) {
    const Move m = Move(sm & MOVE_MASK);
    const Square from = move_from(m);
    const bool capture = position.piece_on[move_to(m)] != EMPTY;
    return (capture && (depth > 5 || (sm & CAPTURE_GOOD_FLAGS))) ||
           (Side<Us>::discoverers(current()) & bit(from)) ||
           position.piece_on[from] == Side<Us>::king || move_kind(m) == MOVE_EN_PASSANT ||
           m == hash_move || see_for<Us>(m);
}

// Gain prune: late quiet moves whose recorded positional gain cannot make up
// the distance to beta, while we have pieces (pawn endings are left alone).
template <Colour Us>
bool low_gain_prune(ScoredMove sm, Score beta, int depth, int count) {
    const Move m = Move(sm & MOVE_MASK);
    const Bitboard own = position.bitboards[Side<Us>::own_occupancy];
    const Bitboard pawns_and_king =
        position.bitboards[Side<Us>::pawn] | position.bitboards[Side<Us>::king];
    return !(sm & UNPRUNABLE_BITS) && !(Side<Us>::discoverers(current()) & bit(move_from(m))) &&
           pawns_and_king != own &&
           current().eval + 2 * depth + gain_table[position.piece_on[move_from(m)]][m & 0xfff] <
               beta + 2 * count + 40;
}

} // namespace

template <Colour Us>
Score search_low(Score beta, int depth) {
    constexpr Colour Them = Side<Us>::them;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    PlyState& s = current();
    if (stack_exhausted()) return s.eval;
    next_move_slot() = 0;
    if (s.eval + 1125 < beta) return beta - 1;
    if (is_draw()) return 0;

    const ProbeResult probe = probe_low(beta, depth);
    if (probe.cut) return probe.value;
    const uint32_t hash_move = probe.hash_move;

    if (s.eval - 10 * depth - 70 >= beta) return s.eval;
    Score best = std::min(beta - 1, s.eval);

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
        if ((count >= depth && picker.in_quiet_stage() &&
             low_gain_prune<Us>(sm, beta, depth, count)) ||
            !worth_searching<Us>(sm, depth, hash_move)) {
            ++count;
            continue;
        }
        if (!play<Us>(m, beta - 150, beta + 150)) continue;
        const bool check = gives_check<Us>();
        if (picker.stage == PICK_GAIN_MOVES && check) {
            unmake_for<Us>(m);
            continue;
        }
        Score v;
        if (check) {
            v = -search_low_check<Them>(1 - beta, depth - 1);
        } else if (count >= depth && 2 * depth - current().eval < beta + count) {
            unmake_for<Us>(m);
            ++count;
            continue;
        } else {
            v = depth > 3 ? -search_low<Them>(1 - beta, depth - 2) : -qsearch<Them>(1 - beta, 0);
        }
        const PieceCode captured = current().captured;
        ++count;
        unmake_for<Us>(m);

        const bool quiet = is_quiet(m, captured);
        if (v >= beta) {
            if (quiet) reward_quiet_cutoff(m, depth);
            tt_store_lower(s.hash_key, m, depth, v);
            return v;
        }
        best = std::max(best, v);
        if (quiet && s.eval > beta - 50) history_penalty(m, depth);
    }

    // No legal move in normal mode: stalemate.
    if (count == 0 && picker.stage <= PICK_TACTICAL) return 0;
    tt_store_upper(s.hash_key, depth, best);
    return best;
}

template Score search_low<White>(Score, int);
template Score search_low<Black>(Score, int);
