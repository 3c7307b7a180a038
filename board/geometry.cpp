#include "board/geometry.h"

#include "board/attacks.h"
#include "board/keys.h"
#include "board/rays.h"

Bitboard square_bit[64];
Bitboard square_clear[64];
Bitboard knight_attacks[64];
Bitboard king_attacks[64];
Bitboard pawn_attacks[2][64];
Bitboard bishop_lines[64];
Bitboard rook_lines[64];
Bitboard queen_lines[64];
Bitboard not_bishop_lines[64];
Bitboard not_rook_lines[64];
Bitboard file_mask[8];
Bitboard rank_mask[8];
Bitboard step_up_left[64];
Bitboard step_up_right[64];
Bitboard step_down_left[64];
Bitboard step_down_right[64];
Bitboard interpose[64][64];
Bitboard evade[64][64];
uint8_t line_type[64][64];

namespace {

// The square one step away, if the step neither leaves the board nor wraps.
Bitboard step_bit(Square s, int step) { return step_on_board(s, step) ? square_bit[s + step] : 0; }

// Knight jumps are two king steps; the first must stay on the board too.
Bitboard knight_jumps(Square s) {
    constexpr int legs[8][2] = {{8, 7}, {8, 9},  {-8, -7}, {-8, -9},
                                {1, 9}, {1, -7}, {-1, 7},  {-1, -9}};
    Bitboard jumps = 0;
    for (const auto& leg : legs)
        if (step_on_board(s, leg[0]) && step_on_board(s + leg[0], leg[1]))
            jumps |= square_bit[s + leg[0] + leg[1]];
    return jumps;
}

void init_squares() {
    for (Square s = 0; s < 64; ++s) {
        square_bit[s] = Bitboard(1) << s;
        square_clear[s] = ~square_bit[s];
    }
    for (int i = 0; i < 8; ++i) {
        file_mask[i] = 0x0101010101010101ULL << i;
        rank_mask[i] = 0xffULL << (8 * i);
    }
}

void init_steps() {
    constexpr int king_steps[8] = {-9, -8, -7, -1, 1, 7, 8, 9};
    for (Square s = 0; s < 64; ++s) {
        king_attacks[s] = 0;
        for (int step : king_steps)
            king_attacks[s] |= step_bit(s, step);
        knight_attacks[s] = knight_jumps(s);
        step_up_left[s] = step_bit(s, 7);
        step_up_right[s] = step_bit(s, 9);
        step_down_left[s] = step_bit(s, -9);
        step_down_right[s] = step_bit(s, -7);
        pawn_attacks[White][s] = step_up_left[s] | step_up_right[s];
        pawn_attacks[Black][s] = step_down_left[s] | step_down_right[s];
    }
}

void init_lines() {
    for (Square s = 0; s < 64; ++s) {
        bishop_lines[s] = walk_bishop_attacks(s, 0);
        rook_lines[s] = walk_rook_attacks(s, 0);
        queen_lines[s] = bishop_lines[s] | rook_lines[s];
        not_bishop_lines[s] = ~bishop_lines[s];
        not_rook_lines[s] = ~rook_lines[s];
    }
}

// A square shares no line with itself.
uint8_t shared_line(Square a, Square b) {
    const int fa = file_of(a), ra = rank_of(a), fb = file_of(b), rb = rank_of(b);
    if (a == b) return LINE_NONE;
    if (ra == rb) return LINE_RANK;
    if (fa == fb) return LINE_FILE;
    if (fa - ra == fb - rb) return LINE_A1H8_DIAGONAL;
    if (fa + ra == fb + rb) return LINE_H1A8_DIAGONAL;
    return LINE_NONE;
}

void init_line_types() {
    for (Square a = 0; a < 64; ++a)
        for (Square b = 0; b < 64; ++b)
            line_type[a][b] = shared_line(a, b);
}

constexpr int sign(int x) { return (x > 0) - (x < 0); }

// The step that leads from one square of a line towards another.
int step_towards(Square from, Square to) {
    return 8 * sign(rank_of(to) - rank_of(from)) + sign(file_of(to) - file_of(from));
}

void init_check_tables() {
    for (Square king = 0; king < 64; ++king)
        for (Square checker = 0; checker < 64; ++checker) {
            Bitboard block = square_bit[checker];
            Bitboard escape = king_attacks[king];
            if (line_type[king][checker] != LINE_NONE) {
                const int step = step_towards(checker, king);
                for (Square s = checker + step; s != king; s += step)
                    block |= square_bit[s];
                // The king cannot step along the checking line, away or towards.
                escape &= ~(step_bit(king, step) | step_bit(king, -step));
            }
            // An adjacent checker can be taken by the king.
            escape |= king_attacks[king] & square_bit[checker];
            interpose[king][checker] = block;
            evade[king][checker] = escape;
        }
}

} // namespace

void init_geometry() {
    init_squares();
    init_steps();
    init_lines();
    init_line_types();
    init_check_tables();
    init_keys();
    // Cheap enough to build in both variants; only the 32-bit one reads them in play.
    init_rotated_tables();
}
