// A fixed set of positions searched to a fixed depth: the build's node
// signature and its speed.
#pragma once

#include <cstdint>

inline constexpr int DEFAULT_BENCH_DEPTH = 11;

// Prints one line per position and the totals; returns the total node count.
uint64_t run_bench(int depth);
