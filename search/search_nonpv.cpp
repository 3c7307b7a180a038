// Zero-window searches of expected cut and all nodes (eight half plies and
// deeper, side to move not in check), and the exclusion search, an all node
// with one move left out. One body serves the three: they differ in which
// table bounds they trust, the margins of their pruning, their extensions and
// reductions, and in the stores (and the key) that keep what they found.
#include "board/bitops.h"
#include "board/make.h"
#include "eval/material.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/nonpv_node.h"
#include "search/search.h"
#include "search/singular.h"
#include "search/tt.h"

namespace {

enum class Kind { Cut, All, Exclude };

// Bounds written by the other node kind are kept for their move only: an all
// node's lower bound does not cut at a cut node, a cut node's upper bound not
// at an all node (the exclusion search tests no flag). A lower bound without
// a move is not trusted when the side to move has only king and pawns
// (zugzwang).
template <Colour Us, Kind K>
Bound nonpv_node_answer(const TransEntry& e, Score beta, int depth) {
    if (lower_reaches(e, beta, depth) && (K != Kind::Cut || cut_node_trusts_lower(e)) &&
        (has_pieces<Us>() || e.move != 0))
        return Bound::Lower;
    if (upper_stays_below(e, beta, depth) && (K != Kind::All || all_node_trusts_upper(e)))
        return Bound::Upper;
    return Bound::None;
}

template <Colour Us, Kind K>
ProbeResult probe_nonpv(uint64_t key, Score beta, int depth) {
    auto answer = [&](const TransEntry& e) { return nonpv_node_answer<Us, K>(e, beta, depth); };
    return tt_probe<PROBE_NAMES_MOVE | PROBE_REFRESH_AGE>(key, answer, next_move_slot());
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
template <Colour Us, Kind K>
bool prune_before_make(ScoredMove sm, Score beta, int depth, int count) {
    constexpr bool Cut = K == Kind::Cut;
    constexpr int gain_factor = Cut ? 1 : K == Kind::All ? 5 : 6;
    constexpr int gain_margin = K == Kind::Exclude ? 30 : 35;
    const PlyState& s = current();
    const Move m = Move(sm & MOVE_MASK);
    const PieceCode piece = position.piece_on[move_from(m)];
    if (count > 5 && !(sm & UNPRUNABLE_BITS) &&
        s.eval + gain_factor * pow2(depth - 6) + gain_table[piece][m & 0xfff] <
            beta + 2 * count + gain_margin)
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

template <Colour Us, Kind K>
Score zero_window_node(Score beta, int depth, uint32_t excluded) {
    constexpr Colour Them = Side<Us>::them;
    constexpr bool Cut = K == Kind::Cut;
    const ProbeResult start = open_zero_window(beta);
    if (start.cut) return start.value;
    PlyState& s = current();

    const Move skipped = Move(excluded & MOVE_MASK);
    const uint64_t key = K == Kind::Exclude ? exclusion_key<Us>(skipped) : s.hash_key;
    const ProbeResult probe = probe_nonpv<Us, K>(key, beta, depth);
    if (probe.cut) return probe.value;
    uint32_t hash_move = probe.hash_move;
    // The cut node and the exclusion search keep plain bounds, the all node
    // tags its lower bounds.
    auto store_lower = [&](uint32_t move, Score v) {
        if constexpr (K == Kind::All)
            tt_store_lower_all(move, depth, v);
        else
            tt_store_lower(key, move, depth, v);
    };

    if (s.eval >= beta && has_pieces<Us>()) {
        Score v;
        if (null_move_cuts<Us, Cut>(beta, depth, v)) {
            if (hash_move == 0) store_lower(0, v);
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
            se = singular_extension<Us, false>(beta, depth, hash_move);
    }

    MovePicker picker;
    int count = start_picker<Us, Cut>(picker, beta, depth, hash_move);
    const Bitboard discoverers = Side<Us>::discoverers(s);
    while (const ScoredMove sm = next_move<Us>(picker)) {
        const Move m = Move(sm & MOVE_MASK);
        if (K == Kind::Exclude && m == skipped) continue;
        if (is_reverse_move(beta, m)) {
            ++count;
            continue;
        }
        if (picker.in_quiet_stage() && depth < 20 && !(discoverers & bit(move_from(m))) &&
            prune_before_make<Us, K>(sm, beta, depth, count)) {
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
            store_lower(m, v);
            return v;
        }
        if (quiet && s.eval > beta - 50) history_penalty(m, depth);
    }

    if constexpr (K == Kind::Exclude) {
        // The excluded move exists, so running out of moves is no stalemate.
        tt_store_upper(key, depth, beta - 1);
    } else {
        // No legal move in normal mode: stalemate.
        if (count == 0 && picker.stage <= PICK_TACTICAL) return 0;
        if constexpr (Cut)
            tt_store_upper_cut(depth, beta - 1);
        else
            tt_store_upper(s.hash_key, depth, beta - 1);
    }
    return beta - 1;
}

} // namespace

template <Colour Us>
Score search_cut(Score beta, int depth) {
    return zero_window_node<Us, Kind::Cut>(beta, depth, 0);
}
template <Colour Us>
Score search_all(Score beta, int depth) {
    return zero_window_node<Us, Kind::All>(beta, depth, 0);
}
// An all node with the excluded move left out, under a key of its own.
template <Colour Us>
Score search_exclude(Score beta, int depth, uint32_t excluded) {
    return zero_window_node<Us, Kind::Exclude>(beta, depth, excluded);
}

template Score search_cut<White>(Score, int);
template Score search_cut<Black>(Score, int);
template Score search_all<White>(Score, int);
template Score search_all<Black>(Score, int);
template Score search_exclude<White>(Score, int, uint32_t);
template Score search_exclude<Black>(Score, int, uint32_t);
