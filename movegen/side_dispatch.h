// The generators and the exchange test under the side as a template
// argument, for routines written once for both colours.
#pragma once

#include "board/side.h"
#include "board/types.h"
#include "movegen/captures.h"
#include "movegen/checks.h"
#include "movegen/evasions.h"
#include "movegen/quiet.h"
#include "movegen/see.h"

// Each wrapper turns the template argument Us into a call of the white or the black function,
// chosen by if constexpr at compile time, so the wrapper adds no run-time branch on the colour.
// Arguments and result pass through unchanged. Us cannot be deduced from the arguments, so a
// caller must name it, as in see_for<Black>(move); nothing here compares it with the side to move.
template <Colour Us>
inline ScoredMove* generate_captures_for(ScoredMove* list, Bitboard targets) {
    if constexpr (Us == White)
        return generate_captures_white(list, targets);
    else
        return generate_captures_black(list, targets);
}

template <Colour Us>
inline ScoredMove* generate_quiet_for(ScoredMove* list) {
    if constexpr (Us == White)
        return generate_quiet_white(list);
    else
        return generate_quiet_black(list);
}

template <Colour Us>
inline ScoredMove* generate_evasions_for(ScoredMove* list, Bitboard targets) {
    if constexpr (Us == White)
        return generate_evasions_white(list, targets);
    else
        return generate_evasions_black(list, targets);
}

template <Colour Us>
inline ScoredMove* generate_checks_for(ScoredMove* list, Bitboard targets) {
    if constexpr (Us == White)
        return generate_checks_white(list, targets);
    else
        return generate_checks_black(list, targets);
}

template <Colour Us>
inline ScoredMove* generate_gain_for(ScoredMove* list, int threshold) {
    if constexpr (Us == White)
        return generate_gain_white(list, threshold);
    else
        return generate_gain_black(list, threshold);
}

// A knight taking a pawn that an unpinned pawn guards gives 325 - 100 = 225, above 100, and so
// false.
template <Colour Us>
inline bool see_for(Move move) {
    if constexpr (Us == White)
        return see_white(move);
    else
        return see_black(move);
}
