// What one go command asks of the search: how deep and how long it may
// think, and whether it waits for the controller before it answers.
#pragma once

#include <cstdint>

#include "board/types.h"

// Microseconds standing for "no time limit".
inline constexpr int64_t INF_TIME = 0x0fffffffffffffffLL;
// The depth limit of a go without "depth" (plies).
inline constexpr int NO_DEPTH_LIMIT = 255;

// The most root moves a position has, with room to spare, and so the most
// moves searchmoves can name.
inline constexpr int MAX_SEARCH_MOVES = 256;

struct SearchLimits {
    int depth_limit = NO_DEPTH_LIMIT; // plies
    // The clock plan, counted from the search's clock start.
    int64_t hard_limit_us = INF_TIME;   // the search stops at the next check
    int64_t target_us = INF_TIME;       // soft: the planned time of the move
    int64_t easy_limit_us = INF_TIME;   // soft: for a move that stood out at once
    int64_t stable_limit_us = INF_TIME; // soft: for a best move that stayed put
    // Time per move now against the period's start; above one the clock may
    // grant one extension of the soft limits.
    float time_ratio = 1.0f;
    // No time limit counts until ponderhit clears it.
    bool pondering = false;
    // "infinite": the answer waits for stop.
    bool infinite_search = false;
    // No clock: analysis, whose repetitions and instant move differ.
    bool analysis_mode = false;
    // Nodes (as counted by the info lines) after which the search stops;
    // 0 for none.
    uint64_t node_limit = 0;
    // The search stops once it has proven a mate in this many moves or
    // fewer; 0 for none.
    int mate_limit = 0;
    // The root searches only these moves (none: all).
    Move search_moves[MAX_SEARCH_MOVES] = {};
    int search_move_count = 0;
    // Root moves that get a full line each, best first (MultiPV).
    int pv_lines = 1;
};

// The limits of the current (or last) go: limits() (search/search_state.h).

// Start of the current time-control period: the clocks and moves to go
// then; kept from one go to the next.
struct TimePeriod {
    int64_t base_time_us[2] = {0, 0}; // White, Black
    uint8_t base_moves_to_go = 0;
    int last_moves_to_go = 0;
};
