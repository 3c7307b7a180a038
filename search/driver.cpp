// Iterative deepening with aspiration windows, the instant move remembered
// from the previous search, and the unwinding after an abandoned search.
#include "search/driver.h"

#include <algorithm>
#include <cstring>

#include "board/hooks.h"
#include "board/make.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/picker.h"
#include "platform/platform.h"
#include "search/node_rules.h"
#include "search/report_rules.h"
#include "search/root.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

// Older positions cannot repeat: the reversible count never exceeds 255.
constexpr int KEPT_GAME_RECORDS = 512;

// The instant move: the previous search's exact root entry, when that search
// ran iterations to PREVIOUS_MIN_DEPTH or more, the entry is no more than
// INSTANT_DEPTH_SLACK shallower, its score is no mate, and an exclusion search
// at that slack below the previous depth finds every other move at least
// INSTANT_MARGIN worse.
constexpr int PREVIOUS_MIN_DEPTH = 9 * ONE_PLY;
constexpr int INSTANT_DEPTH_SLACK = 3 * ONE_PLY;
constexpr Score INSTANT_MARGIN = 50;
constexpr Score INSTANT_SCORE_LIMIT = 24999;

// Iterations: ONE_PLY deeper each, up to LAST_ITERATION_DEPTH; from
// ASPIRATION_MIN_DEPTH on, while the score is no mate (within ±MATE_BOUND),
// a window of ±ASPIRATION_WINDOW around it.
constexpr int LAST_ITERATION_DEPTH = 250;
constexpr int ASPIRATION_MIN_DEPTH = 7 * ONE_PLY;
constexpr Score ASPIRATION_WINDOW = 8;
// After the first iteration the best move is clear when it stands this much
// above the second (the scores sit in the high halves of the root entries).
constexpr uint64_t CLEAR_BEST_LEAD = uint64_t(200) << 16;

struct RootEntry {
    bool exact = false;
    int exact_depth = 0;
    Move exact_move = 0;
    Score exact_score = 0;
    Move hash_move = 0;
};

// The last exact entry of the root is the candidate instant move; the move
// of the deepest entry, by either bound, is the root's hash move.
RootEntry probe_root() {
    RootEntry r;
    int deepest = 0;
    tt_walk(current().hash_key, [&](const TransEntry& e) {
        const int depth = entry_depth(e);
        if (e.flags & TT_EXACT) {
            r.exact = true;
            r.exact_depth = depth;
            r.exact_move = e.move;
            r.exact_score = e.lower_value;
        }
        if (e.move != 0 && depth > deepest) {
            deepest = depth;
            r.hash_move = e.move;
        }
        return false;
    });
    return r;
}

// A node or mate limit, searchmoves or several lines: the controller wants
// this search's own result, never the previous one's.
bool asks_for_analysis() {
    return limits().node_limit != 0 || limits().mate_limit != 0 ||
           limits().search_move_count != 0 || limits().pv_lines > 1;
}

// The move of the previous search's exact entry, played at once when every
// other move is clearly worse.
template <Colour Us>
bool play_instant_move(const RootEntry& r) {
    if (!r.exact || r.exact_depth < game().previous_depth - INSTANT_DEPTH_SLACK ||
        r.exact_move != r.hash_move || r.exact_move == 0 || !game().previous_search_full ||
        game().previous_depth < PREVIOUS_MIN_DEPTH || !move_is_valid<Us>(r.exact_move) ||
        r.exact_score < -INSTANT_SCORE_LIMIT || r.exact_score > INSTANT_SCORE_LIMIT ||
        limits().analysis_mode || limits().pondering || asks_for_analysis())
        return false;
    search_state().best_score = r.exact_score;
    search_state().best_move = r.exact_move;
    search_state().depth_reached = r.exact_depth;
    game().previous_search_full = false;
    const Score beta = r.exact_score - INSTANT_MARGIN;
    const int depth = game().previous_depth - INSTANT_DEPTH_SLACK;
    const bool in_check = current().king_checkers[Us] != 0;
    const Score v = in_check ? search_exclude_check<Us>(beta, depth, r.exact_move)
                             : search_exclude<Us>(beta, depth, r.exact_move);
    return v < beta;
}

// An iteration at depth 14 or more near a known score: a narrow window that
// moves only on its failing side, by 8, 12, 18, 27 ...
template <Colour Us>
void aspiration_iteration(int depth) {
    Score alpha = search_state().best_score - ASPIRATION_WINDOW;
    if (alpha < -MATE_BOUND) alpha = -MATE;
    Score beta = search_state().best_score + ASPIRATION_WINDOW;
    if (beta > MATE_BOUND) beta = MATE;
    Score delta = ASPIRATION_WINDOW;
    for (;;) {
        const Score v = root_search<Us>(alpha, beta, depth);
        if (v <= alpha) {
            alpha -= delta;
            search_state().best_score = alpha;
        } else if (v >= beta) {
            beta += delta;
            search_state().best_score = beta;
        } else {
            return;
        }
        delta += delta / 2;
    }
}

// After depth 2: a single move, or a best move 200 better than the rest.
bool clear_best_after_first_iteration() {
    if (root_move_count() == 1) return true;
    return uint64_t(root_moves()[0]) >= uint64_t(root_moves()[1]) + CLEAR_BEST_LEAD;
}

void rebuild_key_history() {
    const int root = ply_index();
    const int first = root >= KEPT_GAME_RECORDS ? root - KEPT_GAME_RECORDS + 1 : 0;
    key_history_top() = -1;
    for (int i = first; i <= root; ++i)
        key_history()[++key_history_top()] = ply_stack()[i].hash_key;
    if (!limits().analysis_mode) return;
    // In analysis only positions that have already repeated in the game count.
    for (int i = 0; i < key_history_top(); ++i) {
        bool repeated = false;
        for (int j = i + 2; j < key_history_top() && !repeated; j += 2)
            repeated = key_history()[j] == key_history()[i];
        if (!repeated) key_history()[i] = 0;
    }
}

// The root moves to record 1, so that the ply number is the distance from it.
void compact_stack() {
    PlyState& root = current();
    if (&root != &ply_stack()[1]) ply_stack()[1] = root;
    std::memset(&ply_stack()[0], 0, sizeof(PlyState));
    std::memset(&ply_stack()[2], 0, sizeof(PlyState) * (CLEARED_PLY_RECORDS - 2));
    position().ply_state = &ply_stack()[1];
}

// Several lines: each of the best root moves with its score, best first.
void report_pv_lines() {
    const int lines = std::min(limits().pv_lines, root_move_count());
    for (int k = 0; k < lines; ++k)
        search_report().multipv_line(k + 1, Move(root_moves()[k] & MOVE_MASK), root_move_score(k));
}

// With helpers every thread polls at least every THREADED_POLL_MASK + 1 White
// moves: a thread of several runs slower, and stop is still answered in a few
// milliseconds.
constexpr uint64_t THREADED_POLL_MASK = 1023;

// How often White's make polls: under a node limit often enough that the
// search stops within a thousandth of it or so (in endings White makes as
// few as a third of the nodes, and a poll every interval White moves may
// come only every three intervals of all nodes).

uint64_t poll_mask_for(uint64_t node_limit) {
    if (node_limit == 0) return search_threads() > 1 ? THREADED_POLL_MASK : INPUT_POLL_MASK;
    uint64_t interval = 4;
    while (interval * 2 <= node_limit / 1024 && interval * 2 <= INPUT_POLL_MASK + 1)
        interval *= 2;
    return interval - 1;
}

// The answer comes with a line of the move it plays. Usually the last
// iteration's line, when it is deep enough to be due; otherwise one is
// written when no line has shown the answer yet: a search stopped before
// an iteration finished shows the root's static score at depth 0. A root
// without a legal move shows mate 0 (mated) or cp 0 (stalemate).
void report_answer() {
    const bool no_move = search_state().best_move == 0;
    if (no_move && root_moves()[0] != 0) {
        search_state().best_move = root_moves()[0] & MOVE_MASK;
        if (search_state().depth_reached == 0) search_state().best_score = current().eval;
    }
    if (final_line_due(search_state().depth_reached) || !search_state().answer_shown())
        search_report().pv_line(now_us() - search_state().search_start_us, -FINAL_LINE_WINDOW,
                                search_state().best_score, FINAL_LINE_WINDOW);
}

// The answer is the main thread's move, unless a helper finished an
// iteration deeper than the main thread reached with a better score. With
// several lines, or where a depth was asked for, it stays the main thread's.
void adopt_helper_answer() {
    HelperResult r;
    if (search_state().best_move == 0 || limits().pv_lines > 1 || !deepest_helper_result(r)) return;
    if (r.depth <= search_state().depth_reached || r.best_score <= search_state().best_score)
        return;
    if (limits().depth_limit != NO_DEPTH_LIMIT && r.depth / ONE_PLY > limits().depth_limit) return;
    search_state().best_move = r.best_move;
    search_state().best_score = r.best_score;
    search_state().depth_reached = r.depth;
}

void unwind_to_root() {
    while (ply_index() > 1) {
        const Move m = current().move;
        if (m != 0)
            take_back_move(m);
        else
            undo_null_move();
    }
}

// The iterations from first_depth on, each ONE_PLY deeper.
template <Colour Us>
void deepen(int first_depth) {
    for (int depth = first_depth; depth <= LAST_ITERATION_DEPTH; depth += ONE_PLY) {
        if (skips_iteration(depth)) continue;
        search_state().score_dropped = false;
        search_state().best_changed = false;
        if (depth >= ASPIRATION_MIN_DEPTH && search_state().best_score >= -MATE_BOUND &&
            search_state().best_score <= MATE_BOUND && limits().pv_lines == 1) {
            aspiration_iteration<Us>(depth);
        } else {
            root_search<Us>(-MATE, MATE, depth);
            if (depth == ONE_PLY && clear_best_after_first_iteration())
                search_state().easy_move = true;
        }
        search_state().iteration_score = search_state().best_score;
        if (limits().pv_lines > 1) report_pv_lines();
        if (is_main_thread()) main_iteration_finished(depth);
        search_report().check_time(depth / ONE_PLY);
    }
}

} // namespace

template <Colour Us>
void iterate() {
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    generate_root_moves<Us>();
    const RootEntry r = probe_root();
    if (play_instant_move<Us>(r)) return;
    game().previous_search_full = true;
    if (!finish_root_moves<Us>(r.hash_move)) return;
    // The root's list is complete before a node limit may stop the search.
    input_poll_mask() = poll_mask_for(limits().node_limit);
    deepen<Us>(ONE_PLY);
}

template void iterate<White>();
template void iterate<Black>();

void search_go() {
    const bool new_game = game().new_game_pending;
    game().new_game_pending = false;
    timer_begin_period();
    search_state().search_start_us = search_state().clock_start_us = now_us();
    search_state().cpu_mark_us = cpu_time_us();
    search_state().best_score = 0;
    search_state().depth_reached = 0;
    search_state().ponder_move = search_state().ponder_reply_to = 0;
    search_state().best_move = 0;
    colour_nodes()[White] = colour_nodes()[Black] = null_nodes() = 0;
    root_moves()[0] = 0;
    rebuild_key_history();
    compact_stack();
    tt_take_resized(false);
    tt_pause_commit(true);
    tt_next_age();
    search_state().iteration_score = -MATE;
    search_state().easy_move = false;
    search_state().line_shown = false;
    search_state().searching = true;
    start_helpers(new_game);
    try {
        if (position().white_to_move)
            iterate<White>();
        else
            iterate<Black>();
        // Infinite and ponder searches answer only when they are told to.
        if (search_report().hold_answer) search_report().hold_answer();
    } catch (const SearchAbandoned&) {
        // Abandoned from a poll: the moves still on the stack are undone below.
    }
    stop_helpers();
    search_state().searching = false;
    tt_pause_commit(false);
    input_poll_mask() = INPUT_POLL_MASK;
    game().previous_depth = search_state().depth_reached;
    unwind_to_root();
    adopt_helper_answer();
    report_answer();
    search_report().bestmove_line();
    wait_for_helpers();
    timer_end_period();
}

namespace {

// A helper leaves each iteration the main thread finishes before it does, and
// goes on at the first depth the main thread has yet to finish, with the
// score of its own last finished iteration.
template <Colour Us>
void helper_iterations() {
    try {
        iterate<Us>();
        return;
    } catch (const IterationOvertaken&) {
    }
    for (;;) {
        unwind_to_root();
        search_state().best_score = search_state().iteration_score;
        try {
            deepen<Us>(2 * ONE_PLY);
            return;
        } catch (const IterationOvertaken&) {
        }
    }
}

} // namespace

void helper_search_go() {
    search_state() = SearchState{};
    search_state().iteration_score = -MATE;
    colour_nodes()[White] = colour_nodes()[Black] = null_nodes() = 0;
    root_moves()[0] = 0;
    search_state().searching = true;
    try {
        if (position().white_to_move)
            helper_iterations<White>();
        else
            helper_iterations<Black>();
    } catch (const SearchAbandoned&) {
        // The main thread's search has ended.
    }
    search_state().searching = false;
    unwind_to_root();
}
