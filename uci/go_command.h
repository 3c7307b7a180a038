// The go command: its words, and the thinking time planned from the clocks.
#pragma once

#include <cstdint>
#include <string_view>

// What a move costs beyond the limit that stops it, as the controller's clock
// sees it: the search stops only at a poll (one every 4096 White moves, 2 to
// 5 ms apart, 10 to 30 ms in the first searches after the table is emptied
// or when a loaded machine's scheduler holds the engine back), the clock
// reads whole milliseconds, and the pipes add their delay. On a machine with
// more runnable processes than cores one answer in a few hundred comes 30 ms
// after the limit. A move never leaves the side less than this on its clock,
// where running out loses the game.
inline constexpr int64_t MOVE_RESERVE_US = 50000;
// Under movetime the answer is due by the time asked for: a few answers in a
// thousand may come a little after it.
inline constexpr int64_t MOVETIME_RESERVE_US = 30000;
// Kept for each later move of the period: a quick move (a search stopped at
// its first check, its answer on the way back) costs a few milliseconds.
inline constexpr int64_t QUICK_MOVE_US = 10000;

// The words of one go command, times already in microseconds.
struct GoWords {
    int depth_limit = 255;
    int64_t movetime_hard_us; // INF_TIME when absent
    int64_t time_us[2];       // White, Black; INF_TIME when absent
    int64_t increment_us[2] = {0, 0};
    int moves_to_go = 0;
    bool ponder = false;
    bool infinite = false;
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
// The search runs until stop: "infinite" was given. A go without limits (or
// with limits this engine does not know, such as nodes) answers as soon as
// its iterations end, so that a controller that named no infinite search is
// never left waiting.
extern bool infinite_search;

// Reads the go line into the search limits.
void parse_go(std::string_view line);

// The whole command line, starting with "go": plans, searches, answers.
void handle_go(const char* line);
