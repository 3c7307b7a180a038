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
#include "movegen/see.h"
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

// Margins of the pruning steps below (half plies and centipawns).
// Pruning steps stay away from nodes this deep or deeper.
constexpr int PRUNING_DEPTH_LIMIT = 20;
// Futility mode: the picker keeps only captures and checks when beta lies
// FUTILITY_MODE_SLOPE per half ply (less the node kind's margin) above the
// static score; FUTILITY_MODE_NO_PAWNS less, and pawns are no targets either.
constexpr Score FUTILITY_MODE_SLOPE = 48;
constexpr Score FUTILITY_MODE_NO_PAWNS = 96;
// Late-move pruning: after LMP_MIN_COUNT moves, a quiet move whose recorded
// gain, with a margin of 2^(depth - LMP_DEPTH_SHIFT) times the node kind's
// scale, cannot lift the static score to beta + LMP_COUNT_SCALE per move
// searched + the node kind's margin.
constexpr int LMP_MIN_COUNT = 5;
constexpr int LMP_DEPTH_SHIFT = 6;
constexpr int LMP_COUNT_SCALE = 2;
// Exchange (SEE) pruning at all nodes: a quiet move that loses material
// while the static score + 2^(depth - SEE_PRUNE_SHIFT) stays SEE_PRUNE_MARGIN
// below beta.
constexpr int SEE_PRUNE_SHIFT = 5;
constexpr Score SEE_PRUNE_MARGIN = 125;
// Futility pruning after make: a late quiet move whose child stands
// 2^(depth - FUTILITY_SHIFT) + FUTILITY_MARGIN - count below beta.
constexpr int FUTILITY_SHIFT = 5;
constexpr Score FUTILITY_MARGIN = 15;
// Internal iterative deepening: from this depth, a search shallower by
// IID_REDUCTION finds a move when the table has none.
constexpr int IID_MIN_DEPTH = 3 * ONE_PLY;
constexpr int IID_REDUCTION = 2 * ONE_PLY;
// Late-move reductions: the cut node reduces every quiet move that is not
// extended by LMR_CUT_BASE + log2(count + 4); the all node the quiet moves
// from the LMR_ALL_MIN_COUNT-th on by log2(count + 1).
constexpr int LMR_CUT_BASE = 3 * ONE_PLY;
constexpr int LMR_ALL_MIN_COUNT = 3;
// Passed-pawn extension: half a ply for a passed pawn reaching the 6th rank
// (relative rank index 5); the cut node's hash move from the 4th rank on.
constexpr int PASSED_PAWN_EXTENSION_RANK = 5;
constexpr int HASH_PASSED_PAWN_EXTENSION_RANK = 3;

// What differs between the node kinds beyond their table and store rules.
struct KindRules {
    Score futility_mode_margin; // subtracted from the futility mode's slope
    int lmp_gain_scale;         // late-move pruning: weight of the depth term
    Score lmp_margin;           // late-move pruning: margin above beta
    int futility_min_count;     // futility pruning after make: moves before it applies
};
constexpr KindRules KIND_RULES[] = {
    {240, 1, 35, 2}, // Kind::Cut
    {192, 5, 35, 5}, // Kind::All
    {192, 6, 30, 5}, // Kind::Exclude
};
template <Kind K>
constexpr const KindRules& rules = KIND_RULES[int(K)];

// Null move: passing the move; if even that holds beta, the node is a cut-off.
template <Colour Us, bool Cut>
bool null_move_cuts(Score beta, int depth, Score& v) {
    const Score eval = current().eval;
    const int null_depth = depth - null_move_reduction(eval - beta, depth);
    make_null_move();
    v = nonpv_child<Us, Cut>(beta, null_depth);
    undo_null_move();
    return v >= beta;
}

// Futility mode: far below beta only captures and checks are tried (tactical
// mode, the count starting at 1); otherwise every move in the normal order.
template <Colour Us, Kind K>
int start_picker(MovePicker& picker, Score beta, int depth, uint32_t hash_move) {
    const Score gap = beta - current().eval;
    if (depth < PRUNING_DEPTH_LIMIT &&
        gap >= FUTILITY_MODE_SLOPE * depth - rules<K>.futility_mode_margin) {
        Bitboard targets = position.bitboards[Side<Us>::their_occupancy];
        if (gap >= FUTILITY_MODE_SLOPE * depth - FUTILITY_MODE_NO_PAWNS)
            targets &= ~their<Us>(W_PAWN);
        picker.start_tactical(hash_move, targets);
        return 1;
    }
    picker.start_normal(hash_move);
    return 0;
}

// Pruning of a quiet move before it is made.
template <Colour Us, Kind K>
bool prune_before_make(ScoredMove sm, Score beta, int depth, int count) {
    const PlyState& s = current();
    const Move m = Move(sm & MOVE_MASK);
    const PieceCode piece = position.piece_on[move_from(m)];
    // Late-move pruning: a low positional gain late in the list.
    if (count > LMP_MIN_COUNT && !(sm & UNPRUNABLE_BITS) &&
        s.eval + rules<K>.lmp_gain_scale * pow2(depth - LMP_DEPTH_SHIFT) +
                gain_table[piece][move_squares(m)] <
            beta + LMP_COUNT_SCALE * count + rules<K>.lmp_margin)
        return true;
    // Exchange (SEE) pruning, all nodes only: a move that loses material when
    // the score is low.
    return K != Kind::Cut && s.eval + pow2(depth - SEE_PRUNE_SHIFT) < beta + SEE_PRUNE_MARGIN &&
           piece != Side<Us>::king && !(sm & CHECK_FLAG) && !see<Us>(m);
}

// Futility pruning after make: a late quiet move whose static score (the
// child's, negated) lies far below beta.
template <Kind K>
bool futile_after_make(Score beta, int depth, int count, PieceCode captured) {
    return count > rules<K>.futility_min_count && depth < PRUNING_DEPTH_LIMIT && captured == 0 &&
           pow2(depth - FUTILITY_SHIFT) - current().eval < beta + count - FUTILITY_MARGIN;
}

// Extension of a move while it is made (half plies).
template <Colour Us, bool Cut>
int extension(Move m, bool is_hash, int singular) {
    // Passed-pawn extension.
    if (!Cut || !is_hash) return advanced_passed_pawn<Us>(m, PASSED_PAWN_EXTENSION_RANK) ? 1 : 0;
    int ext = advanced_passed_pawn<Us>(m, HASH_PASSED_PAWN_EXTENSION_RANK) ? 1 : 0;
    // Recapture extension: the hash move lands where the opponent just captured.
    const PlyState& parent = *(position.ply_state - 1);
    if (move_to(m) == move_to(parent.move) && parent.captured != 0) ext += 1;
    // Singular extension, when it is larger.
    return std::max(ext, singular);
}

// Late-move reductions: which quiet moves get a first, reduced search, and
// its depth.
template <Kind K>
bool is_reduced(int ext, int count) {
    return K == Kind::Cut ? ext == 0 : count >= LMR_ALL_MIN_COUNT;
}
template <Kind K>
int reduced_depth(int depth, int ext, int count) {
    if constexpr (K == Kind::Cut)
        return depth - LMR_CUT_BASE - floor_log2(count + 4);
    else
        return depth + ext - ONE_PLY - floor_log2(count + 1);
}
template <Colour Us, Kind K>
Score zero_window_node(Score beta, int depth, uint32_t excluded) {
    constexpr Colour Them = ~Us;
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

    // Null move, while we have pieces (zugzwang is rare then).
    if (s.eval >= beta && has_pieces<Us>()) {
        Score v;
        if (null_move_cuts<Us, Cut>(beta, depth, v)) {
            if (hash_move == 0) store_lower(0, v);
            return v;
        }
    }

    int singular = 0;
    if constexpr (Cut) {
        // Internal iterative deepening: a shallower search finds a move to try first.
        if (hash_move == 0 && depth >= IID_MIN_DEPTH) {
            const int iid_depth = depth - IID_REDUCTION;
            const Score v = iid_depth > LOW_DEPTH_MAX ? search_cut<Us>(beta, iid_depth)
                                                      : search_low<Us>(beta, iid_depth);
            if (v >= beta) hash_move = next_move_slot();
        }
        // Singular extension of the hash move.
        if (depth >= SINGULAR_MIN_DEPTH && hash_move != 0 && move_is_valid<Us>(hash_move))
            singular = zero_window_singular_extension<Us, false>(beta, depth, hash_move);
    }

    // Futility mode far below beta.
    MovePicker picker;
    int count = start_picker<Us, K>(picker, beta, depth, hash_move);
    const Bitboard discoverers = s.discoverers[Us];
    while (const ScoredMove sm = next_move<Us>(picker)) {
        const Move m = Move(sm & MOVE_MASK);
        if (K == Kind::Exclude && m == skipped) continue;
        if (is_reverse_move(beta, m)) {
            ++count;
            continue;
        }
        // Late-move pruning and exchange pruning of quiet moves.
        if (picker.in_quiet_stage() && depth < PRUNING_DEPTH_LIMIT &&
            !(discoverers & bit(move_from(m))) &&
            prune_before_make<Us, K>(sm, beta, depth, count)) {
            ++count;
            continue;
        }
        if (!play<Us>(m, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;

        const bool is_hash = (m & MOVE_MASK) == (hash_move & MOVE_MASK);
        const int ext = extension<Us, Cut>(m, is_hash, singular);
        if (Cut && !is_hash) singular = 0;
        const PieceCode captured = current().captured;
        Score v;
        if (gives_check<Us>()) {
            // Check extension; the cut node's hash move may earn more.
            v = Cut ? -search_all_check<Them>(1 - beta,
                                              depth + std::max(ext, CHECK_EXTENSION) - ONE_PLY)
                    : -search_cut_check<Them>(1 - beta, depth + CHECK_EXTENSION - ONE_PLY);
        } else {
            // Futility pruning after make.
            if (futile_after_make<K>(beta, depth, count, captured)) {
                unmake<Us>(m);
                ++count;
                continue;
            }
            // Late-move reductions, verified at full depth when they hold beta.
            const bool reduce = picker.in_quiet_stage() && is_reduced<K>(ext, count);
            v = reduce ? nonpv_child<Us, Cut>(beta, reduced_depth<K>(depth, ext, count)) : beta;
            if (v >= beta) v = nonpv_child<Us, Cut>(beta, depth + ext - ONE_PLY);
        }
        unmake<Us>(m);
        ++count;

        const bool quiet = is_quiet(m, captured);
        if (v >= beta) {
            if (quiet) reward_quiet_cutoff(m, depth);
            store_lower(m, v);
            return v;
        }
        if (quiet && s.eval > beta - HISTORY_PENALTY_MARGIN) history_penalty(m, depth);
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
