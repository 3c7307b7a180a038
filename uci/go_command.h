// The go command: its words, read into the search's limits.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/limits.h"

// The words of one go command, times already in microseconds.
struct GoWords {
    int depth_limit = NO_DEPTH_LIMIT;
    int64_t movetime_hard_us = INF_TIME;       // movetime less its reserve
    int64_t time_us[2] = {INF_TIME, INF_TIME}; // White, Black; INF_TIME when absent
    int64_t increment_us[2] = {0, 0};
    int moves_to_go = 0;
    bool ponder = false;
    bool infinite = false;
    uint64_t node_limit = 0; // nodes: 0 when absent
    int mate_limit = 0;      // mate in this many moves: 0 when absent
    // The words after searchmoves, up to the next word of the command.
    std::string_view search_move_words[MAX_SEARCH_MOVES];
    int search_move_word_count = 0;
};

GoWords read_go_words(std::string_view line, bool ponder_enabled);

// Reads the go line into the search limits, the clock plan included. A go
// without limits (or with limits this engine does not know, such as nodes)
// answers as soon as its iterations end, so that a controller that named no
// infinite search is never left waiting.
void parse_go(std::string_view line);

// The whole command line, starting with "go": plans, searches, answers.
void handle_go(const char* line);
