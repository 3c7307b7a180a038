// Test set-up for the move generators: a board from FEN text with its attack
// sets computed, and readable move lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/bitops.h"
#include "board/position.h"
#include "board_fixture.h"
#include "eval/attack_sets.h"

namespace movegen_fixture {

inline Square square(const char* text) { return board_fixture::parse_square(text); }

// Sets the position from FEN text (en passant square as given) and computes
// its attack sets, as every node does before it generates moves.
inline void set_fen(const std::string& fen) {
    board_fixture::set_position(fen);
    compute_attacks();
}

// The colour-mirrored position: ranks reversed, colours and side to move
// swapped, castling letters and the en passant square mirrored.
inline std::string mirror_fen(const std::string& fen) {
    const board_fixture::FenFields f = board_fixture::split_fen(fen);
    return board_fixture::mirrored_placement(f.placement) + (f.side[0] == 'w' ? " b " : " w ") +
           board_fixture::mirrored_castling(f.castling) + " " + board_fixture::mirrored_ep(f.ep);
}

inline Move mirror_move(Move m) {
    return Move((m & ~0xfffu) | ((move_from(m) ^ 56) << 6) | (move_to(m) ^ 56));
}

// "e7e8q" and the like: the move the text names, kind from the promotion
// letter or given (castling, en passant).
inline Move move(const char* text, Move kind = 0) {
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
template <typename Generate>
std::vector<ScoredMove> entries(Generate generate) {
    static ScoredMove list[1024];
    std::memset(list, 0xff, sizeof list);
    const ScoredMove* end = generate(list);
    EXPECT_EQ(*end, 0u) << "list not terminated";
    return std::vector<ScoredMove>(list, const_cast<ScoredMove*>(end));
}

// An expected entry: the move text and the whole score part (bits 15..31).
struct Entry {
    const char* move;
    uint32_t score;
    Move kind = 0;
};

inline void expect_entries(const std::vector<ScoredMove>& got, const std::vector<Entry>& want) {
    std::string got_text, want_text;
    for (ScoredMove e : got)
        got_text += text(e) + " ";
    for (const Entry& w : want)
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
