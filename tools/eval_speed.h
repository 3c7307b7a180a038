// Speed of the full static evaluation over the bench positions.
#pragma once

#include <cstdint>

inline constexpr int64_t DEFAULT_EVAL_REPEATS = 300000;
inline constexpr int64_t MAX_EVAL_REPEATS = 1000000000;

// Evaluates each bench position `repeats` times, each time past the
// evaluation cache, and prints "evals N evals_per_s M time_ms T".
void run_eval_speed(int64_t repeats);
