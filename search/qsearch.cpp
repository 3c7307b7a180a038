// Quiescence: stand pat on the static score, then captures (hopeless
// victims are not even generated), then near the horizon a few quiet checks;
// in check every reasonable evasion instead. One body serves both windows.
// The zero-window search (alpha = beta - 1) drops the captures that lose
// material and prunes hopeless evasions; the full-window one of the
// principal variation keeps those captures for later, tries its checks a ply
// deeper, gives quiet moves of large positional gain a chance, and stores
// exact results.
#include "board/bitops.h"
#include "movegen/capture_order.h"
#include "movegen/captures.h"
#include "movegen/checks.h"
#include "movegen/evasions.h"
#include "movegen/gain.h"
#include "movegen/move_list.h"
#include "movegen/quiet.h"
#include "movegen/see.h"
#include "search/qsearch_probe.h"
#include "search/search.h"

namespace {

// Ordering bits that put the hash move's entry before every other capture,
// and before every other evasion.
constexpr ScoredMove HASH_CAPTURE_FIRST = 0xFFFF0000, HASH_EVASION_FIRST = 0xFFF00000;

// The window of a quiescence node, its best score and best move. In a zero
// window every score above alpha fails high.
template <bool Pv>
struct QuiescenceNode {
    Score alpha, beta, best;
    Move best_move = 0;

    // The bound the static tests measure against: beta in a zero window,
    // alpha (as it rises) in a full one.
    Score bound() const { return Pv ? alpha : beta; }

    // Takes the result of a searched move; true when it fails high (stored).
    // Storing: a score inside the window is stored as a lower bound at once.
    template <bool Storing>
    bool update(Move m, Score v) {
        if (v <= best) return false;
        best = v;
        if (v <= alpha) return false;
        if (Storing) tt_store_lower(current().hash_key, m, QSEARCH_DEPTH, v);
        alpha = v;
        best_move = m;
        if (v < beta) return false;
        if (!Storing) tt_store_lower(current().hash_key, m, QSEARCH_DEPTH, v);
        return true;
    }

    // Only the full window can end with a best move inside it: exact.
    Score finish() const {
        if (Pv && best_move)
            tt_store_exact(best_move, QSEARCH_DEPTH, best);
        else
            tt_store_upper(current().hash_key, QSEARCH_DEPTH, best);
        return best;
    }
};

// Plays m and searches it (the child in check or not); true when the node
// fails high. The zero-window child is evaluated lazily around beta.
template <Colour Us, bool Pv, bool Storing = false>
bool search_move(QuiescenceNode<Pv>& node, Move m, int child_qdepth) {
    constexpr Colour Them = ~Us;
    const Score lower = Pv ? NO_LOWER_BOUND : node.beta - LOW_EVAL_MARGIN;
    const Score upper = Pv ? NO_UPPER_BOUND : node.beta + LOW_EVAL_MARGIN;
    if (!play<Us>(m, lower, upper)) return false;
    const bool check = gives_check<Us>();
    Score v;
    if constexpr (Pv)
        v = check ? -qsearch_pv_check<Them>(-node.beta, -node.alpha, child_qdepth)
                  : -qsearch_pv<Them>(-node.beta, -node.alpha, child_qdepth);
    else
        v = check ? -qsearch_check<Them>(1 - node.beta, child_qdepth)
                  : -qsearch<Them>(1 - node.beta, child_qdepth);
    unmake<Us>(m);
    return node.template update<Storing>(m, v);
}

// A capture tried at once: a good one, the hash move, one that does not
// lose material, and in the zero window one that uncovers a check.
template <Colour Us, bool Pv>
bool capture_first(ScoredMove sm, uint32_t hash_move) {
    const Move m = Move(sm & MOVE_MASK);
    return (sm & CAPTURE_GOOD_FLAGS) || m == hash_move ||
           (!Pv && (current().discoverers[Us] & bit(move_from(m)))) || see<Us>(m);
}

// The captures of targets, best first; true when one fails high. The full
// window keeps those that lose material in the consumed front of the list,
// in the order they were put aside, and tries them last from
// PV_BAD_CAPTURES_MIN_QDEPTH up.
template <Colour Us, bool Pv>
bool capture_stage(QuiescenceNode<Pv>& node, ScoredMove* list, Bitboard targets, uint32_t hash_move,
                   int qdepth) {
    ScoredMove* end = generate_captures<Us>(list, targets);
    raise_hash_move(list, end, hash_move, HASH_CAPTURE_FIRST);
    ScoredMove* deferred_end = list;
    for (ScoredMove* next = list; next < end; ++next) {
        const ScoredMove sm = select_largest(next, end);
        const Move m = Move(sm & MOVE_MASK);
        if (!capture_first<Us, Pv>(sm, hash_move)) {
            if (Pv) *deferred_end++ = m;
            continue;
        }
        if (search_move<Us, Pv>(node, m, qdepth - 1)) return true;
    }
    if (Pv && qdepth >= PV_BAD_CAPTURES_MIN_QDEPTH)
        for (ScoredMove* p = list; p < deferred_end; ++p)
            if (search_move<Us, Pv>(node, Move(*p), qdepth - 1)) return true;
    return false;
}

// Quiet moves that gained a lot before and keep the static score above
// alpha; they are searched without giving check.
template <Colour Us>
bool positional_stage(QuiescenceNode<true>& node, ScoredMove* list) {
    constexpr Colour Them = ~Us;
    const ScoredMove* end = generate_gain<Us>(list, node.alpha - current().eval);
    for (const ScoredMove* p = list; p < end; ++p) {
        const Move m = Move(*p & MOVE_MASK);
        if (!play<Us>(m, NO_LOWER_BOUND, NO_UPPER_BOUND)) continue;
        if (-current().eval < node.alpha || gives_check<Us>()) {
            unmake<Us>(m);
            continue;
        }
        const Score v = -qsearch_pv<Them>(-node.beta, -node.alpha, POSITIONAL_CHILD_QDEPTH);
        unmake<Us>(m);
        if (node.template update<true>(m, v)) return true;
    }
    return false;
}

template <Colour Us, bool Pv>
Score quiescence(Score alpha, Score beta, int qdepth) {
    constexpr QuiescenceRules rules = Pv ? PV_QUIESCENCE : ZERO_WINDOW_QUIESCENCE;
    const ProbeResult probe = open_quiescence<Pv>(alpha, beta);
    if (probe.ends) return probe.value;
    PlyState& s = current();

    // Stand pat.
    const Score stand = s.eval + STAND_PAT_BONUS;
    if (stand >= beta) return stand;

    // Delta pruning: far below the bound only bigger victims can help; a pawn
    // might still be won (in the zero window only one we attack).
    QuiescenceNode<Pv> node{alpha, beta, stand};
    const Bitboard targets = delta_targets<Us>(stand, node.bound());
    if (stand > node.alpha)
        node.alpha = stand;
    else if (stand < node.bound() - DELTA_PAWN && (Pv || (s.attacks[Us] & their<Us>(W_PAWN))))
        node.best = stand + DELTA_PAWN;

    ScoredMove list[MOVE_LIST_CAPACITY];
    if (capture_stage<Us, Pv>(node, list, targets, probe.hash_move, qdepth)) return node.best;

    // Quiet checks, only in the first plies and when the score is close.
    if (qdepth < rules.checks_min_qdepth ||
        s.eval < node.bound() - check_stage_margin(qdepth + rules.check_stage_offset))
        return node.finish();
    const ScoredMove* end = generate_checks<Us>(list, targets);
    for (const ScoredMove* p = list; p < end; ++p)
        if (search_move<Us, Pv>(node, Move(*p & MOVE_MASK), qdepth - 1)) return node.best;

    if constexpr (Pv)
        if (qdepth >= PV_POSITIONAL_MIN_QDEPTH && s.eval + POSITIONAL_STAGE_MARGIN >= node.alpha &&
            positional_stage<Us>(node, list))
            return node.best;
    return node.finish();
}

// Evasions the zero-window search does not try: interpositions that lose
// the blocker, and quiet evasions that historically gain too little (while
// we have pieces, as for a null move). Not near the mate scores, and never
// the hash move.
template <Colour Us>
bool prune_evasion(ScoredMove sm, Score beta, uint32_t hash_move) {
    const Move m = Move(sm & MOVE_MASK);
    if (m == hash_move || beta <= -MATE_BOUND) return false;
    if ((sm & CHECK_FLAG) && !see<Us>(m)) return true;
    return position().piece_on[move_to(m)] == EMPTY && is_plain_kind(m) &&
           null_move_allowed<Us>() &&
           current().eval + gain_table()[position().piece_on[move_from(m)]][move_squares(m)] <
               beta + EVASION_GAIN_MARGIN;
}

template <Colour Us, bool Pv>
Score quiescence_evasions(Score alpha, Score beta, int qdepth) {
    const ProbeResult probe = open_quiescence<Pv>(alpha, beta);
    if (probe.ends) return probe.value;

    QuiescenceNode<Pv> node{alpha, beta, 0};
    const EvasionStart start = evasion_start<Us>(node.bound());
    node.best = start.best;
    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_evasions<Us>(list, start.targets);
    // A forced reply does not use up quiescence depth.
    const int child_qdepth = end - list > 1 ? qdepth - 1 : qdepth;
    raise_hash_move(list, end, probe.hash_move, HASH_EVASION_FIRST);
    int pruned = 0;
    for (ScoredMove* next = list; next < end; ++next) {
        const ScoredMove sm = select_largest(next, end);
        if (!Pv && prune_evasion<Us>(sm, beta, probe.hash_move)) {
            ++pruned;
            continue;
        }
        if (search_move<Us, Pv, true>(node, Move(sm & MOVE_MASK), child_qdepth)) return node.best;
    }
    // Evasions were skipped: a mate is not proven.
    if (pruned > 0 && node.best < -MATE_BOUND) node.best = beta - 1;
    return node.finish();
}

} // namespace

template <Colour Us>
Score qsearch(Score beta, int qdepth) {
    return quiescence<Us, false>(beta - 1, beta, qdepth);
}
template <Colour Us>
Score qsearch_check(Score beta, int qdepth) {
    return quiescence_evasions<Us, false>(beta - 1, beta, qdepth);
}
template <Colour Us>
Score qsearch_pv(Score alpha, Score beta, int qdepth) {
    return quiescence<Us, true>(alpha, beta, qdepth);
}
template <Colour Us>
Score qsearch_pv_check(Score alpha, Score beta, int qdepth) {
    return quiescence_evasions<Us, true>(alpha, beta, qdepth);
}

template Score qsearch<White>(Score, int);
template Score qsearch<Black>(Score, int);
template Score qsearch_check<White>(Score, int);
template Score qsearch_check<Black>(Score, int);
template Score qsearch_pv<White>(Score, Score, int);
template Score qsearch_pv<Black>(Score, Score, int);
template Score qsearch_pv_check<White>(Score, Score, int);
template Score qsearch_pv_check<Black>(Score, Score, int);
