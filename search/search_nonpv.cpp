// Zero-window searches of expected cut and all nodes (eight half plies and
// deeper, side to move not in check). One body serves both node kinds: they
// differ in which table bounds they trust, the margins of their pruning, their
// extensions and reductions, and in the stores that tag what they found.
#include "board/bitops.h"
#include "board/make.h"
#include "eval/material.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/nonpv_node.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

struct ProbeResult {
    bool cut;
    Score value;
    uint32_t hash_move;
};

// Bounds written by the other node kind are kept for their move only: an all
// node's lower bound does not cut at a cut node, a cut node's upper bound not
// at an all node. A lower bound without a move is not trusted when the side
// to move has only king and pawns (zugzwang).
template <Colour Us, bool Cut>
ProbeResult probe_nonpv(Score beta, int depth) {
    const uint64_t key = current().hash_key;
    const uint32_t lock = tt_lock(key);
    TransEntry* bucket = tt_bucket(key);
    ProbeResult result{false, 0, 0};
    int deepest = 0;
    for (int i = 0; i < TT_BUCKET; ++i) {
        TransEntry& e = bucket[i];
        if (e.lock != lock) continue;
        if (e.move != 0 && e.lower_depth > deepest) {
            deepest = e.lower_depth;
            result.hash_move = e.move;
            next_move_slot() = e.move;
        }
        if (e.lower_depth >= depth && e.lower_value >= beta &&
            (!Cut || !(e.flags & TT_ALL_LOWER)) && (has_pieces<Us>() || e.move != 0)) {
            e.age = tt_age;
            return {true, e.lower_value, result.hash_move};
        }
        if (e.upper_depth >= depth && e.upper_value < beta && (Cut || !(e.flags & TT_CUT_UPPER))) {
            e.age = tt_age;
            return {true, e.upper_value, result.hash_move};
        }
    }
    return result;
}

// Passing the move: if even that holds beta, the node is a cut-off.
template <Colour Us, bool Cut>
bool null_move_cuts(Score beta, int depth, Score& v) {
    const Score eval = current().eval;
    const int nd = depth - null_move_reduction(eval - beta, depth);
    make_null_move();
    v = nonpv_child<Us, Cut>(beta, nd);
    undo_null_move();
    return v >= beta;
}

// Two exclusion searches at about half the depth: how much better than every
// other move the hash move is decides its extension (0 to 4 half plies).
template <Colour Us>
int singular_extension(Score beta, int depth, uint32_t hash_move) {
    const int h = depth - std::min(depth / 2, 12);
    const int ply = ply_from_root();
    if (search_exclude<Us>(beta - depth, h, hash_move) >= beta - depth) return 0;
    int se = depth >= 4 * ply ? 2 : 1;
    if (search_exclude<Us>(beta - 2 * depth, h, hash_move) < beta - 2 * depth) {
        se += 1;
        if (depth >= 8 * ply) se += 1;
    }
    return se;
}

// Far below beta only captures and checks are tried (tactical mode, the count
// starting at 1); otherwise every move in the normal order.
template <Colour Us, bool Cut>
int start_picker(MovePicker& picker, Score beta, int depth, uint32_t hash_move) {
    const Score gap = beta - current().eval;
    if (depth < 20 && gap >= 48 * depth - (Cut ? 240 : 192)) {
        Bitboard targets = position.bitboards[Side<Us>::their_occupancy];
        if (gap >= 48 * depth - 96) targets &= ~their<Us>(W_PAWN);
        picker.start_tactical(hash_move, targets);
        return 1;
    }
    picker.start_normal(hash_move);
    return 0;
}

// Pruning of a quiet move before it is made: a low positional gain late in
// the list, or (all nodes) a move that loses material when the score is low.
template <Colour Us, bool Cut>
bool prune_before_make(ScoredMove sm, Score beta, int depth, int count) {
    const PlyState& s = current();
    const Move m = Move(sm & MOVE_MASK);
    const PieceCode piece = position.piece_on[move_from(m)];
    if (count > 5 && !(sm & UNPRUNABLE_BITS) &&
        s.eval + (Cut ? 1 : 5) * pow2(depth - 6) + gain_table[piece][m & 0xfff] <
            beta + 2 * count + 35)
        return true;
    return !Cut && s.eval + pow2(depth - 5) < beta + 125 && piece != Side<Us>::king &&
           !(sm & CHECK_FLAG) && !see_for<Us>(m);
}

// Extension of a move while it is made (half plies).
template <Colour Us, bool Cut>
int extension(Move m, bool is_hash, int se) {
    if constexpr (!Cut) {
        return advanced_passed_pawn<Us>(m, 5) ? 1 : 0;
    } else {
        if (!is_hash) return advanced_passed_pawn<Us>(m, 5) ? 1 : 0;
        // Recapture: the hash move lands where the opponent just captured.
        const PlyState& parent = *(position.ply_state - 1);
        int ext = advanced_passed_pawn<Us>(m, 3) ? 1 : 0;
        if (move_to(m) == move_to(parent.move) && parent.captured != 0) ext += 1;
        return std::max(ext, se);
    }
}

template <Colour Us, bool Cut>
Score search_cut_or_all(Score beta, int depth) {
    constexpr Colour Them = Side<Us>::them;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    PlyState& s = current();
    if (stack_exhausted()) return s.eval;
    next_move_slot() = 0;
    if (is_draw()) return 0;

    const ProbeResult probe = probe_nonpv<Us, Cut>(beta, depth);
    if (probe.cut) return probe.value;
    uint32_t hash_move = probe.hash_move;

    if (s.eval >= beta && has_pieces<Us>()) {
        Score v;
        if (null_move_cuts<Us, Cut>(beta, depth, v)) {
            if (hash_move == 0) {
                if constexpr (Cut)
                    tt_store_lower(s.hash_key, 0, depth, v);
                else
                    tt_store_lower_all(0, depth, v);
            }
            return v;
        }
    }

    int se = 0;
    if constexpr (Cut) {
        // Internal iterative deepening: a shallower search finds a move to try first.
        if (hash_move == 0 && depth >= 6) {
            const Score v =
                depth >= 12 ? search_cut<Us>(beta, depth - 4) : search_low<Us>(beta, depth - 4);
            if (v >= beta) hash_move = next_move_slot();
        }
        if (depth >= 16 && hash_move != 0 && move_is_valid<Us>(hash_move))
            se = singular_extension<Us>(beta, depth, hash_move);
    }

    MovePicker picker;
    int count = start_picker<Us, Cut>(picker, beta, depth, hash_move);
    const Bitboard discoverers = Side<Us>::discoverers(s);
    while (const ScoredMove sm = next_move<Us>(picker)) {
        const Move m = Move(sm & MOVE_MASK);
        if (is_reverse_move(beta, m)) {
            ++count;
            continue;
        }
        if (picker.in_quiet_stage() && depth < 20 && !(discoverers & bit(move_from(m))) &&
            prune_before_make<Us, Cut>(sm, beta, depth, count)) {
            ++count;
            continue;
        }
        if (!play<Us>(m, beta - 300, beta + 300)) continue;

        const bool is_hash = (m & MOVE_MASK) == (hash_move & MOVE_MASK);
        const int ext = extension<Us, Cut>(m, is_hash, se);
        if (Cut && !is_hash) se = 0;
        const PieceCode captured = current().captured;
        Score v;
        if (gives_check<Us>()) {
            v = Cut ? -search_all_check<Them>(1 - beta, depth + std::max(ext, 1) - 2)
                    : -search_cut_check<Them>(1 - beta, depth - 1);
        } else {
            // Late quiet moves whose static score is far below beta.
            if (count > (Cut ? 2 : 5) && depth < 20 && captured == 0 &&
                pow2(depth - 5) - current().eval < beta + count - 15) {
                unmake_for<Us>(m);
                ++count;
                continue;
            }
            const bool reduce = picker.in_quiet_stage() && (Cut ? ext == 0 : count >= 3);
            const int rd =
                Cut ? depth - 6 - floor_log2(count + 4) : depth + ext - 2 - floor_log2(count + 1);
            v = reduce ? nonpv_child<Us, Cut>(beta, rd) : beta;
            if (v >= beta) v = nonpv_child<Us, Cut>(beta, depth + ext - 2);
        }
        unmake_for<Us>(m);
        ++count;

        const bool quiet = is_quiet(m, captured);
        if (v >= beta) {
            if (quiet) reward_quiet_cutoff(m, depth);
            if constexpr (Cut)
                tt_store_lower(s.hash_key, m, depth, v);
            else
                tt_store_lower_all(m, depth, v);
            return v;
        }
        if (quiet && s.eval > beta - 50) history_penalty(m, depth);
    }

    // No legal move in normal mode: stalemate.
    if (count == 0 && picker.stage <= PICK_TACTICAL) return 0;
    if constexpr (Cut)
        tt_store_upper_cut(depth, beta - 1);
    else
        tt_store_upper(s.hash_key, depth, beta - 1);
    return beta - 1;
}

} // namespace

template <Colour Us>
Score search_cut(Score beta, int depth) {
    return search_cut_or_all<Us, true>(beta, depth);
}
template <Colour Us>
Score search_all(Score beta, int depth) {
    return search_cut_or_all<Us, false>(beta, depth);
}

template Score search_cut<White>(Score, int);
template Score search_cut<Black>(Score, int);
template Score search_all<White>(Score, int);
template Score search_all<Black>(Score, int);
