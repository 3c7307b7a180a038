// Zero-window searches of expected cut and all nodes (eight half plies and
// deeper, side to move not in check), and the exclusion search, an all node
// with one move left out. One body serves the three: they differ in which
// table bounds they trust and where they store (node_kind.h), the margins of
// their pruning (DEEP_RULES), and their extensions and reductions.
#include "board/bitops.h"
#include "board/keys.h"
#include "board/make.h"
#include "movegen/picker.h"
#include "movegen/see.h"
#include "search/move_loop.h"
#include "search/node_kind.h"
#include "search/nonpv_node.h"
#include "search/singular.h"

namespace {

template <NodeKind K>
constexpr const DeepRules& rules = DEEP_RULES[int(K)];

// Null move: passing the move; if even that holds beta, the node is a cut-off.
template <Colour Us, NodeKind K>
bool null_move_cuts(Score beta, int depth, Score& v) {
    const int null_depth = depth - null_move_reduction(current().eval - beta, depth);
    make_null_move();
    v = nonpv_child<Us, K>(beta, null_depth);
    undo_null_move();
    return v >= beta;
}

// Internal iterative deepening: the move a shallower search cut off with, if any.
template <Colour Us>
Move iid_move(Score beta, int depth) {
    const int iid_depth = depth - IID_REDUCTION;
    const Score v = iid_depth > LOW_DEPTH_MAX ? search_cut<Us>(beta, iid_depth)
                                              : search_low<Us>(beta, iid_depth);
    return v >= beta ? next_move_slot() : 0;
}

// Futility mode: far below beta only captures and checks are tried (tactical
// mode, the count starting at 1); otherwise every move in the normal order.
template <Colour Us, NodeKind K>
int start_picker(MovePicker& picker, Score beta, int depth, uint32_t hash_move) {
    const Score gap = beta - current().eval;
    if (depth < PRUNING_DEPTH_LIMIT &&
        gap >= DEEP_FUTILITY_SLOPE * depth - rules<K>.futility_mode_margin) {
        Bitboard targets = position().bitboards[Side<Us>::their_occupancy];
        if (gap >= DEEP_FUTILITY_SLOPE * depth - DEEP_FUTILITY_NO_PAWNS)
            targets &= ~their<Us>(W_PAWN);
        picker.start_tactical(hash_move, targets);
        return 1;
    }
    picker.start_normal(hash_move);
    return 0;
}

// Pruning of a quiet move before it is made.
template <Colour Us, NodeKind K>
bool prune_quiet(ScoredMove sm, Score beta, int depth, int count) {
    const PlyState& s = current();
    const Move m = Move(sm & MOVE_MASK);
    const PieceCode piece = position().piece_on[move_from(m)];
    // Gain pruning: a low positional gain late in the list.
    if (count > GAIN_PRUNE_MIN_COUNT && !(sm & UNPRUNABLE_BITS) &&
        s.eval + rules<K>.gain_prune_scale * pow2(depth - GAIN_PRUNE_DEPTH_SHIFT) +
                gain_table()[piece][move_squares(m)] <
            beta + GAIN_PRUNE_COUNT_SLOPE * count + rules<K>.gain_prune_margin)
        return true;
    // Exchange (SEE) pruning, all nodes only: a move that loses material when
    // the score is low.
    return K != NodeKind::Cut && s.eval + pow2(depth - SEE_PRUNE_SHIFT) < beta + SEE_PRUNE_MARGIN &&
           piece != Side<Us>::king && !(sm & CHECK_FLAG) && !see<Us>(m);
}

// Futility pruning after make: a late quiet move whose static score (the
// child's, negated) lies far below beta.
template <NodeKind K>
bool futile_after_make(Score beta, int depth, int count) {
    return count > rules<K>.futility_min_count && depth < PRUNING_DEPTH_LIMIT &&
           current().captured == 0 &&
           pow2(depth - FUTILITY_SHIFT) - current().eval < beta + count - FUTILITY_MARGIN;
}

// Extension of a move while it is made (half plies).
template <Colour Us, bool Cut>
int extension(Move m, bool is_hash, int singular) {
    // Passed-pawn extension.
    if (!Cut || !is_hash) return advanced_passed_pawn<Us>(m, PASSED_PAWN_RANK) ? 1 : 0;
    int ext = advanced_passed_pawn<Us>(m, PASSED_PAWN_EARLY_RANK) ? 1 : 0;
    // Recapture extension: the hash move lands where the opponent just captured.
    const PlyState& parent = *(position().ply_state - 1);
    if (move_to(m) == move_to(parent.move) && parent.captured != 0) ext += 1;
    // Singular extension, when it is larger.
    return std::max(ext, singular);
}

// Late-move reductions: which quiet moves get a first, reduced search, and
// its depth.
template <NodeKind K>
bool is_reduced(int ext, int count) {
    return K == NodeKind::Cut ? ext == 0 : count >= LMR_ALL_MIN_COUNT;
}
template <NodeKind K>
int reduced_depth(int depth, int ext, int count) {
    if constexpr (K == NodeKind::Cut)
        return depth - LMR_CUT_BASE - floor_log2(count + LMR_CUT_COUNT_OFFSET);
    else
        return depth + ext - ONE_PLY - floor_log2(count + LMR_ALL_COUNT_OFFSET);
}

// A deep node out of check, as the move loop sees it.
template <Colour Us, NodeKind K>
struct DeepNode : PickerNode<Us> {
    static constexpr bool Cut = K == NodeKind::Cut;
    static constexpr Score EVAL_MARGIN = child_eval_margin<K>;
    using PickerNode<Us>::beta, PickerNode<Us>::depth, PickerNode<Us>::picker;
    uint64_t key;
    Move skipped;
    uint32_t hash_move = 0;
    int singular = 0;
    Bitboard discoverers = 0;

    DeepNode(Score b, int d, uint32_t excluded)
        : PickerNode<Us>(b, d), key(node_key<Us, K>(excluded)),
          skipped(Move(excluded & MOVE_MASK)) {}

    bool excludes(Move m) const { return K == NodeKind::Exclude && m == skipped; }

    // Gain pruning and exchange pruning of quiet moves.
    bool prunes_before_make(ScoredMove sm, int count) const {
        return picker.in_quiet_stage() && depth < PRUNING_DEPTH_LIMIT &&
               !(discoverers & bit(move_from(Move(sm & MOVE_MASK)))) &&
               prune_quiet<Us, K>(sm, beta, depth, count);
    }

    Child search_child(Move m, int count, Score& v) {
        constexpr Colour Them = ~Us;
        const bool is_hash = (m & MOVE_MASK) == (hash_move & MOVE_MASK);
        const int ext = extension<Us, Cut>(m, is_hash, singular);
        if (Cut && !is_hash) singular = 0;
        if (gives_check<Us>()) {
            // Check extension; the cut node's hash move may earn more.
            v = Cut ? -search_all_check<Them>(1 - beta,
                                              depth + std::max(ext, CHECK_EXTENSION) - ONE_PLY)
                    : -search_cut_check<Them>(1 - beta, depth + CHECK_EXTENSION - ONE_PLY);
            return Child::Searched;
        }
        // Futility pruning after make.
        if (futile_after_make<K>(beta, depth, count)) return Child::Pruned;
        // Late-move reductions, verified at full depth when they hold beta.
        if (picker.in_quiet_stage() && is_reduced<K>(ext, count))
            v = nonpv_child<Us, K>(beta, reduced_depth<K>(depth, ext, count));
        if (v >= beta) v = nonpv_child<Us, K>(beta, depth + ext - ONE_PLY);
        return Child::Searched;
    }

    void store_cutoff(Move m, Score v) const { store_lower<K>(key, m, depth, v); }

    // Fail-hard: beta - 1 when no move reached beta. The exclusion search
    // knows the excluded move exists, so running out of moves is no stalemate.
    Score finish(Score, int count) const {
        if (K != NodeKind::Exclude && stalemate(count, picker)) return 0;
        store_upper<K>(key, depth, beta - 1);
        return beta - 1;
    }
};

template <Colour Us, NodeKind K>
Score deep_node(Score beta, int depth, uint32_t excluded) {
    const ProbeResult start = open_zero_window(beta);
    if (start.ends) return start.value;
    PlyState& s = current();
    DeepNode<Us, K> node(beta, depth, excluded);

    // A lower bound without a move is trusted only where a null move would be
    // allowed: zugzwang is likely without pieces.
    const ProbeResult probe = probe_zero_window<K, PROBE_NAMES_MOVE | PROBE_REFRESH_AGE>(
        node.key, beta, depth, null_move_allowed<Us>());
    if (probe.ends) return probe.value;
    node.hash_move = probe.hash_move;

    // Null move, while we have pieces (zugzwang is rare then).
    Score v;
    if (s.eval >= beta && null_move_allowed<Us>() && null_move_cuts<Us, K>(beta, depth, v)) {
        if (node.hash_move == 0) store_lower<K>(node.key, 0, depth, v);
        return v;
    }
    if constexpr (K == NodeKind::Cut) {
        // Internal iterative deepening.
        if (node.hash_move == 0 && depth >= IID_MIN_DEPTH)
            node.hash_move = iid_move<Us>(beta, depth);
        // Singular extension of the hash move.
        if (depth >= SINGULAR_MIN_DEPTH && node.hash_move != 0 && move_is_valid<Us>(node.hash_move))
            node.singular = zero_window_singular_extension<Us, false>(beta, depth, node.hash_move);
    }

    // Futility mode far below beta.
    const int count = start_picker<Us, K>(node.picker, beta, depth, node.hash_move);
    node.discoverers = s.discoverers[Us];
    return search_moves<Us>(node, beta - 1, count);
}

} // namespace

template <Colour Us>
Score search_cut(Score beta, int depth) {
    return deep_node<Us, NodeKind::Cut>(beta, depth, 0);
}
template <Colour Us>
Score search_all(Score beta, int depth) {
    return deep_node<Us, NodeKind::All>(beta, depth, 0);
}
// An all node with the excluded move left out, under a key of its own.
template <Colour Us>
Score search_exclude(Score beta, int depth, uint32_t excluded) {
    return deep_node<Us, NodeKind::Exclude>(beta, depth, excluded);
}

// The position's key mixed with the excluded move, by the king keys of its
// two squares.
template <Colour Us>
uint64_t exclusion_key(uint32_t excluded) {
    constexpr Colour Them = ~Us;
    return current().hash_key ^ piece_keys[Side<Us>::king][move_from(excluded)] ^
           piece_keys[Side<Them>::king][move_to(excluded)];
}

template Score search_cut<White>(Score, int);
template Score search_cut<Black>(Score, int);
template Score search_all<White>(Score, int);
template Score search_all<Black>(Score, int);
template Score search_exclude<White>(Score, int, uint32_t);
template Score search_exclude<Black>(Score, int, uint32_t);
template uint64_t exclusion_key<White>(uint32_t);
template uint64_t exclusion_key<Black>(uint32_t);
