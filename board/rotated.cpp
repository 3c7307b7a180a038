// Rotated occupancy sets: each line kind gets a copy of the occupancy in which
// the squares of every line of that kind sit next to each other, so that one
// shift and a 6-bit mask read the inner squares of a slider's line.
#include "board/attacks.h"
#include "board/bitops.h"
#include "board/geometry.h"
#include "board/rays.h"

uint8_t rotated_files_bit[64];
uint8_t rotated_h1a8_bit[64];
uint8_t rotated_a1h8_bit[64];
uint8_t rank_shift[64];
uint8_t file_shift[64];
uint8_t h1a8_shift[64];
uint8_t a1h8_shift[64];
Bitboard rank_attack_table[64][64];
Bitboard file_attack_table[64][64];
Bitboard h1a8_attack_table[64][64];
Bitboard a1h8_attack_table[64][64];

namespace {

// First bit of each packed diagonal, the diagonals holding 1, 2, ... 8, ... 1 squares.
constexpr uint8_t DIAGONAL_START[15] = {0, 1, 3, 6, 10, 15, 21, 28, 36, 43, 49, 54, 58, 61, 63};

// h1-a8 diagonals (file + rank constant) from a1 to h8, each by ascending file.
uint8_t h1a8_diagonal(Square s) { return uint8_t(file_of(s) + rank_of(s)); }
uint8_t h1a8_place(Square s) {
    const int d = h1a8_diagonal(s);
    return uint8_t(DIAGONAL_START[d] + file_of(s) - (d < 8 ? 0 : d - 7));
}
// a1-h8 diagonals (file - rank constant) from h1 to a8, each by ascending rank.
uint8_t a1h8_diagonal(Square s) { return uint8_t(7 - (file_of(s) - rank_of(s))); }
uint8_t a1h8_place(Square s) {
    const int d = a1h8_diagonal(s);
    return uint8_t(DIAGONAL_START[d] + rank_of(s) - (d < 8 ? 0 : d - 7));
}

Bitboard rotate(Bitboard occupancy, const uint8_t (&place)[64]) {
    Bitboard rotated = 0;
    while (occupancy)
        rotated |= Bitboard(1) << place[pop_lsb(occupancy)];
    return rotated;
}

// One line kind: for every square and every 6-bit window, the attacks along
// the square's own line. Window bits that fall on another line are ignored:
// they become squares off the two rays walked, which never stop a ray.
void fill_table(Bitboard (&table)[64][64], const uint8_t (&place)[64], const uint8_t (&shift)[64],
                int step) {
    Square square_at_bit[64];
    for (Square s = 0; s < 64; ++s)
        square_at_bit[place[s]] = s;
    for (Square s = 0; s < 64; ++s)
        for (int index = 0; index < 64; ++index) {
            Bitboard occupancy = 0;
            for (int j = 0; j < 6; ++j) {
                const int b = shift[s] + j;
                if ((index & (1 << j)) && b < 64) occupancy |= square_bit[square_at_bit[b]];
            }
            table[s][index] = ray_attacks(s, step, occupancy) | ray_attacks(s, -step, occupancy);
        }
}

} // namespace

Bitboard rotate_files(Bitboard occupancy) { return rotate(occupancy, rotated_files_bit); }
Bitboard rotate_h1a8(Bitboard occupancy) { return rotate(occupancy, rotated_h1a8_bit); }
Bitboard rotate_a1h8(Bitboard occupancy) { return rotate(occupancy, rotated_a1h8_bit); }

void rebuild_rotated_occupancy() {
    // The 64-bit variant keeps no rotated sets.
    if constexpr (is_32bit_build) {
        position().occupied_files = rotate_files(position().occupied);
        position().occupied_h1a8 = rotate_h1a8(position().occupied);
        position().occupied_a1h8 = rotate_a1h8(position().occupied);
    }
}

void init_rotated_tables() {
    uint8_t rank_place[64];
    for (Square s = 0; s < 64; ++s) {
        rank_place[s] = uint8_t(s);
        rotated_files_bit[s] = uint8_t(8 * file_of(s) + 7 - rank_of(s));
        rotated_h1a8_bit[s] = h1a8_place(s);
        rotated_a1h8_bit[s] = a1h8_place(s);
        rank_shift[s] = uint8_t(8 * rank_of(s) + 1);
        file_shift[s] = uint8_t(8 * file_of(s) + 1);
        h1a8_shift[s] = uint8_t(DIAGONAL_START[h1a8_diagonal(s)] + 1);
        a1h8_shift[s] = uint8_t(DIAGONAL_START[a1h8_diagonal(s)] + 1);
    }
    fill_table(rank_attack_table, rank_place, rank_shift, 1);
    fill_table(file_attack_table, rotated_files_bit, file_shift, 8);
    fill_table(h1a8_attack_table, rotated_h1a8_bit, h1a8_shift, 7);
    fill_table(a1h8_attack_table, rotated_a1h8_bit, a1h8_shift, 9);
}
