// The search of principal-variation nodes: an open window (alpha, beta), the
// hash move searched in full, every other move first proved better than
// alpha by a zero-window search. Only these nodes store exact values.
#include "eval/evaluate.h"
#include "movegen/evasions.h"
#include "search/check_node.h"
#include "search/control.h"
#include "search/search.h"
#include "search/singular.h"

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
        if (analysis_mode) return false;
        r.exact = true;
        r.value = deeper_bound_value(e);
        return true;
    });
    return r;
}

// Internal iterative deepening: from IID_MIN_DEPTH, searches shallower by
// IID_SHORT_REDUCTION and (from IID_TWO_STEP_DEPTH) first by
// IID_LONG_REDUCTION. A hash move is checked the same way when the table
// knew this position only much shallower (IID_KNOWN_MARGIN).
constexpr int IID_MIN_DEPTH = 3 * ONE_PLY;
constexpr int IID_TWO_STEP_DEPTH = 5 * ONE_PLY;
constexpr int IID_SHORT_REDUCTION = 2 * ONE_PLY;
constexpr int IID_LONG_REDUCTION = 4 * ONE_PLY;
constexpr int IID_KNOWN_MARGIN = 4 * ONE_PLY;
// Singular extension: the hash move's own score is taken at a depth
// SINGULAR_SCORE_REDUCTION shallower.
constexpr int SINGULAR_SCORE_REDUCTION = 5 * ONE_PLY;
// Passed-pawn extension: a full ply for reaching the 6th or 7th rank, half a
// ply for the 4th or 5th (relative rank indices).
constexpr int PASSED_PAWN_FULL_PLY_RANK = 5;
constexpr int PASSED_PAWN_HALF_PLY_RANK = 3;

// Internal iterative deepening: shallower searches of this node, with a
// window widened by the depth, find a move to search first. Each one that
// ends above the widened alpha leaves its best move in the move slot.
template <Colour Us>
Move internal_iterative_deepening(Score alpha, Score beta, int depth, int in_check, Move hash_move,
                                  int deepest_bound) {
    const Score low = alpha - depth, high = beta + depth;
    const int long_depth = depth - IID_LONG_REDUCTION, short_depth = depth - IID_SHORT_REDUCTION;
    if (hash_move != 0) {
        if (depth < IID_TWO_STEP_DEPTH || depth <= deepest_bound + IID_KNOWN_MARGIN)
            return hash_move;
        if (search_pv<Us>(low, high, long_depth, in_check) > low) {
            hash_move = next_move_slot();
            if (search_pv<Us>(low, high, short_depth, in_check) > low) hash_move = next_move_slot();
        }
        return hash_move;
    }
    if (depth < IID_MIN_DEPTH) return 0;
    Score v = alpha;
    if (depth >= IID_TWO_STEP_DEPTH) {
        v = search_pv<Us>(low, high, long_depth, in_check);
        if (v > low) hash_move = next_move_slot();
        // Above the widened alpha with no move left behind: mate or stalemate.
        // Deepening that twice per level would grow exponentially with depth,
        // and without a move made no poll could stop it.
        if (v > low && hash_move == 0) return 0;
    }
    if (v > low && search_pv<Us>(low, high, short_depth, in_check) > low)
        hash_move = next_move_slot();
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
    return n <= 1 ? 2 : n == 2 ? 1 : 0;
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

    const int half_depth = depth / 2, exclusion_depth = singular_exclusion_depth(depth);
    auto exclude = [&](Score bound) {
        return in_check ? search_exclude_check<Us>(bound, exclusion_depth, hash_move)
                        : search_exclude<Us>(bound, exclusion_depth, hash_move);
    };
    // Half a ply when the others stay half the depth below, a full ply when
    // they stay the whole depth below.
    if (exclude(hash_score - half_depth) >= hash_score - half_depth) return hash_extension;
    return exclude(hash_score - depth) < hash_score - depth ? 2 : 1;
}

// Extension of a move just made: a full ply for a passed pawn reaching the
// 6th or 7th rank, half a ply for a capture, a check, an evasion that keeps
// much material on the board or a passed pawn reaching the 4th or 5th rank.
template <Colour Us>
int move_extension(Move m, int in_check, bool child_in_check) {
    if (advanced_passed_pawn<Us>(m, PASSED_PAWN_FULL_PLY_RANK)) return ONE_PLY;
    const PlyState& child = current();
    // Recapture and check extensions: half a ply for any capture or check.
    if (child.captured != 0 || child_in_check) return 1;
    if (in_check && phase_extension(child)) return 1;
    return advanced_passed_pawn<Us>(m, PASSED_PAWN_HALF_PLY_RANK) ? 1 : 0;
}

// Zero-window test of a move that is not the hash move, by the child's
// depth and check status.
template <Colour Them>
Score zero_window_test(Score beta, int depth, bool in_check) {
    if (depth <= LOW_DEPTH_MAX)
        return in_check ? search_low_check<Them>(beta, depth) : search_low<Them>(beta, depth);
    return in_check ? search_cut_check<Them>(beta, depth) : search_cut<Them>(beta, depth);
}

} // namespace

template <Colour Us>
Score search_pv(Score alpha, Score beta, int depth, int in_check) {
    constexpr Colour Them = ~Us;
    if (window_out_of_range(alpha, beta)) return window_limit(beta);
    if (depth <= QSEARCH_DEPTH)
        return in_check ? qsearch_pv_check<Us>(alpha, beta, 1) : qsearch_pv<Us>(alpha, beta, 1);
    if (is_draw()) return 0;
    if (stack_exhausted()) return current().eval;

    next_move_slot() = 0;
    const PvProbe probe = probe_pv(depth);
    if (probe.exact) return probe.value;
    // Internal iterative deepening.
    Move hash_move = internal_iterative_deepening<Us>(alpha, beta, depth, in_check, probe.hash_move,
                                                      probe.deepest_bound);

    MovePicker picker;
    int hash_extension = 0;
    if (in_check)
        hash_extension = load_evasions<Us>(picker, hash_move);
    else
        picker.start_normal(hash_move);
    // Singular extension.
    hash_extension =
        pv_singular_extension<Us>(alpha, beta, depth, in_check, hash_move, hash_extension);

    const PlyState& node = current();
    Score best = NO_SCORE;
    Move best_move_here = 0;
    bool best_is_quiet = false;
    while (ScoredMove entry = next_move<Us>(picker)) {
        const Move m = Move(entry & MOVE_MASK);
        const bool is_hash = hash_move != 0 && m == hash_move;
        if (!is_hash) hash_extension = 0;
        if (is_reverse_move(alpha, m)) {
            best = std::max(best, 0);
            continue;
        }
        if (!play<Us>(m, NO_LOWER_BOUND, NO_UPPER_BOUND)) continue;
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

        if (v <= alpha && quiet && node.eval > alpha - HISTORY_PENALTY_MARGIN)
            history_penalty(m, depth);
        if (v > best) {
            best = v;
            if (v > alpha) {
                tt_store_lower(node.hash_key, m, depth, v);
                best_move_here = m;
                best_is_quiet = quiet;
                alpha = v;
                if (v >= beta) {
                    if (quiet) reward_quiet_cutoff(m, depth);
                    return v;
                }
            }
        }
    }

    next_move_slot() = best_move_here;
    if (best == NO_SCORE) return in_check ? mated_here() : 0;
    if (best_move_here == 0) {
        tt_store_upper(node.hash_key, depth, best);
        return best;
    }
    if (best_is_quiet) reward_quiet_cutoff(best_move_here, depth);
    tt_store_exact(best_move_here, depth, best, TT_EXACT);
    return best;
}

template Score search_pv<White>(Score, Score, int, int);
template Score search_pv<Black>(Score, Score, int, int);
