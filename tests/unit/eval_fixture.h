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
#include "eval/attack_sets.h"

namespace eval_fixture {

inline PieceCode piece_from_letter(char c, Square s) {
    const bool dark = (DARK_SQUARES & bit(s)) != 0;
    switch (c) {
    case 'P':
        return W_PAWN;
    case 'N':
        return W_KNIGHT;
    case 'K':
        return W_KING;
    case 'B':
        return dark ? W_DARK_BISHOP : W_LIGHT_BISHOP;
    case 'R':
        return W_ROOK;
    case 'Q':
        return W_QUEEN;
    case 'p':
        return B_PAWN;
    case 'n':
        return B_KNIGHT;
    case 'k':
        return B_KING;
    case 'b':
        return dark ? B_DARK_BISHOP : B_LIGHT_BISHOP;
    case 'r':
        return B_ROOK;
    case 'q':
        return B_QUEEN;
    default:
        return EMPTY;
    }
}

inline Square parse_square(const char* text) { return square_at(text[0] - 'a', text[1] - '1'); }

inline Move move_code(const char* text, Move kind = 0) {
    return make_move_code(parse_square(text), parse_square(text + 2), kind);
}

// More pieces of one kind than the material table holds.
inline bool beyond_table() {
    for (PieceCode colour : {PieceCode(0), BLACK_BIT}) {
        for (PieceCode p : {W_QUEEN, W_LIGHT_BISHOP, W_DARK_BISHOP})
            if (popcount(position.bitboards[p | colour]) > 1) return true;
        for (PieceCode p : {W_ROOK, W_KNIGHT})
            if (popcount(position.bitboards[p | colour]) > 2) return true;
    }
    return false;
}

// Sets the global position and the first stack record from a FEN (placement,
// side, castling, en passant square as given, half-move clock); the rest of
// the cleared records are zero, as after the real set-up.
inline void set_position(const std::string& fen) {
    char placement[100] = "", side[4] = "w", castling[8] = "-", ep[4] = "-";
    int halfmove = 0;
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s %d", placement, side, castling, ep, &halfmove);
    std::memset(&position, 0, sizeof position);
    std::memset(ply_stack, 0, sizeof(PlyState) * CLEARED_PLY_RECORDS);
    position.ply_state = ply_stack;
    int file = 0, rank = 7;
    for (const char* c = placement; *c; ++c) {
        if (*c == '/') {
            file = 0;
            --rank;
        } else if (*c >= '1' && *c <= '8') {
            file += *c - '0';
        } else if (file < 8 && rank >= 0) {
            const Square s = square_at(file++, rank);
            const PieceCode p = piece_from_letter(*c, s);
            position.piece_on[s] = p;
            position.bitboards[p] |= bit(s);
            position.bitboards[p & BLACK_BIT] |= bit(s);
            if (p == W_KING) position.white_king_square = uint8_t(s);
            if (p == B_KING) position.black_king_square = uint8_t(s);
        }
    }
    position.occupied = position.bitboards[WHITE_OCCUPANCY] | position.bitboards[BLACK_OCCUPANCY];
    rebuild_rotated_occupancy();
    position.white_to_move = side[0] == 'w';

    PlyState& st = current();
    for (const char* c = castling; *c; ++c)
        st.castling |= *c == 'K' ? 1 : *c == 'Q' ? 2 : *c == 'k' ? 4 : *c == 'q' ? 8 : 0;
    st.ep_square = ep[0] == '-' ? 0 : uint8_t(parse_square(ep));
    st.reversible = uint8_t(halfmove);
    st.hash_key = castle_keys[st.castling] ^ (position.white_to_move ? side_key : 0);
    st.pawn_key = castle_keys[st.castling] ^ PAWN_KEY_OFFSET;
    if (st.ep_square) st.hash_key ^= ep_keys[st.ep_square & 7];
    for (Square s = 0; s < 64; ++s) {
        const PieceCode p = position.piece_on[s];
        if (p == EMPTY) continue;
        st.hash_key ^= piece_keys[p][s];
        if ((p & 7) == W_PAWN || (p & 7) == W_KING) st.pawn_key ^= piece_keys[p][s];
        st.material_index += material_increment[p];
        st.pst_score += piece_square[p][s];
    }
    if (beyond_table()) st.material_index |= MATERIAL_OUTSIDE_TABLE;
    key_history_top = 0;
    key_history[0] = st.hash_key;
}

// The colour-mirrored twin: board flipped top to bottom, colours, side to
// move, castling rights and en passant square exchanged.
inline std::string mirror_fen(const std::string& fen) {
    char placement[100] = "", side[4] = "w", castling[8] = "-", ep[4] = "-";
    int halfmove = 0, fullmove = 1;
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s %d %d", placement, side, castling, ep, &halfmove,
                &fullmove);
    auto swap_case = [](char c) {
        return c >= 'a' && c <= 'z' ? char(c - 32) : c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    };
    std::string ranks[8], text = placement;
    int r = 0;
    for (char c : text) {
        if (c == '/')
            ++r;
        else if (r < 8)
            ranks[r] += swap_case(c);
    }
    std::string out;
    for (int i = 7; i >= 0; --i) {
        out += ranks[i];
        if (i) out += '/';
    }
    std::string rights;
    for (const char* c = castling; *c; ++c)
        if (*c != '-') rights += swap_case(*c);
    if (rights.empty()) rights.push_back('-');
    std::string passant = ep;
    if (passant != "-") passant[1] = char('1' + '8' - passant[1]);
    out += side[0] == 'w' ? " b " : " w ";
    out += rights;
    out += ' ';
    out += passant;
    out += ' ';
    out += std::to_string(halfmove);
    out += ' ';
    out += std::to_string(fullmove);
    return out;
}

// The same FEN with the other side to move (en passant dropped).
inline std::string other_side_to_move(const std::string& fen) {
    char placement[100] = "", side[4] = "w", castling[8] = "-", ep[4] = "-";
    int halfmove = 0;
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s %d", placement, side, castling, ep, &halfmove);
    std::string out = placement;
    out += side[0] == 'w' ? " b " : " w ";
    out += castling;
    out += " - ";
    out += std::to_string(halfmove);
    out += " 1";
    return out;
}

inline Bitboard flip(Bitboard b) { return __builtin_bswap64(b); }

struct AttackSets {
    Bitboard white_attacks, black_attacks, white_king_checkers, black_king_checkers,
        white_discoverers, black_discoverers;

    static AttackSets of(const PlyState& st) {
        return {st.white_attacks,       st.black_attacks,     st.white_king_checkers,
                st.black_king_checkers, st.white_discoverers, st.black_discoverers};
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
            p.white[s] = (st.white_discoverers & bit(s)) ? pinner_square[s] : 255;
            p.black[s] = (st.black_discoverers & bit(s)) ? black_pinner_square[s] : 255;
        }
        return p;
    }
    bool operator==(const Pinners& o) const {
        return std::memcmp(white, o.white, 64) == 0 && std::memcmp(black, o.black, 64) == 0;
    }
};

} // namespace eval_fixture
