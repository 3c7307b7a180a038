// What every fuzzer shares: the engine started once as the program starts it,
// a fresh game before each input, and the board's consistency check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Banner-less start-up: every table, a small hash table, a new game. The
// engine's lines go to /dev/null unless QUENDREL_FUZZ_OUTPUT is set.
void start_engine_once();

// A new game with cleared tables and options back to their start-up values,
// so that each input runs the same way however often it is replayed.
void fresh_game();

// Writes what failed to stderr and aborts: libFuzzer keeps the input.
[[noreturn]] void fuzz_failure(const char* what);
inline void fuzz_check(bool ok, const char* what) {
    if (!ok) fuzz_failure(what);
}

// The board, its sets and its incremental keys, material and piece-square
// sum agree with a count from scratch; stack tops and square numbers lie
// inside their arrays.
void check_board();

// The fuzz input as text.
inline std::string_view as_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
