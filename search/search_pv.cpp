// The search of principal-variation nodes: an open window (alpha, beta), the
// hash move searched in full, every other move first proved better than
// alpha by a zero-window search. Only these nodes store exact values.
#include "eval/evaluate.h"
#include "movegen/evasions.h"
#include "movegen/ordering.h"
#include "search/check_node.h"
#include "search/node_helpers.h"
#include "search/nonpv_node.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/singular.h"
#include "search/tt.h"

namespace {

// Table probe of a PV node. Only an exact entry at least as deep ends the
// node (outside analysis); bounds only name the hash move and tell how deep
// the deepest entry of this position went.
struct PvProbe {
    Move hash_move = 0;
    int deepest_bound = 0;
    bool exact = false;
    Score value = 0;
};

// An exact entry at least as deep as the node; its value is that of its deeper bound.
bool pv_node_trusts(const TransEntry& e, int depth) {
    return (e.flags & TT_EXACT) && entry_depth(e) >= depth;
}
Score deeper_bound_value(const TransEntry& e) {
    return e.lower_depth > e.upper_depth ? e.lower_value : e.upper_value;
}

PvProbe probe_pv(int depth) {
    PvProbe r;
    int deepest_lower = 0;
    tt_walk(current().hash_key, [&](TransEntry& e) {
        if (deeper_hash_move(e, deepest_lower, r.hash_move)) next_move_slot() = e.move;
        r.deepest_bound = std::max(r.deepest_bound, entry_depth(e));
        if (!pv_node_trusts(e, depth)) return false;
        e.age = tt_age;
        // In analysis the node is searched anyway, for the lines it shows.
        if (limits().analysis_mode) return false;
        r.exact = true;
        r.value = deeper_bound_value(e);
        return true;
    });
    return r;
}

// Internal iterative deepening: shallower searches of this node, with a
// window widened by the depth, find a move to search first. Each one that
// ends above the widened alpha leaves its best move in the move slot.
template <Colour Us>
Move internal_iterative_deepening(Score alpha, Score beta, int depth, int in_check, Move hash_move,
                                  int deepest_bound) {
    const Score wide_alpha = alpha - depth, wide_beta = beta + depth;
    auto finds_move = [&](int reduction) {
        return search_pv<Us>(wide_alpha, wide_beta, depth - reduction, in_check) > wide_alpha;
    };
    if (hash_move != 0) {
        if (depth < IID_TWO_STEP_DEPTH || depth <= deepest_bound + IID_KNOWN_MARGIN)
            return hash_move;
        if (finds_move(IID_LONG_REDUCTION)) {
            hash_move = next_move_slot();
            if (finds_move(IID_REDUCTION)) hash_move = next_move_slot();
        }
        return hash_move;
    }
    if (depth < IID_MIN_DEPTH) return 0;
    if (depth >= IID_TWO_STEP_DEPTH) {
        if (!finds_move(IID_LONG_REDUCTION)) return 0;
        hash_move = next_move_slot();
        // Above the widened alpha with no move left behind: mate or stalemate.
        // Deepening that twice per level would grow exponentially with depth,
        // and without a move made no poll could stop it.
        if (hash_move == 0) return 0;
    }
    if (finds_move(IID_REDUCTION)) hash_move = next_move_slot();
    return hash_move;
}

// In check the picker hands out the evasion list, hash move first, then
// captures, killers and the rest by history. Returns the extension the
// hash move earns when there is next to no choice: a full ply for a single
// reply, half a ply for one of two.
template <Colour Us>
int load_evasions(MovePicker& picker, Move hash_move) {
    picker.start_list();
    ScoredMove* end = generate_evasions<Us>(picker.moves, ~Bitboard(0));
    order_evasions(picker.moves, end, hash_move, HASH_FIRST, false);
    const long n = end - picker.moves;
    return n <= 1 ? SINGLE_REPLY_EXTENSION : n == 2 ? TWO_REPLIES_EXTENSION : 0;
}

// Singular extension of the hash move at a PV node: its own score at a
// reduced depth is compared with the best of the other moves in an
// exclusion search. Returns the hash move's extension, at least the one it
// already has.
template <Colour Us>
int pv_singular_extension(Score alpha, Score beta, int depth, int in_check, Move hash_move,
                          int hash_extension) {
    constexpr Colour Them = ~Us;
    if (depth < SINGULAR_MIN_DEPTH || hash_move == 0 || hash_extension >= ONE_PLY ||
        !move_is_valid<Us>(hash_move))
        return hash_extension;
    // No evasion castles; such a hash move comes from a foreign position.
    if (in_check && move_kind(hash_move) == MOVE_CASTLE) return hash_extension;
    if (!play<Us>(hash_move, NO_LOWER_BOUND, NO_UPPER_BOUND)) return hash_extension;
    const Score hash_score =
        -search_pv<Them>(-beta, -alpha, depth - SINGULAR_SCORE_REDUCTION, gives_check<Us>());
    unmake<Us>(hash_move);

    const int exclusion_depth = singular_exclusion_depth(depth);
    auto others_below = [&](Score bound) {
        return exclusion_search<Us>(in_check, bound, exclusion_depth, hash_move) < bound;
    };
    // Half a ply when the others stay half the depth below, a full ply when
    // they stay the whole depth below.
    if (!others_below(hash_score - depth / PV_SINGULAR_DIVISOR)) return hash_extension;
    return others_below(hash_score - depth) ? ONE_PLY : 1;
}

// Extension of a move just made: a full ply for a passed pawn reaching the
// 6th or 7th rank, half a ply for a capture, a check, an evasion that keeps
// much material on the board or a passed pawn reaching the 4th or 5th rank.
template <Colour Us>
int move_extension(Move m, int in_check, bool child_in_check) {
    if (advanced_passed_pawn<Us>(m, PASSED_PAWN_RANK)) return ONE_PLY;
    const PlyState& child = current();
    // Recapture and check extensions: half a ply for any capture or check.
    if (child.captured != 0 || child_in_check) return 1;
    if (in_check && phase_extension(child)) return 1;
    return advanced_passed_pawn<Us>(m, PASSED_PAWN_EARLY_RANK) ? 1 : 0;
}

// Zero-window test of a move that is not the hash move, by the child's
// depth and check status.
template <Colour Them>
Score zero_window_test(Score beta, int depth, bool in_check) {
    if (depth <= LOW_DEPTH_MAX)
        return in_check ? search_low_check<Them>(beta, depth) : search_low<Them>(beta, depth);
    return in_check ? search_cut_check<Them>(beta, depth) : search_cut<Them>(beta, depth);
}

// The moves of a PV node: the window, narrowing as they raise alpha, and
// the best score and move so far.
template <Colour Us>
struct PvMoves {
    Score alpha, beta;
    int depth, in_check;
    Score best = NO_SCORE;
    Move best_move = 0;
    bool best_is_quiet = false;

    // Plays m and searches it: the hash move and a move into the quiescence
    // search with the full window, any other first by a zero-window test.
    // True when it fails high.
    bool search_move(Move m, bool is_hash, int hash_extension) {
        constexpr Colour Them = ~Us;
        if (!play<Us>(m, NO_LOWER_BOUND, NO_UPPER_BOUND)) return false;
        const bool child_in_check = gives_check<Us>();
        const bool quiet = is_quiet(m, current().captured);
        int ext = move_extension<Us>(m, in_check, child_in_check);
        if (is_hash) ext = std::max(ext, hash_extension);
        const int new_depth = depth + ext - ONE_PLY;
        Score v;
        if (is_hash || new_depth <= QSEARCH_DEPTH) {
            v = -search_pv<Them>(-beta, -alpha, new_depth, child_in_check);
        } else {
            v = -zero_window_test<Them>(-alpha, new_depth, child_in_check);
            if (v > alpha) v = -search_pv<Them>(-beta, -alpha, new_depth, child_in_check);
        }
        unmake<Us>(m);
        return takes(m, v, quiet);
    }

    // A score above alpha is stored as a lower bound at once and raises alpha.
    bool takes(Move m, Score v, bool quiet) {
        if (v <= alpha && quiet && current().eval > alpha - HISTORY_PENALTY_MARGIN)
            history_penalty(m, depth);
        if (v <= best) return false;
        best = v;
        if (v <= alpha) return false;
        tt_store_lower(current().hash_key, m, depth, v);
        best_move = m;
        best_is_quiet = quiet;
        alpha = v;
        if (v < beta) return false;
        if (quiet) reward_quiet_cutoff(m, depth);
        return true;
    }

    // No legal move: mate or stalemate. No move above alpha: an upper
    // bound, and no move in the slot. Otherwise the exact score.
    Score finish() const {
        next_move_slot() = best_move;
        if (best == NO_SCORE) return in_check ? mated_here() : 0;
        if (best_move == 0) {
            tt_store_upper(current().hash_key, depth, best);
            return best;
        }
        if (best_is_quiet) reward_quiet_cutoff(best_move, depth);
        tt_store_exact(best_move, depth, best);
        return best;
    }
};

} // namespace

template <Colour Us>
Score search_pv(Score alpha, Score beta, int depth, int in_check) {
    if (window_out_of_range(alpha, beta)) return window_limit(beta);
    if (depth <= QSEARCH_DEPTH)
        return in_check ? qsearch_pv_check<Us>(alpha, beta, QSEARCH_PV_ENTRY)
                        : qsearch_pv<Us>(alpha, beta, QSEARCH_PV_ENTRY);
    if (is_draw()) return 0;
    if (stack_exhausted()) return current().eval;

    next_move_slot() = 0;
    const PvProbe probe = probe_pv(depth);
    if (probe.exact) return probe.value;
    // Internal iterative deepening.
    const Move hash_move = internal_iterative_deepening<Us>(alpha, beta, depth, in_check,
                                                            probe.hash_move, probe.deepest_bound);

    MovePicker picker;
    int hash_extension = 0;
    if (in_check)
        hash_extension = load_evasions<Us>(picker, hash_move);
    else
        picker.start_normal(hash_move);
    // Singular extension.
    hash_extension =
        pv_singular_extension<Us>(alpha, beta, depth, in_check, hash_move, hash_extension);

    PvMoves<Us> node{alpha, beta, depth, in_check};
    while (ScoredMove entry = next_move<Us>(picker)) {
        const Move m = Move(entry & MOVE_MASK);
        const bool is_hash = hash_move != 0 && m == hash_move;
        if (!is_hash) hash_extension = 0;
        // Reverse-move rule, against alpha: at best a draw, not searched.
        if (is_reverse_move(node.alpha, m)) {
            node.best = std::max(node.best, 0);
            continue;
        }
        if (node.search_move(m, is_hash, hash_extension)) return node.best;
    }
    return node.finish();
}

template Score search_pv<White>(Score, Score, int, int);
template Score search_pv<Black>(Score, Score, int, int);
