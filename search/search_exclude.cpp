// Exclusion searches: is a node's hash move singular? They search the node as
// an all node with that one move left out, under a key of their own, and
// tell whether every other move stays below a lowered beta.
#include "board/keys.h"
#include "eval/material.h"
#include "search/all_check.h"
#include "search/check_node.h"
#include "search/search.h"

template <Colour Us>
uint64_t exclusion_key(uint32_t excluded) {
    constexpr Colour Them = Side<Us>::them;
    return current().hash_key ^ piece_keys[Side<Us>::king][move_from(excluded)] ^
           piece_keys[Side<Them>::king][move_to(excluded)];
}

namespace {

// Table probe under the exclusion key: an all node's cut-offs without its
// flag test. The hash move goes into the move slot.
template <Colour Us>
bool probe_exclusion(uint64_t key, Score beta, int depth, Score& value, Move& hash_move) {
    TransEntry* bucket = tt_bucket(key);
    const uint32_t lock = tt_lock(key);
    int deepest = 0;
    for (int i = 0; i < TT_BUCKET; ++i) {
        TransEntry& e = bucket[i];
        if (e.lock != lock) continue;
        if (e.move != 0 && e.lower_depth > deepest) {
            deepest = e.lower_depth;
            hash_move = e.move;
            next_move_slot() = e.move;
        }
        // Without pieces a moveless lower bound may come from a null move
        // that zugzwang makes wrong.
        if (e.lower_depth != 0 && e.lower_depth >= depth && e.lower_value >= beta &&
            (has_pieces<Us>() || e.move != 0)) {
            e.age = tt_age;
            value = e.lower_value;
            return true;
        }
        if (e.upper_depth != 0 && e.upper_depth >= depth && e.upper_value < beta) {
            e.age = tt_age;
            value = e.upper_value;
            return true;
        }
    }
    return false;
}

} // namespace

template <Colour Us>
Score search_exclude(Score beta, int depth, uint32_t excluded) {
    constexpr Colour Them = Side<Us>::them;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    if (stack_exhausted()) return current().eval;
    next_move_slot() = 0;
    if (is_draw()) return 0;

    PlyState& node = current();
    const Move skipped = Move(excluded & MOVE_MASK);
    const uint64_t key = exclusion_key<Us>(skipped);
    Move hash_move = 0;
    Score value = 0;
    if (probe_exclusion<Us>(key, beta, depth, value, hash_move)) return value;

    if (node.eval >= beta && has_pieces<Us>()) {
        const int nd = depth - null_move_reduction(node.eval - beta, depth);
        make_null_move();
        const Score v = nonpv_child<Us, false>(beta, nd);
        undo_null_move();
        if (v >= beta) {
            if (hash_move == 0) tt_store_lower(key, 0, depth, v);
            return v;
        }
    }

    // Far below beta only captures and checks can help (futility mode).
    MovePicker picker;
    int count = 0;
    const Score shortfall = beta - node.eval;
    if (depth < 20 && shortfall >= 48 * depth - 192) {
        Bitboard targets = position.bitboards[Side<Us>::their_occupancy];
        if (shortfall >= 48 * depth - 96) targets &= ~their<Us>(W_PAWN);
        picker.start_tactical(hash_move, targets);
        count = 1;
    } else {
        picker.start_normal(hash_move);
    }

    while (ScoredMove entry = next_move<Us>(picker)) {
        const Move m = Move(entry & MOVE_MASK);
        if (m == skipped) continue;
        if (is_reverse_move(beta, m)) {
            ++count;
            continue;
        }
        const Square from = move_from(m);
        if (picker.in_quiet_stage() && depth < 20 &&
            !(Side<Us>::discoverers(node) & square_bit[from])) {
            const PieceCode piece = position.piece_on[from];
            if (count > 5 && !(entry & UNPRUNABLE_BITS) &&
                node.eval + 6 * pow2(depth - 6) + gain_table[piece][m & 0xfff] <
                    beta + 2 * count + 30) {
                ++count;
                continue;
            }
            if (node.eval + pow2(depth - 5) < beta + 125 && piece != Side<Us>::king &&
                !(entry & CHECK_FLAG) && !see_for<Us>(m)) {
                ++count;
                continue;
            }
        }
        if (!play<Us>(m, beta - CHECK_EVAL_MARGIN, beta + CHECK_EVAL_MARGIN)) continue;

        const PlyState& child = current();
        const bool quiet = is_quiet(m, child.captured);
        Score v;
        if (gives_check<Us>()) {
            v = depth - 1 >= 7 ? -search_cut_check<Them>(1 - beta, depth - 1)
                               : -search_low_check<Them>(1 - beta, depth - 1);
        } else {
            if (count > 5 && depth < 20 && child.captured == 0 &&
                pow2(depth - 5) - child.eval < beta + count - 15) {
                unmake_for<Us>(m);
                ++count;
                continue;
            }
            const int full = depth + (advanced_passed_pawn<Us>(m, 5) ? 1 : 0) - 2;
            v = beta;
            if (picker.in_quiet_stage() && count >= 3)
                v = nonpv_child<Us, false>(beta, full - floor_log2(count + 1));
            if (v >= beta) v = nonpv_child<Us, false>(beta, full);
        }
        unmake_for<Us>(m);
        ++count;

        if (v >= beta) {
            if (quiet) reward_quiet_cutoff(m, depth);
            tt_store_lower(key, m, depth, v);
            return v;
        }
        if (quiet && node.eval > beta - 50) history_penalty(m, depth);
    }
    // The excluded move exists, so running out of moves is no stalemate.
    tt_store_upper(key, depth, beta - 1);
    return beta - 1;
}

template <Colour Us>
Score search_exclude_check(Score beta, int depth, uint32_t excluded) {
    return all_check_node<Us, true>(beta, depth, excluded);
}

template uint64_t exclusion_key<White>(uint32_t);
template uint64_t exclusion_key<Black>(uint32_t);
template Score search_exclude<White>(Score, int, uint32_t);
template Score search_exclude<Black>(Score, int, uint32_t);
template Score search_exclude_check<White>(Score, int, uint32_t);
template Score search_exclude_check<Black>(Score, int, uint32_t);
