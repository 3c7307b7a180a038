// Test-only board set-up: places the pieces of a FEN on the global position
// and computes everything make keeps incrementally (bitboards, rotated
// occupancies, keys, material index, piece-square sum) from scratch, so that
// tests can compare make's incremental values against it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/keys.h"
#include "board/position.h"
#include "uci/setup_position.h"

namespace board_fixture {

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

// The placement field of a FEN as a piece array (rank 8 first).
inline void parse_placement(const std::string& text, PieceCode (&board)[64]) {
    std::memset(board, 0, sizeof board);
    int file = 0, rank = 7;
    for (char c : text) {
        if (c == '/') {
            file = 0;
            --rank;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (file < 8 && rank >= 0) {
            board[square_at(file, rank)] = piece_from_letter(c, square_at(file, rank));
            ++file;
        }
    }
}

inline Square parse_square(const char* text) { return square_at(text[0] - 'a', text[1] - '1'); }

// "e2e4" and the like; the kind is given separately.
inline Move move_code(const char* text, Move kind = 0) {
    return make_move_code(parse_square(text), parse_square(text + 2), kind);
}

// Bitboards, occupancies and king squares from the piece array.
inline void rebuild_bitboards() {
    std::memset(position().bitboards, 0, sizeof position().bitboards);
    for (Square s = 0; s < 64; ++s) {
        const PieceCode p = position().piece_on[s];
        if (p == EMPTY) continue;
        position().bitboards[p] |= bit(s);
        position().bitboards[p & BLACK_BIT] |= bit(s);
        if (p == W_KING) position().king_square[White] = uint8_t(s);
        if (p == B_KING) position().king_square[Black] = uint8_t(s);
    }
    position().occupied =
        position().bitboards[WHITE_OCCUPANCY] | position().bitboards[BLACK_OCCUPANCY];
    rebuild_rotated_occupancy();
}

inline bool is_pawn(PieceCode p) { return p == W_PAWN || p == B_PAWN; }

// The keys and sums of the current board, side to move and the current
// record's castling rights and en passant square.
inline uint64_t scratch_hash_key() {
    const PlyState& st = current();
    uint64_t key = castle_keys[st.castling];
    for (Square s = 0; s < 64; ++s)
        if (position().piece_on[s] != EMPTY) key ^= piece_keys[position().piece_on[s]][s];
    if (st.ep_square != 0) key ^= ep_keys[st.ep_square & 7];
    if (position().white_to_move) key ^= side_key;
    return key;
}

inline uint64_t scratch_pawn_key() {
    uint64_t key = castle_keys[current().castling] ^ PAWN_KEY_OFFSET;
    for (Square s = 0; s < 64; ++s)
        if (is_pawn(position().piece_on[s])) key ^= piece_keys[position().piece_on[s]][s];
    key ^= piece_keys[W_KING][position().king_square[White]];
    key ^= piece_keys[B_KING][position().king_square[Black]];
    return key;
}

// The index as the position command builds it: the sum of the increments,
// marked when the counts do not fit the material table.
inline uint32_t scratch_material_index() {
    uint32_t index = 0;
    for (PieceCode p : position().piece_on)
        index += material_increment[p];
    if (material_outside_table()) index |= MATERIAL_OUTSIDE_TABLE;
    return index;
}

inline PackedScore scratch_pst_score() {
    PackedScore sum = 0;
    for (Square s = 0; s < 64; ++s)
        if (position().piece_on[s] != EMPTY) sum += piece_square[position().piece_on[s]][s];
    return sum;
}

// Sets the global position from a piece array and the record's fields; clears
// the stack records the real set-up clears and starts the key history.
inline void set_board(const PieceCode (&board)[64], bool white_to_move, uint8_t castling = 0,
                      uint8_t ep_square = 0, uint8_t reversible = 0) {
    std::memset(&position(), 0, sizeof position());
    std::memset(ply_stack(), 0, sizeof(PlyState) * CLEARED_PLY_RECORDS);
    position().ply_state = ply_stack();
    std::memcpy(position().piece_on, board, sizeof position().piece_on);
    rebuild_bitboards();
    position().white_to_move = white_to_move;
    PlyState& st = current();
    st.castling = castling;
    st.ep_square = ep_square;
    st.reversible = reversible;
    st.hash_key = scratch_hash_key();
    st.pawn_key = scratch_pawn_key();
    st.material_index = scratch_material_index();
    st.pst_score = scratch_pst_score();
    key_history_top() = 0;
    key_history()[0] = st.hash_key;
}

// The fields of a FEN; missing ones keep these defaults.
struct FenFields {
    char placement[100] = "", side[4] = "w", castling[8] = "-", ep[4] = "-";
    int halfmove = 0, fullmove = 1;
};

inline FenFields split_fen(const std::string& fen) {
    FenFields f;
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s %d %d", f.placement, f.side, f.castling, f.ep,
                &f.halfmove, &f.fullmove);
    return f;
}

inline char swap_case(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The placement field turned upside down with the colours exchanged.
inline std::string mirrored_placement(const std::string& placement) {
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/')
            ++r;
        else if (r < 8)
            ranks[r] += swap_case(c);
    }
    std::string out;
    for (int i = 7; i >= 0; --i)
        out += ranks[i] + (i ? "/" : "");
    return out;
}

// Castling letters with the colours exchanged ("-" stays).
inline std::string mirrored_castling(const std::string& castling) {
    std::string rights;
    for (char c : castling)
        rights += swap_case(c);
    return rights;
}

// The en passant square seen from the other side ("-" stays).
inline std::string mirrored_ep(std::string ep) {
    if (ep != "-" && ep.size() > 1) ep[1] = char('1' + '8' - ep[1]);
    return ep;
}

// The same from a FEN: placement, side, castling letters, en passant square
// (taken as given) and half-move clock.
inline void set_position(const std::string& fen) {
    const FenFields f = split_fen(fen);
    PieceCode board[64];
    parse_placement(f.placement, board);
    uint8_t rights = 0;
    for (const char* c = f.castling; *c; ++c) {
        if (*c == 'K') rights |= 1;
        if (*c == 'Q') rights |= 2;
        if (*c == 'k') rights |= 4;
        if (*c == 'q') rights |= 8;
    }
    set_board(board, f.side[0] == 'w', rights, f.ep[0] == '-' ? 0 : uint8_t(parse_square(f.ep)),
              uint8_t(f.halfmove));
}

// The placement field of the current board, for readable comparisons.
inline std::string placement_text() {
    static const char letters[] = ".PNKBBRQ.pnkbbrq";
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int gap = 0;
        for (int file = 0; file < 8; ++file) {
            const PieceCode p = position().piece_on[square_at(file, rank)];
            if (p == EMPTY) {
                ++gap;
                continue;
            }
            if (gap) text += char('0' + gap);
            gap = 0;
            text += letters[p];
        }
        if (gap) text += char('0' + gap);
        if (rank) text += '/';
    }
    return text;
}

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Everything unmake must bring back.
struct BoardSnapshot {
    PieceCode piece_on[64];
    Bitboard bitboards[16];
    Bitboard occupied, occupied_files, occupied_h1a8, occupied_a1h8;
    uint8_t white_to_move, white_king_square, black_king_square;
    PlyState* ply_state;
    PlyState record;
    int key_history_top;

    static BoardSnapshot take() {
        BoardSnapshot b;
        std::memcpy(b.piece_on, position().piece_on, sizeof b.piece_on);
        std::memcpy(b.bitboards, position().bitboards, sizeof b.bitboards);
        b.occupied = position().occupied;
        b.occupied_files = position().occupied_files;
        b.occupied_h1a8 = position().occupied_h1a8;
        b.occupied_a1h8 = position().occupied_a1h8;
        b.white_to_move = position().white_to_move;
        b.white_king_square = position().king_square[White];
        b.black_king_square = position().king_square[Black];
        b.ply_state = position().ply_state;
        std::memcpy(&b.record, position().ply_state, sizeof b.record);
        b.key_history_top = ::key_history_top();
        return b;
    }
};

inline void expect_same_board(const BoardSnapshot& before) {
    const BoardSnapshot now = BoardSnapshot::take();
    EXPECT_EQ(0, std::memcmp(before.piece_on, now.piece_on, sizeof now.piece_on));
    EXPECT_EQ(0, std::memcmp(before.bitboards, now.bitboards, sizeof now.bitboards));
    EXPECT_EQ(before.occupied, now.occupied);
    EXPECT_EQ(before.occupied_files, now.occupied_files);
    EXPECT_EQ(before.occupied_h1a8, now.occupied_h1a8);
    EXPECT_EQ(before.occupied_a1h8, now.occupied_a1h8);
    EXPECT_EQ(before.white_to_move, now.white_to_move);
    EXPECT_EQ(before.white_king_square, now.white_king_square);
    EXPECT_EQ(before.black_king_square, now.black_king_square);
    EXPECT_EQ(before.ply_state, now.ply_state);
    EXPECT_EQ(0, std::memcmp(&before.record, &now.record, sizeof now.record))
        << "the current ply record changed";
    EXPECT_EQ(before.key_history_top, now.key_history_top);
}

// The bitboards, occupancies (rotated ones too) and king squares agree with
// the piece array, and the incremental keys and sums with the from-scratch ones.
inline void expect_consistent_with_scratch() {
    Position incremental;
    std::memcpy(&incremental, &position(), sizeof incremental);
    rebuild_bitboards();
    EXPECT_EQ(0,
              std::memcmp(incremental.bitboards, position().bitboards, sizeof position().bitboards))
        << "bitboards disagree with the piece array";
    EXPECT_EQ(incremental.occupied, position().occupied);
    if constexpr (is_32bit_build) {
        EXPECT_EQ(incremental.occupied_files, position().occupied_files);
        EXPECT_EQ(incremental.occupied_h1a8, position().occupied_h1a8);
        EXPECT_EQ(incremental.occupied_a1h8, position().occupied_a1h8);
    }
    EXPECT_EQ(incremental.king_square[White], position().king_square[White]);
    EXPECT_EQ(incremental.king_square[Black], position().king_square[Black]);
    std::memcpy(&position(), &incremental, sizeof position());
    const PlyState& st = current();
    EXPECT_EQ(st.hash_key, scratch_hash_key());
    EXPECT_EQ(st.pawn_key, scratch_pawn_key());
    EXPECT_EQ(st.material_index & ~MATERIAL_OUTSIDE_TABLE,
              scratch_material_index() & ~MATERIAL_OUTSIDE_TABLE);
    EXPECT_EQ(st.pst_score, scratch_pst_score());
}

// Distinct piece-square values for every code and square (the empty codes
// included, so that a stray use of them shows), installed for the length of
// a test and then replaced by the real table.
class DistinctPieceSquare {
  public:
    DistinctPieceSquare() {
        std::memcpy(saved_, piece_square, sizeof saved_);
        for (int p = 0; p < 16; ++p)
            for (int s = 0; s < 64; ++s)
                piece_square[p][s] =
                    pack((p * 64 + s) * 37 % 211 - 105, (p * 29 + s * 13) % 157 - 78);
    }
    ~DistinctPieceSquare() { std::memcpy(piece_square, saved_, sizeof saved_); }
    DistinctPieceSquare(const DistinctPieceSquare&) = delete;
    DistinctPieceSquare& operator=(const DistinctPieceSquare&) = delete;

  private:
    PackedScore saved_[16][64];
};

} // namespace board_fixture
