// Zero-window searches of positions whose side to move is in check: the cut,
// all, exclusion and shallow nodes in check, one body for the four. They
// have no null move, no futility mode and no move picker: the hash move goes
// first, then every evasion by killers and history. The kinds differ in the
// table rules of node_kind.h, the singular test (cut node), the reductions,
// and the shallow node's entry, pruning and extensions.
#include <algorithm>

#include "movegen/see.h"
#include "search/check_node.h"
#include "search/move_loop.h"
#include "search/node_kind.h"
#include "search/search.h"
#include "search/singular.h"

namespace {

// What ends the node before its table probe. The shallow node tests for
// draws first and leaves the move slot alone.
template <NodeKind K>
ProbeResult open_check_node(Score beta) {
    if constexpr (K != NodeKind::Low) return open_zero_window(beta);
    if (is_draw()) return {true, 0, 0};
    if (beta_out_of_range(beta)) return {true, beta_limit(beta), 0};
    if (stack_exhausted()) return {true, current().eval, 0};
    return {};
}

// The shallow node neither refreshes the age nor names the hash move.
template <NodeKind K>
constexpr unsigned probe_effects = K == NodeKind::Low ? 0 : PROBE_NAMES_MOVE | PROBE_REFRESH_AGE;

// Late-move reductions of the evasions after the first (half plies, 0 for
// none): the later the more; the cut node's more again, and the more the
// deeper; the shallow node's none.
template <NodeKind K>
int evasion_reduction(int depth, int count) {
    if (K == NodeKind::Low || count == 0) return 0;
    const int r = std::min(count, EVASION_LMR_MAX);
    if (K != NodeKind::Cut) return r;
    const int deep = depth > LOW_DEPTH_MAX + 1 ? floor_log2(depth - LOW_DEPTH_MAX) : 0;
    return r + CUT_EVASION_LMR + deep;
}

// A node in check, as the move loop sees it.
template <Colour Us, NodeKind K>
struct CheckNode : ZeroWindowNode {
    static constexpr Score EVAL_MARGIN = child_eval_margin<K>;
    static constexpr bool KEEPS_HISTORY = false;
    // The shallow node's best starts at the mate score here, which a beta at
    // mate distance may lie below: only a score above it cuts off.
    static constexpr bool CUTOFF_RAISES_BEST = K == NodeKind::Low;

    uint64_t key;
    Move skipped;
    Move hash_move;
    int singular = 0;
    int pruned = 0;
    // The history's lowest bit is kept off bit 15 in the shallow node, where
    // that bit marks the quiet evasions of pieces other than the king.
    EvasionWalk<Us> walk;

    CheckNode(Score b, int d, uint64_t k, uint32_t excluded, Move hash)
        : ZeroWindowNode{b, d}, key(k), skipped(Move(excluded & MOVE_MASK)), hash_move(hash),
          walk(hash, K == NodeKind::Low) {}

    ScoredMove next() { return walk.next(); }
    bool excludes(Move m) const { return K == NodeKind::Exclude && m == skipped; }

    // The shallow node does not search a blocking piece that is simply lost.
    bool prunes_before_make(ScoredMove sm, int) {
        if constexpr (K == NodeKind::Low) {
            const Move m = Move(sm & MOVE_MASK);
            if ((sm & CHECK_FLAG) && beta > -MATE_BOUND && m != hash_move && !see<Us>(m)) {
                ++pruned;
                return true;
            }
        }
        return false;
    }

    Child search_child(Move, int count, Score& v) {
        const int singular_here = walk.at_hash_move() ? singular : 0;
        const int phase_ext = phase_extension(current());
        if (gives_check<Us>()) {
            // Check extension, or the singular one of the hash move; the
            // shallow node adds the phase extension.
            const int ext = singular_here != 0
                                ? singular_here
                                : CHECK_EXTENSION + (K == NodeKind::Low ? phase_ext : 0);
            v = check_child<Us, K>(beta, depth - ONE_PLY + ext);
            return Child::Searched;
        }
        // Late-move reductions, verified at full depth when they hold beta.
        const int r = evasion_reduction<K>(depth, count);
        if (r > 0) v = nonpv_child<Us, K>(beta, depth - ONE_PLY + phase_ext - r);
        if (v >= beta)
            v = nonpv_child<Us, K>(beta, depth - ONE_PLY +
                                             (singular_here != 0 ? singular_here : phase_ext));
        return Child::Searched;
    }

    int stored_depth() const { return std::max(depth, 1); }
    void store_cutoff(Move m, Score v) const { store_lower<K>(key, m, stored_depth(), v); }

    // Fail-soft. Evasions were skipped: a mate is not proven.
    Score finish(Score best, int) const {
        if (pruned > 0 && best < -MATE_BOUND) best = beta - 1;
        store_upper<K>(key, stored_depth(), best);
        return best;
    }
};

template <Colour Us, NodeKind K>
Score check_node(Score beta, int depth, uint32_t excluded) {
    const ProbeResult start = open_check_node<K>(beta);
    if (start.ends) return start.value;
    const uint64_t key = node_key<Us, K>(excluded);
    const ProbeResult probe = probe_zero_window<K, probe_effects<K>>(key, beta, depth);
    if (probe.ends) return probe.value;

    CheckNode<Us, K> node(beta, depth, key, excluded, usable_evasion_hash<Us>(probe.hash_move));
    // Singular extension of the hash move.
    if (K == NodeKind::Cut && depth >= SINGULAR_MIN_DEPTH && node.hash_move != 0)
        node.singular = zero_window_singular_extension<Us, true>(beta, depth, node.hash_move);
    return search_moves<Us>(node, mated_here(), 0);
}

} // namespace

template <Colour Us>
Score search_cut_check(Score beta, int depth) {
    return check_node<Us, NodeKind::Cut>(beta, depth, 0);
}
template <Colour Us>
Score search_all_check(Score beta, int depth) {
    return check_node<Us, NodeKind::All>(beta, depth, 0);
}
template <Colour Us>
Score search_exclude_check(Score beta, int depth, uint32_t excluded) {
    return check_node<Us, NodeKind::Exclude>(beta, depth, excluded);
}
template <Colour Us>
Score search_low_check(Score beta, int depth) {
    return check_node<Us, NodeKind::Low>(beta, depth, 0);
}

template Score search_cut_check<White>(Score, int);
template Score search_cut_check<Black>(Score, int);
template Score search_all_check<White>(Score, int);
template Score search_all_check<Black>(Score, int);
template Score search_exclude_check<White>(Score, int, uint32_t);
template Score search_exclude_check<Black>(Score, int, uint32_t);
template Score search_low_check<White>(Score, int);
template Score search_low_check<Black>(Score, int);
