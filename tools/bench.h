// A fixed set of positions searched to a fixed depth: the build's node
// signature and its speed.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int DEFAULT_BENCH_DEPTH = 11;

// The FENs searched, shared with the other measurements.
extern const std::span<const char* const> bench_positions;

// Prints one line per position and the totals; returns the total node count.
uint64_t run_bench(int depth);
