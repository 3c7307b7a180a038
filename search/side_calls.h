// The twin routines of the board and the generators, chosen by a template
// side, for code that is itself a template on the side to move.
#pragma once

#include "board/make.h"
#include "board/side.h"
#include "movegen/captures.h"
#include "movegen/evasions.h"
#include "movegen/quiet.h"

template <Colour Us>
struct SideCalls;

template <>
struct SideCalls<White> {
    static void make(Move m) { make_white(m); }
    static void unmake(Move m) { unmake_white(m); }
    static ScoredMove* generate_captures(ScoredMove* l, Bitboard t) {
        return generate_captures_white(l, t);
    }
    static ScoredMove* generate_quiet(ScoredMove* l) { return generate_quiet_white(l); }
    static ScoredMove* generate_evasions(ScoredMove* l, Bitboard t) {
        return generate_evasions_white(l, t);
    }
};

template <>
struct SideCalls<Black> {
    static void make(Move m) { make_black(m); }
    static void unmake(Move m) { unmake_black(m); }
    static ScoredMove* generate_captures(ScoredMove* l, Bitboard t) {
        return generate_captures_black(l, t);
    }
    static ScoredMove* generate_quiet(ScoredMove* l) { return generate_quiet_black(l); }
    static ScoredMove* generate_evasions(ScoredMove* l, Bitboard t) {
        return generate_evasions_black(l, t);
    }
};
