// Move-ordering data kept across nodes: the two killers of each ply record
// and history_table, and the ordering of evasion lists by them.
#pragma once

#include "board/position.h"
#include "board/types.h"

// A move is quiet for the killers and the history when it captured nothing
// (captured: the child record's `captured`, read before unmake) and is
// neither en passant nor a promotion. Castling is quiet.
inline bool is_quiet(uint32_t move, PieceCode captured) {
    return captured == EMPTY && is_plain_kind(move);
}

// The history entry of a move: the piece on its origin (the position the
// move is played from, so call these after unmake) and its destination.
inline uint16_t& history_of(uint32_t move) {
    return history_table()[position().piece_on[move_from(move)]][move_to(move)];
}

// Depth in half plies. After a cutoff: h += (0xff00 - h) * depth / 256;
// after a fail low: h -= h * depth / 256. The depth is taken as 0..256, so
// the entry stays within 0..0xff00 whatever the depth.
void history_reward(uint32_t move, int depth);
void history_penalty(uint32_t move, int depth);

// The current record's killers after a cutoff by a quiet move: a new first
// killer pushes the old one to second place.
void update_killers(uint32_t move);

// Everything a cutoff by a quiet move updates.
inline void reward_quiet_cutoff(uint32_t move, int depth) {
    history_reward(move, depth);
    update_killers(move);
}

// Evasion lists ordered by the killers and history of the current record:
// the hash move's entry is put first (HASH_FIRST, or OR 0xffff0000) or
// dropped (HASH_DROPPED, entry 0); every other entry not above 0x80000000
// (so not a capture) gets OR 0x7fff8000 as killer1, OR 0x7fff0000 as
// killer2, else OR history << 15 (with the history's lowest bit cleared when
// keep_check_flag, so that bit 15 stays as the generator set it). Then a
// stable sort by descending unsigned value. begin..end excludes the 0
// terminator; a dropped hash move ends up as a 0 just before it.
enum HashEvasion { HASH_FIRST, HASH_DROPPED };
void order_evasions(ScoredMove* begin, ScoredMove* end, uint32_t hash_move, HashEvasion rule,
                    bool keep_check_flag);

// Stable insertion sort by descending unsigned value (begin..end excludes
// any terminator); with a key mask, by the value of the masked bits alone.
void sort_descending(ScoredMove* begin, ScoredMove* end);
void sort_descending(ScoredMove* begin, ScoredMove* end, ScoredMove key_mask);

// Selection instead of a sort, for lists whose first entries usually
// decide: moves the largest remaining entry (unsigned) of next..end to
// *next and returns it. next < end.
inline ScoredMove select_largest(ScoredMove* next, ScoredMove* end) {
    ScoredMove* best = next;
    for (ScoredMove* p = next + 1; p < end; ++p)
        if (*p > *best) best = p;
    const ScoredMove m = *best;
    *best = *next;
    *next = m;
    return m;
}

// Drops the entries whose move is m1, m2 or m3 (0 matches nothing generated)
// and sorts the rest by descending unsigned value; equal values keep their
// generation order. begin..end is a 0-terminated list (end points at its 0);
// returns the new end, again holding a 0.
ScoredMove* sort_quiet(ScoredMove* begin, ScoredMove* end, uint32_t m1, uint32_t m2, uint32_t m3);
