// Pawn structure and king shelter, cached by pawn_key: everything that
// depends only on the pawns, the two king squares and the castling rights.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/side.h"
#include "board/types.h"
#include "eval/eval_thread.h"

// The per-colour fields are indexed by Colour.
struct PawnEntry {
    uint64_t key;               // the pawn_key the entry was computed for
    uint8_t pawn_file_count[2]; // files holding a pawn of the colour
    uint8_t open_files;         // files without any pawn
    PackedScore score;          // structure, White's view
    int32_t shelter[2];         // penalty * 65536: an opening-only packed score
    uint8_t light_pawns[2];     // colour-weighted pawn counts, blocked pawns twice
    uint8_t dark_pawns[2];
    uint8_t passed_files[2]; // bit f: the file holds a pawn scored as passed
    uint8_t draw_weight[2];  // damping of the colour's advantage, in 1/64
};
static_assert(sizeof(PawnEntry) == 32);

inline constexpr uint64_t PAWN_HASH_ENTRIES = is_32bit_build ? 65536 : 262144;
inline constexpr uint64_t PAWN_HASH_MASK = PAWN_HASH_ENTRIES - 1;
inline constexpr size_t PAWN_HASH_BYTES = PAWN_HASH_ENTRIES * sizeof(PawnEntry);

// The main thread's; each thread reaches its own as pawn_hash() (eval/eval_thread.h).
extern PawnEntry main_pawn_hash[PAWN_HASH_ENTRIES];

// The slot of the current pawn configuration, not yet checked against its key.
inline PawnEntry& pawn_hash_entry() { return pawn_hash()[current().pawn_key & PAWN_HASH_MASK]; }

// Shelter shapes by king file. Ranks are counted from the king's own side;
// index 0 means no pawn on that file.
struct PawnTableRecord {
    Bitboard file_a, file_b, file_c;
    uint8_t shelter_a[8], shelter_b[8], shelter_c[8];
    uint8_t storm_a[8], storm_b[8], storm_c[8];
    uint8_t diagonal[8];
    uint8_t home_sum;
    uint8_t home_value;
};
extern PawnTableRecord pawn_table_records[8];

// Rank-indexed terms, from the owner's side (opening, ending).
extern const PackedScore OPEN_PAWN_BONUS[8];
extern const PackedScore PASSED_BASE[8];
extern const PackedScore PASSED_PROTECTED[8];
extern const PackedScore PASSED_OUTSIDE[8];
extern const PackedScore PASSED_CONNECTED[8];
extern const int PASSED_ENEMY_KING[8];
extern const int PASSED_OWN_KING[8];
extern const uint8_t PAWN_COLOUR_WEIGHT[64];
extern const uint8_t DRAW_WEIGHT_STEPS[9];

// Start-up: zero the cache (and point make's prefetch at it); fill the shelter
// records and the pawn-structure masks of eval/pawn_spans.h.
void init_pawn_hash();
void init_pawn_table_records();

// Distance of a king on k from the pawn square s of colour PawnSide, files
// counting double against ranks when the king stands in front of the pawn.
template <Colour PawnSide>
inline constexpr int king_distance(Square s, Square k) {
    const int df = s % 8 - k % 8, dr = s / 8 - k / 8;
    const bool king_in_front = PawnSide == White ? s < k : s > k;
    const int m = king_in_front ? 3 : 6;
    const int a = 6 * (df < 0 ? -df : df), b = m * (dr < 0 ? -dr : dr);
    return a > b ? a : b;
}

// Fills the entry for the current position; writes its key last.
void evaluate_pawns(PawnEntry& entry);

// The entry of the current pawn configuration, recomputed in place when the
// slot holds another one.
inline PawnEntry& probe_pawn_hash() {
    PawnEntry& entry = pawn_hash_entry();
    if (entry.key != current().pawn_key) evaluate_pawns(entry);
    return entry;
}

// Shelter penalty for a king of colour Us standing on k with the current pawns.
template <Colour Us>
int king_shelter(Square k);
