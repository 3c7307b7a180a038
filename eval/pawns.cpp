#include "eval/pawns.h"

#include <algorithm>
#include <cstring>

#include "board/bitops.h"
#include "board/geometry.h"
#include "board/hooks.h"
#include "eval/pawn_spans.h"
#include "platform/memory.h"

// On a large-page boundary, so that large pages can back the whole cache.
alignas(STATIC_TABLE_ALIGNMENT) PawnEntry main_pawn_hash[PAWN_HASH_ENTRIES];

// clang-format off
const PackedScore OPEN_PAWN_BONUS[8] = {
    0, 0, 0, pack(5, 5), pack(10, 12), pack(20, 25), 0, 0};
const PackedScore PASSED_BASE[8] = {
    0, 0, 0, pack(10, 10), pack(20, 25), pack(40, 50), pack(60, 75), 0};
const PackedScore PASSED_PROTECTED[8] = {
    0, 0, 0, 0, pack(5, 10), pack(10, 15), pack(15, 25), 0};
const PackedScore PASSED_OUTSIDE[8] = {
    0, 0, 0, 0, pack(2, 5), pack(5, 10), pack(10, 20), 0};
const PackedScore PASSED_CONNECTED[8] = {
    0, 0, 0, 0, pack(5, 10), pack(10, 15), pack(20, 30), 0};
const int PASSED_ENEMY_KING[8] = {0, 0, 0, 2, 4, 6, 10, 0};
const int PASSED_OWN_KING[8] = {0, 0, 0, 1, 2, 3, 5, 0};

// How much a pawn fixes the square colour it stands on: central pawns most.
const uint8_t PAWN_COLOUR_WEIGHT[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 2, 2, 2, 2, 1, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 1, 2, 2, 2, 2, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

// Fewer pawn files, and fewer files without an enemy pawn, make an advantage harder to convert.
const uint8_t DRAW_WEIGHT_STEPS[9] = {6, 5, 4, 3, 2, 1, 0, 0, 0};

void init_pawn_hash() {
    advise_large_pages(pawn_hash(), PAWN_HASH_BYTES);
    std::memset(static_cast<void*>(pawn_hash()), 0, PAWN_HASH_BYTES);
    prefetch_targets().pawn_hash = reinterpret_cast<const unsigned char*>(pawn_hash());
    prefetch_targets().pawn_mask = PAWN_HASH_MASK;
    prefetch_targets().pawn_entry_size = sizeof(PawnEntry);
}

namespace {

constexpr PackedScore ISLAND = pack(0, -3);
constexpr PackedScore GAP = pack(-1, -2);
constexpr PackedScore OPEN_DOUBLED = pack(-4, -8), OPEN_ISOLATED = pack(-15, -20),
                      OPEN_DOUBLED_ISOLATED = pack(-6, -10);
constexpr PackedScore CLOSED_DOUBLED = pack(-2, -4), CLOSED_ISOLATED = pack(-5, -8),
                      CLOSED_DOUBLED_ISOLATED = pack(-2, -4);
constexpr PackedScore OPEN_BACKWARD = pack(-10, -15), CLOSED_BACKWARD = pack(-5, -5);
constexpr PackedScore LOOSE_PAWN_BY_KING = pack(0, 5);
constexpr PackedScore CASTLING_RIGHT = pack(5, 0);

// The set of files (bit f) holding a square of b.
int files_of(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return int(b & 0xff);
}

// What the pawn loops of both sides carry between pawns: the entry, and by
// colour the distance of that side's king to the nearest pawn so far.
struct PawnPass {
    PawnEntry& entry;
    int nearest_pawn[2];
};

// A square with a relative rank of r + steps still on the board, else -1.
template <Colour Us>
Square step_ahead(Square s, int steps) {
    const int r = Side<Us>::relative_rank(s) + steps;
    return r <= 7 ? s + steps * Side<Us>::forward : -1;
}

// The span holds enemy pawns, but each of them stands where the pawn can take it,
// and no more of them than the pawn has defenders: it still goes through.
template <Colour Us>
bool passes_by_exchange(Square s, Bitboard span_pawns, Bitboard ours) {
    if (span_pawns & ~pawn_attacks[Us][s]) return false;
    return popcount(span_pawns) <= popcount(ours & pawn_attacks[~Us][s]);
}

template <Colour Us>
bool is_backward(Square s, Bitboard ours, Bitboard theirs) {
    if (ours & support_zone[Us][s]) return false;
    const Bitboard* attacks = pawn_attacks[Us];
    const Square one = step_ahead<Us>(s, 1);
    if (one < 0) return false; // a pawn on the last rank (inconsistent set-up)
    Square t;
    if (ours & attacks[s])
        t = one;
    else if (ours & attacks[one])
        t = step_ahead<Us>(s, 2);
    else
        t = step_ahead<Us>(s, 3);
    // A stop square beyond the last rank cannot be attacked.
    return t >= 0 && (theirs & attacks[t]) != 0;
}

template <Colour Us>
PackedScore passed_bonus(Square s, int r, Bitboard ours, Bitboard theirs, Bitboard& passed) {
    const int f = file_of(s);
    PackedScore bonus = PASSED_BASE[r];
    if (ours & pawn_attacks[~Us][s]) bonus += PASSED_PROTECTED[r];
    if (!(theirs & files_left_of[f]) || !(theirs & files_right_of[f])) bonus += PASSED_OUTSIDE[r];
    for (Bitboard b = passed & connection_zone[s]; b;)
        bonus += PASSED_CONNECTED[r] + PASSED_CONNECTED[Side<Us>::relative_rank(pop_lsb(b))];
    passed |= bit(s);
    if (r >= 3) {
        const Square t = s + Side<Us>::forward;
        bonus += king_distance<Us>(t, position().king_square[~Us]) * PASSED_ENEMY_KING[r] -
                 king_distance<Us>(t, position().king_square[Us]) * PASSED_OWN_KING[r];
    }
    return bonus;
}

// One side's pawns, scored from that side's point of view.
template <Colour Us>
PackedScore score_pawns(PawnPass& pass) {
    constexpr Colour Them = ~Us;
    const Bitboard ours = pieces(Side<Us>::pawn);
    const Bitboard theirs = pieces(Side<Them>::pawn);
    const int own_files = files_of(ours);
    PackedScore score = popcount(Bitboard(own_files & ~(own_files << 1))) * ISLAND;
    Bitboard passed = 0;

    for (Bitboard b = ours; b;) {
        const Square s = pop_lsb(b);
        const int f = file_of(s), r = Side<Us>::relative_rank(s);
        for (Colour c : {White, Black})
            pass.nearest_pawn[c] =
                std::min(pass.nearest_pawn[c], king_distance<Us>(s, position().king_square[c]));

        const int weight = PAWN_COLOUR_WEIGHT[s] << ((theirs & Side<Us>::push(bit(s))) ? 1 : 0);
        ((bit(s) & DARK_SQUARES) ? pass.entry.dark_pawns : pass.entry.light_pawns)[Us] += weight;

        if (f >= 2 && (ours & bit(s - 2)) && !(ours & file_mask[f - 1] & ranks_from[Us][r]))
            score += GAP;

        const bool doubled = (ours & file_mask[f] & ~bit(s)) != 0;
        const bool isolated = (ours & adjacent_files[f]) == 0;
        const bool open = ((ours | theirs) & ahead_on_file[Us][s]) == 0;
        if (doubled) score += open ? OPEN_DOUBLED : CLOSED_DOUBLED;
        if (isolated) score += open ? OPEN_ISOLATED : CLOSED_ISOLATED;
        if (doubled && isolated) score += open ? OPEN_DOUBLED_ISOLATED : CLOSED_DOUBLED_ISOLATED;
        if (!isolated && is_backward<Us>(s, ours, theirs))
            score += open ? OPEN_BACKWARD : CLOSED_BACKWARD;
        if (!open) continue;

        const Bitboard span_pawns = theirs & passed_span[Us][s];
        if (!span_pawns || passes_by_exchange<Us>(s, span_pawns, ours))
            score += passed_bonus<Us>(s, r, ours, theirs, passed);
        else
            score += OPEN_PAWN_BONUS[r];
    }
    pass.entry.passed_files[Us] = uint8_t(files_of(passed));

    // An undefended enemy pawn next to our king is a target.
    const Bitboard loose = theirs & ~pawn_attack_span<Them>(theirs);
    if (loose & king_attacks[position().king_square[Us]]) score += LOOSE_PAWN_BY_KING;

    const uint8_t rights = current().castling;
    if (rights & Side<Us>::short_castle) score += CASTLING_RIGHT;
    if (rights & Side<Us>::long_castle) score += CASTLING_RIGHT;
    return score;
}

// The king's shelter, or the better shelter it can still castle into (at a small cost).
template <Colour Us>
int32_t shelter_with_castling() {
    constexpr int CASTLING_COST = 5;
    int s = king_shelter<Us>(position().king_square[Us]);
    const uint8_t rights = current().castling;
    if (rights & Side<Us>::short_castle)
        s = std::min(s, king_shelter<Us>(Side<Us>::relative(G1)) + CASTLING_COST);
    if (rights & Side<Us>::long_castle)
        s = std::min(s, king_shelter<Us>(Side<Us>::relative(C1)) + CASTLING_COST);
    return s * 65536;
}

void count_files(PawnEntry& e) {
    const int files[2] = {files_of(pieces(W_PAWN)), files_of(pieces(B_PAWN))};
    e.open_files = uint8_t(8 - popcount(Bitboard(files[White] | files[Black])));
    for (Colour c : {White, Black}) {
        const int n = popcount(Bitboard(files[c]));
        e.pawn_file_count[c] = uint8_t(n);
        e.draw_weight[c] = uint8_t(DRAW_WEIGHT_STEPS[popcount(Bitboard(files[c] & ~files[~c]))] *
                                   DRAW_WEIGHT_STEPS[n]);
    }
}

} // namespace

void evaluate_pawns(PawnEntry& entry) {
    for (Colour c : {White, Black})
        entry.light_pawns[c] = entry.dark_pawns[c] = 0;
    PawnPass pass{entry, {30000, 30000}};

    PackedScore score = score_pawns<White>(pass) - score_pawns<Black>(pass);
    count_files(entry);
    // Kings belong near the pawns in the ending.
    if (pieces(W_PAWN) | pieces(B_PAWN))
        score += pack(0, pass.nearest_pawn[Black] - pass.nearest_pawn[White]);

    entry.score = score;
    entry.shelter[White] = shelter_with_castling<White>();
    entry.shelter[Black] = shelter_with_castling<Black>();
    entry.key = current().pawn_key;
}
