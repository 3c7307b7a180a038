// Endgame factor: how much of a material advantage survives when the stronger
// side S is short of pawns. With two pawns or more the advantage counts in
// full; without pawns, or with a single one, many piece balances are known
// draws or hard wins. S is the side the blended material favours, W the other.
// Within a given unit count a side's pieces are fixed by its queens and rooks,
// which is how the cases below tell "rook + two minors" from "four minors".
#include "board/types.h"
#include "eval/material_counts.h"

namespace {

using Pieces = SideMaterial;

// Where the builds' tables differ: two knights against pawns, and rook
// against a knight (the 64-bit build gives the rook nothing for it).
constexpr int TWO_KNIGHTS_AGAINST_PAWNS = is_32bit_build ? 3 : 1;
constexpr int ROOK_AGAINST_KNIGHT = is_32bit_build ? 2 : 1;

// Beyond the tabulated balances only the difference in weight matters.
int by_weight_difference(int d) {
    if (d < 2) return 1;
    if (d == 2) return 2;
    if (d == 3) return 4;
    if (d == 4) return 7;
    return 9;
}

// S: two minors or a rook.
int two_units(const Pieces& s, const Pieces& w) {
    switch (w.units()) {
    case 0:
        if (s.knights == 2) {
            // Two knights cannot force mate, but enemy pawns can unblock one.
            if (w.pawns == 0) return 0;
            return TWO_KNIGHTS_AGAINST_PAWNS;
        }
        return 10;
    case 1:
        if (s.bishops() == 2 && w.knights == 1) return 8;
        if (s.rooks == 1 && w.knights == 1) return ROOK_AGAINST_KNIGHT;
        return 1;
    case 2:
        return 1;
    default:
        return 10;
    }
}

// S: rook and one minor.
int rook_and_minor(const Pieces& s, const Pieces& w) {
    if (w.units() == 3) return 2;
    if (w.units() != 2) return 10;
    if (w.rooks == 1) return 1;
    if (w.knights == 2) return s.bishops() == 1 ? 6 : 2;
    if (w.bishops() == 2) return 2;
    // W has bishop and knight: S's bishop of the other colour attacks what W's cannot defend.
    const bool opposite = s.bishops() == 1 && s.light_bishops != w.light_bishops;
    return opposite ? 7 : 2;
}

// S: three minors.
int three_minors(const Pieces& s, const Pieces& w) {
    if (w.units() == 3) return 2;
    if (w.units() != 2) return 10;
    const bool pair = s.bishops() == 2;
    if (w.rooks == 1) return pair ? 7 : 2;
    return pair && w.knights == 2 ? 4 : 2;
}

int queen(const Pieces& w) {
    switch (w.units()) {
    case 2:
        if (w.knights == 2) return 2;
        if (w.knights == 1) return 8; // bishop and knight
        return 7;                     // two bishops or a rook
    case 3:
    case 4:
        return 1;
    default:
        return 10;
    }
}

int rook_and_two_minors(const Pieces& w) {
    if (w.units() == 3) return w.rooks ? 3 : 2;
    if (w.units() == 4) return 2;
    return 10;
}

int two_rooks(const Pieces& w) {
    switch (w.units()) {
    case 2:
        return w.rooks == 1 ? 10 : 7;
    case 3:
        return 2;
    case 4:
        return 1;
    default:
        return 10;
    }
}

int four_minors(const Pieces& w) {
    if (w.units() == 3) return w.rooks ? 4 : 2;
    if (w.units() == 4) return w.queens ? 8 : 1;
    return 10;
}

int four_units(const Pieces& s, const Pieces& w) {
    if (s.queens) return queen(w);
    if (s.rooks == 2) return two_rooks(w);
    if (s.rooks == 1) return rook_and_two_minors(w);
    return four_minors(w);
}

// W with four units: queen, two rooks, rook and two minors, or four minors.
struct FourUnitReply {
    int queen, two_rooks, rook_two_minors, four_minors;
    int of(const Pieces& w) const {
        if (w.queens) return queen;
        if (w.rooks == 2) return two_rooks;
        if (w.rooks == 1) return rook_two_minors;
        return four_minors;
    }
};

// W with five units: queen and minor, two rooks and minor, or rook and three minors.
struct FiveUnitReply {
    int queen_minor, two_rooks_minor, rook_three_minors;
    int of(const Pieces& w) const {
        if (w.queens) return queen_minor;
        if (w.rooks == 2) return two_rooks_minor;
        return rook_three_minors;
    }
};

int five_units(const Pieces& s, const Pieces& w) {
    const int uw = w.units();
    if (s.queens) { // queen and minor
        if (uw == 4) return w.rooks == 2 ? (s.bishops() ? 7 : 3) : 2;
        return uw == 5 ? 1 : 10;
    }
    if (s.rooks == 1) { // rook and three minors
        if (uw == 4) return FourUnitReply{9, 7, 3, 1}.of(w);
        return uw == 5 ? 2 : 10;
    }
    // two rooks and a minor
    if (uw == 4) return FourUnitReply{s.knights ? 7 : 8, 3, 2, 1}.of(w);
    return uw == 5 ? 1 : 10;
}

int six_units(const Pieces& s, const Pieces& w) {
    const int uw = w.units();
    if (s.queens && s.rooks) { // queen and rook
        if (uw == 4) return FourUnitReply{10, 3, 6, 2}.of(w);
        return uw == 5 || uw == 6 ? 1 : 10;
    }
    if (s.queens) { // queen and two minors
        if (uw == 4) return w.is(0, 0, 4) ? 5 : 10;
        if (uw == 5) return FiveUnitReply{2, 2, 1}.of(w);
        return uw == 6 ? 1 : 10;
    }
    if (s.rooks == 1) { // rook and four minors
        if (uw == 5) return FiveUnitReply{9, 3, 2}.of(w);
        if (uw == 6) {
            if (!w.queens) return 1;
            return w.rooks ? 4 : 2; // queen and rook, or queen and two minors
        }
        return 10;
    }
    // two rooks and two minors
    if (uw == 5) return FiveUnitReply{7, 2, 1}.of(w);
    return uw == 6 ? 1 : 10;
}

int without_pawn(const Pieces& s, const Pieces& w) {
    switch (s.units()) {
    case 0:
        return 10;
    case 1:
        return 0; // a lone minor never wins
    case 2:
        return two_units(s, w);
    case 3:
        return s.rooks ? rook_and_minor(s, w) : three_minors(s, w);
    case 4:
        return four_units(s, w);
    case 5:
        return five_units(s, w);
    case 6:
        return six_units(s, w);
    default:
        return by_weight_difference(s.weight() - w.weight());
    }
}

int with_one_pawn(const Pieces& s, const Pieces& w) {
    const int us = s.units(), uw = w.units();
    if (uw == 0) return 10;
    if (uw == 1) {
        if (us == 1) return 3;
        if (s.is(0, 1, 0)) return 7;
        if (s.only_knights(2)) return w.pawns ? 5 : 3;
        return 10;
    }
    if (uw == 2) {
        if (w.rooks == 1) return s.is(0, 1, 0) ? 8 : 10;
        return us == 2 ? 4 : 10; // W has two minors
    }
    if (us == 4 && uw == 4 && w.is(1, 0, 0)) return 7;
    if (us == uw) return w.minors() ? 3 : 5;
    return 10;
}

} // namespace

int endgame_factor(const SideMaterial& strong, const SideMaterial& weak) {
    if (strong.pawns >= 2) return 10;
    if (strong.pawns == 1) return with_one_pawn(strong, weak);
    return without_pawn(strong, weak);
}
