// Test set-up for the evaluation: a position from FEN text with every
// incremental field computed from scratch, its colour-mirrored twin, and the
// six attack sets of a record.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/keys.h"
#include "board/position.h"
#include "board_fixture.h"
#include "eval/attack_sets.h"

namespace eval_fixture {

using board_fixture::move_code;
using board_fixture::parse_square;

// Sets the global position and the first stack record from a FEN (placement,
// side, castling, en passant square as given, half-move clock); the rest of
// the cleared records are zero, as after the real set-up.
inline void set_position(const std::string& fen) { board_fixture::set_position(fen); }

// The colour-mirrored twin: board flipped top to bottom, colours, side to
// move, castling rights and en passant square exchanged.
inline std::string mirror_fen(const std::string& fen) {
    const board_fixture::FenFields f = board_fixture::split_fen(fen);
    return board_fixture::mirrored_placement(f.placement) + (f.side[0] == 'w' ? " b " : " w ") +
           board_fixture::mirrored_castling(f.castling) + " " + board_fixture::mirrored_ep(f.ep) +
           " " + std::to_string(f.halfmove) + " " + std::to_string(f.fullmove);
}

// The same FEN with the other side to move (en passant dropped).
inline std::string other_side_to_move(const std::string& fen) {
    const board_fixture::FenFields f = board_fixture::split_fen(fen);
    return std::string(f.placement) + (f.side[0] == 'w' ? " b " : " w ") + f.castling + " - " +
           std::to_string(f.halfmove) + " 1";
}

inline Bitboard flip(Bitboard b) { return __builtin_bswap64(b); }

struct AttackSets {
    Bitboard white_attacks, black_attacks, white_king_checkers, black_king_checkers,
        white_discoverers, black_discoverers;

    static AttackSets of(const PlyState& st) {
        return {st.attacks[White],       st.attacks[Black],     st.king_checkers[White],
                st.king_checkers[Black], st.discoverers[White], st.discoverers[Black]};
    }
    // The sets of the colour-mirrored twin.
    AttackSets mirrored() const {
        return {flip(black_attacks),       flip(white_attacks),     flip(black_king_checkers),
                flip(white_king_checkers), flip(black_discoverers), flip(white_discoverers)};
    }
    bool operator==(const AttackSets&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const AttackSets& a) {
    char text[200];
    std::snprintf(text, sizeof text, "{%016llx %016llx %016llx %016llx %016llx %016llx}",
                  (unsigned long long)a.white_attacks, (unsigned long long)a.black_attacks,
                  (unsigned long long)a.white_king_checkers,
                  (unsigned long long)a.black_king_checkers,
                  (unsigned long long)a.white_discoverers, (unsigned long long)a.black_discoverers);
    return os << text;
}

// The pinner of every discoverer, as (square, slider) pairs in a 64-entry
// table; 255 for squares outside the discoverer sets.
struct Pinners {
    uint8_t white[64], black[64];

    static Pinners of(const PlyState& st) {
        Pinners p;
        for (Square s = 0; s < 64; ++s) {
            p.white[s] = (st.discoverers[White] & bit(s)) ? pinner_square()[White][s] : 255;
            p.black[s] = (st.discoverers[Black] & bit(s)) ? pinner_square()[Black][s] : 255;
        }
        return p;
    }
    bool operator==(const Pinners& o) const {
        return std::memcmp(white, o.white, 64) == 0 && std::memcmp(black, o.black, 64) == 0;
    }
};

} // namespace eval_fixture
