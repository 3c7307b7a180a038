// The go command: its words, and the thinking time planned from the clocks.
#pragma once

#include <cstdint>
#include <string_view>

// The words of one go command, times already in microseconds.
struct GoWords {
    int depth_limit = 255;
    int64_t movetime_hard_us; // INF_TIME when absent
    int64_t time_us[2];       // White, Black; INF_TIME when absent
    int64_t increment_us[2] = {0, 0};
    int moves_to_go = 0;
    bool ponder = false;
    GoWords();
};

// Start of the current time-control period; kept from one go to the next.
struct TimePeriod {
    int64_t base_time_us[2] = {0, 0};
    uint8_t base_moves_to_go = 0;
    int last_moves_to_go = 0;
};

struct TimePlan {
    int64_t hard_limit_us;
    int64_t target_us;
    int64_t easy_limit_us;
    int64_t stable_limit_us;
    float time_ratio = 1.0f;
    bool analysis_mode = false;
};

GoWords read_go_words(std::string_view line, bool ponder_enabled);

// The limits for the side to move (0 White, 1 Black). ponder_bonus is the g
// of the plan: 6, 4 or 0 by the ponderhit policy when pondering is enabled.
TimePlan plan_time(const GoWords& words, int side, int ponder_bonus, bool new_period_due,
                   TimePeriod& period);

// State of the running search's clock check, set by each go.
extern float time_ratio;
extern bool extension_used;
extern bool cpuload_pending;
extern int64_t last_info_time_us;
extern TimePeriod time_period;

// Reads the go line into the search limits.
void parse_go(std::string_view line);

// The whole command line, starting with "go": plans, searches, answers.
void handle_go(const char* line);
