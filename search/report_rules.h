// Which progress lines the search writes. A line costs the controller time
// to read and show: only iterations deep enough, in a think long enough,
// write them. Depths in half plies, planned times (the go's target) in
// microseconds.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/search_state.h"

// From this depth a new best move writes its line, and the answer is
// preceded by the final line of the last iteration.
inline constexpr int LINE_MIN_DEPTH = 19;
// Up to this depth a think of LINE_MIN_TARGET_US is long enough; deeper
// only one of LINE_DEEP_TARGET_US.
inline constexpr int LINE_DEEP_DEPTH = 70;
inline constexpr int64_t LINE_MIN_TARGET_US = 500000;
inline constexpr int64_t LINE_DEEP_TARGET_US = 10000000;
// The 32-bit build writes lines earlier: from LINE_EARLY_DEPTH_32 in a
// think of LINE_MIN_TARGET_US, from LINE_MIN_DEPTH in one of
// LINE_SHORT_TARGET_US_32, beyond LINE_DEEP_DEPTH in one of
// LINE_DEEP_TARGET_US_32, and always in analysis.
inline constexpr int LINE_EARLY_DEPTH_32 = 11;
inline constexpr int64_t LINE_SHORT_TARGET_US_32 = 50000;
inline constexpr int64_t LINE_DEEP_TARGET_US_32 = 30000000;
// The bare "info depth" line at the start of an iteration.
inline constexpr int DEPTH_LINE_MIN_DEPTH = 9;
// The current move lines: from LINE_MIN_DEPTH on, in the 32-bit build only
// after CURRMOVE_DELAY_US_32 of thinking.
inline constexpr int64_t CURRMOVE_DELAY_US_32 = 4000000;

// A new best move (or, in the 32-bit build, a first move failing low) at
// depth writes its line.
inline bool pv_line_due(int depth) {
    if constexpr (is_32bit_build)
        return (LINE_EARLY_DEPTH_32 <= depth && depth <= LINE_DEEP_DEPTH &&
                limits().target_us > LINE_MIN_TARGET_US) ||
               (LINE_MIN_DEPTH <= depth && depth <= LINE_DEEP_DEPTH &&
                limits().target_us > LINE_SHORT_TARGET_US_32) ||
               (depth > LINE_DEEP_DEPTH && limits().target_us > LINE_DEEP_TARGET_US_32) ||
               limits().analysis_mode;
    const bool due = (depth <= LINE_DEEP_DEPTH && limits().target_us > LINE_MIN_TARGET_US) ||
                     (depth > LINE_DEEP_DEPTH && limits().target_us > LINE_DEEP_TARGET_US);
    return depth >= LINE_MIN_DEPTH && due;
}

inline bool depth_line_due(int depth) {
    return DEPTH_LINE_MIN_DEPTH <= depth && depth <= LINE_DEEP_DEPTH &&
           limits().target_us > LINE_MIN_TARGET_US;
}

inline bool currmove_line_due(int depth, int64_t thinking_us) {
    if (depth < LINE_MIN_DEPTH) return false;
    return !is_32bit_build || thinking_us > CURRMOVE_DELAY_US_32;
}

// Scores beyond this are shown as mates.
inline constexpr Score MATE_SHOWN = 28976;
// The moves to the mate a score announces: positive when the side to move
// mates, negative when it is mated, 0 for no mate (or mate on the board).
inline int mate_in_moves(Score score) {
    if (score > MATE_SHOWN) return (MATE + 1 - score) / 2;
    if (score < -MATE_SHOWN) return (-score - MATE) / 2;
    return 0;
}

// The final line's window: wider than any score, so that it shows no bound.
inline constexpr Score FINAL_LINE_WINDOW = 32767;

// The answer is preceded by the last iteration's line: in the 32-bit build
// once any iteration has finished.
inline bool final_line_due(int depth_reached) {
    return is_32bit_build ? depth_reached > 0 : depth_reached >= LINE_MIN_DEPTH;
}
