// The clock check and input poll of a running search.
#pragma once

#include <cstdint>

// What the clock says at a check: stop the search (a limit has passed), or
// first write the periodic info time line.
struct ClockVerdict {
    bool stop = false;
    bool info_time = false;
};

// The rules of the check for a (0 from the node-interval poll, the finished
// depth in plies between iterations), the time since the limits' start and
// since the search's start. Spends the one extension when it allows one.
ClockVerdict clock_verdict(int a, int64_t elapsed_us, int64_t since_start_us);

void check_time(int a);

// The iterations ended before stop (and, while pondering, before ponderhit):
// true while the answer must wait for them.
bool answer_held();
// Reads and dispatches input, blocking, until the answer may go: stop (or
// ucinewgame) abandons the search, ponderhit lets it answer at once.
void hold_answer();
