// State shared by the root search, the driver and the time control, and the
// calls the search makes into the front end (installed by it at start-up).
#pragma once

#include "board/types.h"

// Results and flags of the running search.
extern Move best_move;
extern Score best_score;
extern int depth_reached; // half-plies
extern Move ponder_move;
extern Move ponder_reply_to; // the best move that ponder_move answers
extern bool easy_move;
extern bool score_dropped;
extern bool best_changed;
extern Score iteration_score;
extern int previous_depth;
extern bool previous_search_full;
extern bool searching;
extern bool new_game_pending;

// Limits planned by the go command (microseconds, INF when absent).
inline constexpr int64_t INF_TIME = 0x0fffffffffffffffLL;
extern int depth_limit; // plies
extern int64_t hard_limit_us;
extern int64_t target_us;
extern int64_t easy_limit_us;
extern int64_t stable_limit_us;
extern bool pondering;
extern bool analysis_mode;
extern int64_t clock_start_us;
extern int64_t search_start_us;
// CPU time of the process at the search start, moved by each info time line.
extern int64_t cpu_mark_us;

// Thrown by stop_search while `searching` is set, caught by the driver.
struct SearchAbandoned {};

// Abandons the running search at once; outside a search it does nothing.
void stop_search();

// Calls into the front end: the clock check and the progress lines.
struct SearchReport {
    void (*check_time)(int a);
    void (*depth_line)(int depth_plies);
    void (*currmove_line)(Move move, int number);
    void (*pv_line)(int64_t elapsed_us, Score alpha, Score score, Score beta);
    void (*bestmove_line)();
    // Called when the iterations end by themselves; may wait for the go's
    // stop or ponderhit (none: answer at once).
    void (*hold_answer)() = nullptr;
};
extern SearchReport search_report;
