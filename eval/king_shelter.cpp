// The pawn shield in front of a king and the enemy pawns storming it.
#include "board/bitops.h"
#include "board/geometry.h"
#include "eval/pawn_spans.h"
#include "eval/pawns.h"

PawnTableRecord pawn_table_records[8];

namespace {

// The three files that shield a king on each file: nearest the corner first.
constexpr int SHIELD_FILES[8][3] = {
    {0, 1, 2}, {0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {5, 4, 3}, {6, 5, 4}, {7, 6, 5}, {7, 6, 5},
};

// By the rank of the shield pawn (0: none). A pawn still at home is best.
constexpr uint8_t SHELTER_A[8] = {30, 0, 5, 15, 20, 25, 25, 25};
constexpr uint8_t SHELTER_B[8] = {55, 0, 15, 40, 50, 55, 55, 55};
constexpr uint8_t SHELTER_C[8] = {30, 0, 10, 20, 25, 30, 30, 30};
// By the rank of the nearest enemy pawn (0: none). One on the third rank hurts most.
constexpr uint8_t STORM_A[8] = {5, 0, 35, 15, 5, 0, 0, 0};
constexpr uint8_t STORM_BC[8] = {10, 0, 50, 20, 10, 0, 0, 0};
// The long diagonal from the king towards the centre, by king file.
constexpr uint8_t DIAGONAL_EDGE[8] = {10, 0, 2, 4, 6, 8, 10, 10}; // a, h
constexpr uint8_t DIAGONAL_KNIGHT[8] = {8, 0, 2, 4, 6, 7, 8, 8};  // b, g
constexpr uint8_t DIAGONAL_BISHOP[8] = {6, 0, 2, 3, 4, 5, 6, 6};  // c, f
constexpr uint8_t DIAGONAL_CENTRE[8] = {4, 0, 1, 2, 3, 4, 4, 4};  // d, e

template <size_t N>
void copy_row(uint8_t (&to)[N], const uint8_t (&from)[N]) {
    for (size_t i = 0; i < N; ++i)
        to[i] = from[i];
}

// Relative rank of Us's rearmost pawn in b, 0 if there is none.
template <Colour Us>
int rearmost_rank(Bitboard b) {
    return b ? Side<Us>::relative_rank(rearmost<Us>(b)) : 0;
}

} // namespace

void init_pawn_table_records() {
    init_pawn_spans();
    const uint8_t* const diagonals[8] = {DIAGONAL_EDGE,   DIAGONAL_KNIGHT, DIAGONAL_BISHOP,
                                         DIAGONAL_CENTRE, DIAGONAL_CENTRE, DIAGONAL_BISHOP,
                                         DIAGONAL_KNIGHT, DIAGONAL_EDGE};
    for (int f = 0; f < 8; ++f) {
        PawnTableRecord& r = pawn_table_records[f];
        r.file_a = 0x0101010101010101ULL << SHIELD_FILES[f][0];
        r.file_b = 0x0101010101010101ULL << SHIELD_FILES[f][1];
        r.file_c = 0x0101010101010101ULL << SHIELD_FILES[f][2];
        copy_row(r.shelter_a, SHELTER_A);
        copy_row(r.shelter_b, SHELTER_B);
        copy_row(r.shelter_c, SHELTER_C);
        copy_row(r.storm_a, STORM_A);
        copy_row(r.storm_b, STORM_BC);
        copy_row(r.storm_c, STORM_BC);
        for (int i = 0; i < 8; ++i)
            r.diagonal[i] = diagonals[f][i];
        r.home_sum = 0;
        r.home_value = 10;
    }
}

template <Colour Us>
int king_shelter(Square k) {
    const PawnTableRecord& rec = pawn_table_records[file_of(k)];
    const Bitboard own = pieces(Side<Us>::pawn) & ranks_from[Us][Side<Us>::relative_rank(k)];
    const Bitboard enemy = pieces(Side<~Us>::pawn);

    const Bitboard files[3] = {rec.file_a, rec.file_b, rec.file_c};
    const uint8_t* const shelter[3] = {rec.shelter_a, rec.shelter_b, rec.shelter_c};
    const uint8_t* const storm[3] = {rec.storm_a, rec.storm_b, rec.storm_c};
    int o[3], e[3], sum = 0;
    for (int x = 0; x < 3; ++x) {
        o[x] = rearmost_rank<Us>(own & files[x]);
        e[x] = rearmost_rank<Us>(enemy & files[x]);
        sum += shelter[x][o[x]];
    }
    // A complete shield on its home squares still earns a small penalty.
    if (sum == rec.home_sum) sum = rec.home_value;
    sum += rec.diagonal[rearmost_rank<Us>(own & central_diagonal[k])];
    for (int x = 0; x < 3; ++x) {
        int v = storm[x][e[x]];
        if (e[x] == o[x] + 1) v /= 2; // the storming pawn is already stopped by the shield pawn
        sum += v;
    }
    return sum;
}

template int king_shelter<White>(Square k);
template int king_shelter<Black>(Square k);
