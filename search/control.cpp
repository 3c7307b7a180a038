/*
 * Holds the search's shared results and limits, the limits starting at their "none" values, and
 * the exception that ends a running search.
 */
#include "search/control.h"

Move best_move;
Score best_score;
int depth_reached;
Move ponder_move;
Move ponder_reply_to;
bool easy_move;
bool score_dropped;
bool best_changed;
Score iteration_score;
int previous_depth = 1000;
bool previous_search_full;
bool searching;
bool new_game_pending;

int depth_limit = 255;
int64_t hard_limit_us = INF_TIME;
int64_t target_us = INF_TIME;
int64_t easy_limit_us = INF_TIME;
int64_t stable_limit_us = INF_TIME;
bool pondering;
bool analysis_mode;
int64_t clock_start_us;
int64_t search_start_us;

SearchReport search_report;

void stop_search() {
    // The throw skips every pending unmake, so whoever catches it must take back the moves still
    // on the stack.
    if (searching) throw SearchAbandoned{};
}
