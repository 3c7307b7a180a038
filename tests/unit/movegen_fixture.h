// Test set-up for the move generators: a board from FEN text with its attack
// sets computed, and readable move lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/position.h"
#include "eval/attack_sets.h"

namespace movegen_fixture {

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

inline Square square(const char *text) { return square_at(text[0] - 'a', text[1] - '1'); }

// Places the FEN's pieces, side, castling rights and en passant square (as
// given) on the global position, then computes the attack sets.
inline void set_fen(const std::string &fen) {
    char placement[100] = "", side[4] = "w", castling[8] = "-", ep[4] = "-";
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s", placement, side, castling, ep);
    std::memset(&position, 0, sizeof position);
    std::memset(ply_stack, 0, sizeof(PlyState) * CLEARED_PLY_RECORDS);
    position.ply_state = ply_stack;
    int file = 0, rank = 7;
    for (const char *c = placement; *c; ++c) {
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
    PlyState &st = current();
    for (const char *c = castling; *c; ++c)
        st.castling |= *c == 'K' ? 1 : *c == 'Q' ? 2 : *c == 'k' ? 4 : *c == 'q' ? 8 : 0;
    st.ep_square = ep[0] == '-' ? 0 : uint8_t(square(ep));
    key_history_top = 0;
    compute_attacks();
}

// The colour-mirrored position: ranks reversed, colours and side to move
// swapped, castling letters and the en passant square mirrored.
inline std::string mirror_fen(const std::string &fen) {
    char placement[100] = "", side[4] = "w", castling[8] = "-", ep[4] = "-";
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s", placement, side, castling, ep);
    std::string ranks[8], text = placement;
    int r = 0;
    for (char c : text) {
        if (c == '/')
            ++r;
        else if (r < 8)
            ranks[r] += char(c >= 'a' ? c - 32 : c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    std::string out;
    for (int i = 7; i >= 0; --i)
        out += ranks[i] + (i ? "/" : "");
    std::string rights;
    for (const char *c = castling; *c; ++c)
        rights += *c == '-' ? '-' : char(*c >= 'a' ? *c - 32 : *c + 32);
    std::string passant = ep;
    if (passant != "-") passant[1] = char('1' + '8' - passant[1]);
    return out + (side[0] == 'w' ? " b " : " w ") + rights + " " + passant;
}

inline Move mirror_move(Move m) {
    return Move((m & ~0xfffu) | ((move_from(m) ^ 56) << 6) | (move_to(m) ^ 56));
}

// "e7e8q" and the like: the move the text names, kind from the promotion
// letter or given (castling, en passant).
inline Move move(const char *text, Move kind = 0) {
    if (std::strlen(text) > 4) {
        switch (text[4]) {
        case 'n':
            kind = MOVE_PROMO_KNIGHT;
            break;
        case 'b':
            kind = MOVE_PROMO_BISHOP;
            break;
        case 'r':
            kind = MOVE_PROMO_ROOK;
            break;
        case 'q':
            kind = MOVE_PROMO_QUEEN;
            break;
        }
    }
    return make_move_code(square(text), square(text + 2), kind);
}

inline std::string text(uint32_t entry) {
    char buf[16];
    const Square from = move_from(entry), to = move_to(entry);
    std::snprintf(buf, sizeof buf, "%c%c%c%c", 'a' + file_of(from), '1' + rank_of(from),
                  'a' + file_of(to), '1' + rank_of(to));
    std::string t = buf;
    if (is_promotion(entry)) t += "nbrq"[(entry >> 12) & 3];
    return t;
}

// Entries up to the terminating 0, which must be where the generator said.
template <typename Generate> std::vector<ScoredMove> entries(Generate generate) {
    static ScoredMove list[1024];
    std::memset(list, 0xff, sizeof list);
    const ScoredMove *end = generate(list);
    EXPECT_EQ(*end, 0u) << "list not terminated";
    return std::vector<ScoredMove>(list, const_cast<ScoredMove *>(end));
}

// An expected entry: the move text and the whole score part (bits 15..31).
struct Entry {
    const char *move;
    uint32_t score;
    Move kind = 0;
};

inline void expect_entries(const std::vector<ScoredMove> &got, const std::vector<Entry> &want) {
    std::string got_text, want_text;
    for (ScoredMove e : got)
        got_text += text(e) + " ";
    for (const Entry &w : want)
        want_text += std::string(w.move) + " ";
    ASSERT_EQ(got.size(), want.size()) << "got " << got_text << "\nwant " << want_text;
    for (size_t i = 0; i < got.size(); ++i) {
        const ScoredMove expected = move(want[i].move, want[i].kind) | want[i].score;
        EXPECT_EQ(got[i], expected)
            << "entry " << i << ": got " << text(got[i]) << std::hex << " 0x" << got[i] << ", want "
            << want[i].move << " 0x" << expected;
    }
}

} // namespace movegen_fixture
