// Test positions for the move picker and the validity test: a FEN placed on
// the global position with its attack sets computed, moves from coordinate
// text, and the colour-mirrored twin of a position and a move.
#pragma once

#include <cctype>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/position.h"
#include "eval/attack_sets.h"

namespace picker_board {

inline PieceCode piece_of(char c, Square s) {
    const bool dark = (DARK_SQUARES & bit(s)) != 0;
    const PieceCode colour = std::islower(c) ? BLACK_BIT : 0;
    switch (std::toupper(c)) {
    case 'P':
        return W_PAWN | colour;
    case 'N':
        return W_KNIGHT | colour;
    case 'B':
        return (dark ? W_DARK_BISHOP : W_LIGHT_BISHOP) | colour;
    case 'R':
        return W_ROOK | colour;
    case 'Q':
        return W_QUEEN | colour;
    case 'K':
        return W_KING | colour;
    default:
        return EMPTY;
    }
}

inline Square square_of(const char *text) { return (text[0] - 'a') + 8 * (text[1] - '1'); }

// Placement, side, castling and en passant of a FEN (the counters are not
// read). The first ply record is cleared and becomes current; the attack,
// checker and discoverer sets are computed as the evaluation would.
inline void set_fen(const std::string &fen) {
    std::memset(&position, 0, sizeof position);
    std::memset(ply_stack, 0, sizeof(PlyState) * 4);
    position.ply_state = ply_stack;
    size_t i = 0;
    for (int rank = 7, file = 0; i < fen.size() && fen[i] != ' '; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --rank, file = 0;
        } else if (std::isdigit(c)) {
            file += c - '0';
        } else {
            const Square s = square_at(file++, rank);
            const PieceCode p = piece_of(c, s);
            position.piece_on[s] = p;
            position.bitboards[p] |= bit(s);
            position.bitboards[p & BLACK_BIT] |= bit(s);
            position.occupied |= bit(s);
            if (p == W_KING) position.white_king_square = uint8_t(s);
            if (p == B_KING) position.black_king_square = uint8_t(s);
        }
    }
    rebuild_rotated_occupancy();
    const char side = ++i < fen.size() ? fen[i] : 'w';
    position.white_to_move = side == 'w';
    PlyState &st = current();
    for (i += 2; i < fen.size() && fen[i] != ' '; ++i) {
        const char *rights = "KQkq";
        if (const char *r = std::strchr(rights, fen[i]); r)
            st.castling |= uint8_t(1 << (r - rights));
    }
    if (++i + 1 < fen.size() && fen[i] != '-') st.ep_square = uint8_t(square_of(&fen[i]));
    compute_attacks();
}

// "e2e4", "e7e8q" (promotions), with an explicit kind for castling and en
// passant: mv("e1g1", MOVE_CASTLE).
inline Move mv(const char *text, Move kind = 0) {
    Move m = make_move_code(square_of(text), square_of(text + 2), kind);
    if (std::strlen(text) == 5) {
        const char *promo = "nbrq";
        m |= Move((4 + (std::strchr(promo, text[4]) - promo)) << 12);
    }
    return m;
}

// The same position with the colours exchanged and the board turned over.
inline std::string mirrored_fen(const std::string &fen) {
    std::string placement = fen.substr(0, fen.find(' ')), rest = fen.substr(fen.find(' ') + 1);
    std::string ranks[8], out;
    int r = 0;
    for (char c : placement) {
        if (c == '/')
            ++r;
        else
            ranks[r] +=
                char(std::isalpha(c) ? (std::isupper(c) ? std::tolower(c) : std::toupper(c)) : c);
    }
    for (int k = 7; k >= 0; --k)
        out += ranks[k] + (k ? "/" : "");
    out += rest[0] == 'w' ? " b " : " w ";
    std::string castling = rest.substr(2, rest.find(' ', 2) - 2), swapped;
    for (const char *c = "KQkq"; *c; ++c) {
        const char want = char(std::isupper(*c) ? std::tolower(*c) : std::toupper(*c));
        if (castling.find(want) != std::string::npos) swapped += *c;
    }
    out += swapped.empty() ? "-" : swapped;
    std::string ep = rest.substr(rest.find(' ', 2) + 1);
    if (ep[0] != '-') ep[1] = char('1' + '8' - ep[1]);
    return out + " " + ep;
}

inline Move mirrored_move(Move m) {
    return Move(move_kind(m) | make_move_code(move_from(m) ^ 56, move_to(m) ^ 56));
}

} // namespace picker_board
