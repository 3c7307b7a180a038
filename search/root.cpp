// One iteration of the root: every root move is searched with the PV search
// first or after a zero-window probe that beat alpha, and the list is then
// re-sorted by the scores it obtained.
#include "search/root.h"

#include <algorithm>

#include "board/bitops.h"
#include "board/make.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/captures.h"
#include "movegen/evasions.h"
#include "movegen/move_list.h"
#include "movegen/ordering.h"
#include "movegen/quiet.h"
#include "platform/platform.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/report_rules.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/threads.h"

namespace {

// A new best move this much below the last iteration's score counts as a
// drop, which gives the time control reason to think on.
constexpr Score SCORE_DROP_MARGIN = 25;

// The generator writes more entries than there are legal moves; it gets a
// list of its own and the legal ones are copied into root_moves.
MoveList& generated() { return search_data().generated; }

// Root piece values for ordering captures: pawn 1, minor 3, rook 5, queen 9.
constexpr int root_piece_value[16] = {0, 1, 3, 0, 3, 3, 5, 9, 0, 1, 3, 0, 3, 3, 5, 9};

bool is_search_move(Move m) {
    for (int i = 0; i < limits().search_move_count; ++i)
        if ((limits().search_moves[i] & MOVE_MASK) == m) return true;
    return false;
}

// searchmoves: of the n legal moves only those named stay, unless it names
// none of them. Returns the count kept.
int keep_search_moves(int n) {
    if (limits().search_move_count == 0) return n;
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (is_search_move(root_moves()[i])) root_moves()[kept++] = root_moves()[i];
    if (kept == 0) return n;
    return kept;
}

} // namespace

Score root_move_score(int index) { return Score(root_moves()[index] >> 16) - ROOT_SCORE_BIAS; }

namespace {

// The k-th best score of the first n root moves of this iteration, or
// -MATE while there are fewer than k.
Score kth_root_score(int n, int k) {
    if (n < k) return -MATE;
    Score top[ROOT_MOVES_CAPACITY];
    for (int i = 0; i < n; ++i)
        top[i] = root_move_score(i);
    std::nth_element(top, top + k - 1, top + n, [](Score a, Score b) { return a > b; });
    return top[k - 1];
}

int count_moves() {
    int n = 0;
    while (root_moves()[n] != 0)
        ++n;
    return n;
}

// A line during the iteration: for a new best move, and for a first move that
// failed low, once the search is deep and the clock generous enough. The
// 32-bit build writes the first move's line too when it fails low, its score
// clamped to alpha: the controller sees the iteration's trouble at once.
template <Colour Us>
void report_line(int depth, Score alpha, Score v, Score beta, bool new_best) {
    if (!is_main_thread() || !pv_line_due(depth)) return;
    const int64_t elapsed = now_us() - search_state().search_start_us;
    if constexpr (is_32bit_build) {
        if (!new_best) return;
        const Score shown = v <= alpha ? alpha : v >= beta ? beta : v;
        search_report().pv_line(elapsed, alpha, shown, beta);
    } else {
        search_report().pv_line(elapsed, alpha, v, beta);
    }
}

template <Colour Us>
void report_current_move(int depth, Move m, int number) {
    if (is_main_thread() && currmove_line_due(depth, now_us() - search_state().search_start_us))
        search_report().currmove_line(m, number);
}

// Searches one root move that has been made; returns its score, at least alpha.
template <Colour Us>
Score search_root_move(Score alpha, Score beta, int depth, bool first) {
    constexpr Colour Them = ~Us;
    const int check = gives_check<Us>() ? 1 : 0;
    // Check extension.
    const int new_depth = depth - ONE_PLY + (check ? CHECK_EXTENSION : 0);
    Score v;
    if (first || depth <= ONE_PLY) {
        v = -search_pv<Them>(-beta, -alpha, new_depth, check);
    } else {
        if (check)
            v = -(new_depth <= LOW_DEPTH_MAX ? search_low_check<Them>(-alpha, new_depth)
                                             : search_cut_check<Them>(-alpha, new_depth));
        else
            v = -(new_depth <= LOW_DEPTH_MAX ? search_low<Them>(-alpha, new_depth)
                                             : search_cut<Them>(-alpha, new_depth));
        if (v > alpha) {
            search_state().best_changed = true;
            search_state().easy_move = false;
            v = -search_pv<Them>(-alpha - 1, -alpha, new_depth, check);
            if (v > alpha) v = -search_pv<Them>(-beta, -alpha, new_depth, check);
        }
    }
    return v > alpha ? v : alpha;
}

} // namespace

int root_move_count() { return count_moves(); }

template <Colour Us>
void generate_root_moves() {
    using S = Side<Us>;
    ScoredMove* end;
    if (current().king_checkers[Us] != 0) {
        end = generate_evasions<Us>(generated().begin(), ~Bitboard(0));
    } else {
        const Bitboard victims =
            position().bitboards[S::their_occupancy] & ~bit(position().king_square[~Us]);
        end = generate_captures<Us>(generated().begin(), victims);
        end = generate_quiet<Us>(end);
    }
    *end = 0;
}

template <Colour Us>
bool finish_root_moves(Move hash_move) {
    int n = 0;
    for (const ScoredMove* e = generated().begin(); *e != 0 && n < ROOT_MOVES_CAPACITY - 1; ++e) {
        const Move m = *e & MOVE_MASK;
        make<Us>(m);
        evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
        const bool legal = current().king_checkers[Us] == 0;
        unmake<Us>(m);
        if (legal) root_moves()[n++] = m;
    }
    n = keep_search_moves(n);
    root_moves()[n] = 0;
    for (int i = 0; i < n; ++i) {
        const Move m = root_moves()[i];
        const PieceCode victim = position().piece_on[move_to(m)];
        if (victim != EMPTY) {
            const int attacker = root_piece_value[position().piece_on[move_from(m)]];
            root_moves()[i] |=
                0xff000000u + (uint32_t(16 * root_piece_value[victim] - attacker) << 16);
        }
        if (root_moves()[i] == hash_move && hash_move != 0) root_moves()[i] |= 0xffff0000u;
    }
    sort_descending(root_moves(), root_moves() + n, 0xffffffffu);
    if (n > 0) return true;
    search_state().best_score = current().king_checkers[Us] != 0 ? -MATE : 0;
    search_state().best_move = 0;
    search_state().depth_reached = 0;
    return false;
}

template <Colour Us>
Score root_search(Score alpha, Score beta, int depth) {
    // The window clamped to the score range; a move that fails low keeps the
    // alpha the iteration started with as its score.
    const Score clamped_beta = beta < MATE ? beta : MATE;
    const Score start_alpha = alpha > -MATE ? alpha : -MATE;
    const int lines = limits().pv_lines;
    alpha = start_alpha;
    if (depth_line_due(depth)) search_report().depth_line(depth / 2);
    for (ScoredMove* e = root_moves(); *e != 0; ++e)
        *e &= MOVE_MASK;
    Score best = NO_SCORE;
    int i = 0;
    for (ScoredMove* e = root_moves(); *e != 0; ++e) {
        const Move m = *e & MOVE_MASK;
        // Each of the first moves of the lines gets a full window, and a
        // later one must beat the last of the lines so far (with one line:
        // the best so far, the running alpha).
        const bool first = i < lines;
        const Score move_alpha = std::max(start_alpha, kth_root_score(i, lines));
        make<Us>(m);
        evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, m);
        report_current_move<Us>(depth, m, i + 1);
        const Score v = search_root_move<Us>(move_alpha, clamped_beta, depth, first);
        unmake<Us>(m);
        *e |= uint32_t((v > move_alpha ? v : start_alpha) + ROOT_SCORE_BIAS) << 16;
        if (v > best) {
            best = v;
            if (v > alpha) {
                search_state().best_move = m;
                search_state().best_score = v;
                search_state().depth_reached = depth;
                search_state().score_dropped =
                    v < search_state().iteration_score - SCORE_DROP_MARGIN;
                if (search_state().score_dropped) search_state().easy_move = false;
            }
            if (lines == 1) report_line<Us>(depth, alpha, v, clamped_beta, i == 0 || v > alpha);
        }
        if (v > alpha) {
            alpha = v;
        } else if (i == 0) {
            search_state().score_dropped = true;
            search_state().easy_move = false;
        }
        ++i;
        if (v >= clamped_beta) break;
    }
    // Stable: moves of equal score keep this iteration's order.
    sort_descending(root_moves(), root_moves() + count_moves(), 0xffff0000u);
    search_state().depth_reached = depth;
    return best;
}

template void generate_root_moves<White>();
template void generate_root_moves<Black>();
template bool finish_root_moves<White>(Move);
template bool finish_root_moves<Black>(Move);
template Score root_search<White>(Score, Score, int);
template Score root_search<Black>(Score, Score, int);
