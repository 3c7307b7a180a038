// Sets the global position up from the board and side fields of a FEN, with
// the keys, material and piece-square sum the pawn evaluation reads. Enough for
// pawn-structure and pawn-ending tests.
#pragma once

#include <cctype>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/position.h"

namespace pawn_test {

inline PieceCode piece_of(char c) {
    switch (c) {
    case 'P':
        return W_PAWN;
    case 'N':
        return W_KNIGHT;
    case 'B':
        return W_LIGHT_BISHOP; // fixed to the square colour below
    case 'R':
        return W_ROOK;
    case 'Q':
        return W_QUEEN;
    case 'K':
        return W_KING;
    case 'p':
        return B_PAWN;
    case 'n':
        return B_KNIGHT;
    case 'b':
        return B_LIGHT_BISHOP;
    case 'r':
        return B_ROOK;
    case 'q':
        return B_QUEEN;
    case 'k':
        return B_KING;
    default:
        return EMPTY;
    }
}

// "board side castling", e.g. "4k3/8/8/8/8/8/P7/4K3 w -". Castling letters KQkq.
inline void set_up(const std::string &fen) {
    std::memset(static_cast<void *>(&position), 0, sizeof position);
    std::memset(static_cast<void *>(&ply_stack[0]), 0, sizeof ply_stack[0]);
    position.ply_state = &ply_stack[0];
    PlyState &st = ply_stack[0];

    size_t i = 0;
    for (int rank = 7, file = 0; i < fen.size() && fen[i] != ' '; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --rank, file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const Square s = square_at(file++, rank);
            PieceCode p = piece_of(c);
            if ((p & 7) == W_LIGHT_BISHOP && (DARK_SQUARES >> s & 1)) ++p;
            position.piece_on[s] = p;
            position.bitboards[p] |= Bitboard(1) << s;
            st.pst_score += piece_square[p][s];
            st.material_index += material_increment[p];
            if ((p & 7) == W_PAWN) st.pawn_key ^= piece_keys[p][s];
        }
    }
    position.white_to_move = fen.compare(i, 2, " b") != 0;
    for (const char c : fen.substr(i + 2))
        st.castling |= c == 'K' ? 1 : c == 'Q' ? 2 : c == 'k' ? 4 : c == 'q' ? 8 : 0;

    for (PieceCode p = 1; p < 8; ++p)
        position.bitboards[WHITE_OCCUPANCY] |= position.bitboards[p];
    for (PieceCode p = 9; p < 16; ++p)
        position.bitboards[BLACK_OCCUPANCY] |= position.bitboards[p];
    position.occupied = position.bitboards[WHITE_OCCUPANCY] | position.bitboards[BLACK_OCCUPANCY];
    rebuild_rotated_occupancy();
    position.white_king_square = uint8_t(__builtin_ctzll(position.bitboards[W_KING]));
    position.black_king_square = uint8_t(__builtin_ctzll(position.bitboards[B_KING]));
    st.pawn_key ^= castle_keys[st.castling] ^ PAWN_KEY_OFFSET ^
                   piece_keys[W_KING][position.white_king_square] ^
                   piece_keys[B_KING][position.black_king_square];
}

// The same position with the colours exchanged and the board turned over
// (square s becomes s ^ 56), the other side to move.
inline std::string colour_mirror(const std::string &fen) {
    const size_t space = fen.find(' ');
    std::string board = fen.substr(0, space), ranks[8], out;
    for (int r = 0, start = 0; r < 8; ++r) {
        const size_t end = board.find('/', start);
        ranks[r] = board.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = int(end) + 1;
    }
    auto swap_case = [](char c) {
        return char(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    };
    for (int r = 7; r >= 0; --r) {
        for (char c : ranks[r])
            out += std::isalpha(c) ? swap_case(c) : c;
        if (r) out += '/';
    }
    out += fen.compare(space, 2, " w") == 0 ? " b " : " w ";
    std::string rights;
    for (char c : fen.substr(space + 3))
        rights += std::isalpha(c) ? swap_case(c) : c;
    return out + (rights.empty() ? "-" : rights);
}

} // namespace pawn_test
