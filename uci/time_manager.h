// The time manager: the thinking time planned from the clocks at each go,
// and the clock check of the running search against that plan.
#pragma once

#include <cstdint>

#include "search/limits.h"
#include "uci/go_command.h"

// What a move costs beyond the limit that stops it, as the controller's clock
// sees it: the search stops only at a poll (one every 4096 White moves, 2 to
// 5 ms apart, 10 to 30 ms in the first searches after the table is emptied
// or when a loaded machine's scheduler holds the engine back), the clock
// reads whole milliseconds, and the pipes add their delay. On a machine with
// more runnable processes than cores one answer in a few hundred comes 30 ms
// after the limit. A move never leaves the side less than this on its clock,
// where running out loses the game.
inline constexpr int64_t MOVE_RESERVE_US = 50000;
// The reserve as the controller sets it (Move Overhead): what the network
// or a slow GUI costs per move. Under movetime the answer keeps the
// difference from MOVE_RESERVE_US too.
extern int64_t move_overhead_us;

// Under movetime the answer is due by the time asked for: a few answers in a
// thousand may come a little after it.
inline constexpr int64_t MOVETIME_RESERVE_US = 30000;
// Kept for each later move of the period: a quick move (a search stopped at
// its first check, its answer on the way back) costs a few milliseconds.
inline constexpr int64_t QUICK_MOVE_US = 10000;

struct TimePlan {
    int64_t hard_limit_us;
    int64_t target_us;
    int64_t easy_limit_us;
    int64_t stable_limit_us;
    float time_ratio = 1.0f;
    bool analysis_mode = false;
};

// The ponderhit policy's share of the sudden-death plan: with pondering on,
// more of the clock goes to each move the more often a ponderhit answers at
// once (6 Always, 4 Sometimes, 0 Never).
inline constexpr int PONDER_BONUS_ALWAYS = 6, PONDER_BONUS_SOMETIMES = 4;

// The limits for the side to move (0 White, 1 Black). A new period starts
// when one is due (a new game) or the moves to go grew.
TimePlan plan_time(const GoWords& words, int side, int ponder_bonus, bool new_period_due,
                   TimePeriod& period);

// What the clock says at a check: stop the search (a limit has passed), or
// first write the periodic info time line.
struct ClockVerdict {
    bool stop = false;
    bool info_time = false;
};

// The rules of the check after finished_depth (plies; 0 at a node poll),
// the time since the limits' start and since the search's start. Spends the
// one extension when it allows one.
ClockVerdict clock_verdict(int finished_depth, int64_t elapsed_us, int64_t since_start_us);

// The go's other limits: its nodes searched, or (after an iteration) its
// mate proven.
bool search_limit_reached(int finished_depth);

// The check itself: stops the search by the verdict or the other limits, writes the info time
// line, and reads the input waiting.
void check_time(int finished_depth);

// The iterations ended before stop (and, while pondering, before ponderhit):
// true while the answer must wait for them.
bool answer_held();
// Reads and dispatches input, blocking, until the answer may go: stop (or
// ucinewgame) abandons the search, ponderhit lets it answer at once.
void hold_answer();
