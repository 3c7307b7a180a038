// King and pawn against king solved by retrograde analysis. The pawn is White
// and moves up; the results are kept as sets of defending king squares, one set
// per pawn square and attacking king square, for each side to move. Starting
// from "everything draws", positions that win in one more move are added until
// nothing changes: what remains a draw can never be forced.
//
// Only the table generator and the tests use this; the engine ships the result.
#pragma once

#include <cstdint>

#include "board/bitops.h"
#include "board/rays.h"
#include "board/types.h"
#include "eval/kpk.h"

namespace kpk {

inline constexpr Bitboard FILE_A = 0x0101010101010101ULL;
inline constexpr Bitboard FILE_H = FILE_A << 7;

// Squares next to any square of b (a square of b itself only if it has a neighbour in b).
inline constexpr Bitboard neighbours(Bitboard b) {
    const Bitboard sideways = ((b << 1) & ~FILE_A) | ((b >> 1) & ~FILE_H);
    const Bitboard row = sideways | b;
    return sideways | (row << 8) | (row >> 8);
}
inline constexpr Bitboard king_zone(Square s) { return neighbours(bit(s)); }

// The squares a White pawn on p attacks.
inline constexpr Bitboard pawn_attacks(Square p) {
    const Bitboard b = bit(p);
    return ((b << 7) & ~FILE_H) | ((b << 9) & ~FILE_A);
}

struct Solver {
    // [pawn square][attacking king] -> defending king squares won for the pawn side.
    Bitboard attacker_to_move[64][64] = {};
    Bitboard defender_to_move[64][64] = {};
    // [attacking king][file] -> defending kings (defender to move) against whom a
    // pawn reaching the 8th rank of that file wins.
    Bitboard promotion[64][8] = {};

    // Defending king squares that make a legal position with the defender to move.
    static constexpr Bitboard legal_defender_to_move(Square p, Square king) {
        return king == p ? 0 : ~(king_zone(king) | bit(king) | bit(p));
    }
    // With the pawn side to move the defending king must not be in check.
    static constexpr Bitboard legal_attacker_to_move(Square p, Square king) {
        return legal_defender_to_move(p, king) & ~pawn_attacks(p);
    }

    void solve() {
        init_promotions();
        for (bool changed = true; changed;) {
            changed = false;
            for (Square p = A2; p <= H7; ++p)
                for (Square king = 0; king < 64; ++king) {
                    changed |= update(defender_to_move[p][king], defender_step(p, king));
                    changed |= update(attacker_to_move[p][king], attacker_step(p, king));
                }
        }
    }

    // The result in the shipped layout: byte 384 * king + 6 * defender + rank - 1, bit = file.
    void write_table(const Bitboard (&wins)[64][64], uint8_t* table) const {
        for (int i = 0; i < KPK_TABLE_SIZE; ++i)
            table[i] = 0;
        for (Square p = A2; p <= H7; ++p)
            for (Square king = 0; king < 64; ++king)
                for (Bitboard b = wins[p][king]; b;) {
                    const Square defender = pop_lsb(b);
                    table[kpk_index(king, defender, p)] |= uint8_t(1u << file_of(p));
                }
    }

  private:
    static bool update(Bitboard& slot, Bitboard value) {
        if (slot == value) return false;
        slot = value;
        return true;
    }

    // A new queen or rook on q wins unless the defender takes it or is stalemated.
    static bool promotion_wins(Square king, Square defender, Square q, bool queen) {
        const Bitboard occupied = bit(king); // the defending king does not shield its own escape
        Bitboard attacks = walk_rook_attacks(q, occupied);
        if (queen) attacks |= walk_bishop_attacks(q, occupied);
        const Bitboard guarded = king_zone(king);
        if ((king_zone(defender) & bit(q)) && !(guarded & bit(q))) return false;
        const Bitboard escapes = king_zone(defender) & ~guarded & ~attacks & ~bit(q);
        return escapes || (attacks & bit(defender)); // moves left, or mate
    }

    void init_promotions() {
        for (Square king = 0; king < 64; ++king)
            for (int f = 0; f < 8; ++f) {
                const Square q = square_at(f, 7);
                Bitboard wins = 0;
                for (Bitboard b = legal_defender_to_move(q, king); b;) {
                    const Square defender = pop_lsb(b);
                    if (promotion_wins(king, defender, q, true) ||
                        promotion_wins(king, defender, q, false))
                        wins |= bit(defender);
                }
                promotion[king][f] = wins;
            }
    }

    // The defender wins nothing if one king move (the pawn capture included)
    // reaches a draw; without a move it is mated (won) or stalemated (drawn).
    Bitboard defender_step(Square p, Square king) const {
        const Bitboard legal = legal_defender_to_move(p, king);
        if (!legal) return 0;
        const Bitboard destinations = ~(king_zone(king) | pawn_attacks(p));
        const Bitboard drawn = destinations & ~attacker_to_move[p][king];
        const Bitboard can_move = neighbours(destinations);
        return legal & ((can_move & ~neighbours(drawn)) | (~can_move & pawn_attacks(p)));
    }

    // The pawn side wins if one king move or pawn push reaches a win.
    Bitboard attacker_step(Square p, Square king) const {
        const Bitboard legal = legal_attacker_to_move(p, king);
        if (!legal) return 0;
        Bitboard wins = 0;
        for (Bitboard b = king_zone(king) & ~bit(p); b;)
            wins |= defender_to_move[p][pop_lsb(b)];
        const Square one = p + 8;
        if (king != one) {
            if (rank_of(p) == 6)
                wins |= promotion[king][file_of(p)];
            else
                wins |= defender_to_move[one][king];
            if (rank_of(p) == 1 && king != one + 8)
                wins |= defender_to_move[one + 8][king] & ~bit(one);
        }
        return legal & wins;
    }
};

} // namespace kpk
