// What the searches of positions in check share: the hash move they may
// play, the walk over it and then every evasion, and the phase extension.
#pragma once

#include "board/side.h"
#include "movegen/evasions.h"
#include "movegen/move_list.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "search/node_rules.h"

// An evasion into a position with much material left (EVASION_PHASE) is
// searched half a ply deeper.
inline int phase_of(const PlyState& s) { return int(s.material_index & 0xff); }
inline int phase_extension(const PlyState& child) {
    return phase_of(child) >= EVASION_PHASE ? 1 : 0;
}

// A hash move an in-check node may play: valid here, and never castling
// (no evasion castles; such a move can only come from a foreign position
// whose key matched by chance, and castling out of check is not legal).
template <Colour Us>
inline Move usable_evasion_hash(Move hash_move) {
    if (hash_move == 0 || move_kind(hash_move) == MOVE_CASTLE) return 0;
    return move_is_valid<Us>(hash_move) ? hash_move : 0;
}

// The moves of an in-check node: the hash move alone first, then, once it
// has been searched, every evasion (all 64 squares as target) ordered by the
// killers and history, the hash move dropped. Returns 0 at the end.
template <Colour Us>
class EvasionWalk {
  public:
    EvasionWalk(Move hash_move, bool keep_check_flag)
        : hash_(hash_move), keep_check_flag_(keep_check_flag) {}

    ScoredMove next() {
        if (stage_ == HASH) {
            stage_ = HASH_SEARCHED;
            if (hash_) return hash_;
        }
        if (stage_ == HASH_SEARCHED) {
            stage_ = LIST;
            ScoredMove* end = generate_evasions<Us>(list_.begin(), ~Bitboard(0));
            order_evasions(list_.begin(), end, hash_, HASH_DROPPED, keep_check_flag_);
            cursor_ = list_.begin();
        }
        return *cursor_ ? *cursor_++ : 0;
    }
    // The move handed out last is the hash move.
    bool at_hash_move() const { return stage_ == HASH_SEARCHED; }

  private:
    enum Stage { HASH, HASH_SEARCHED, LIST };
    Stage stage_ = HASH;
    Move hash_;
    bool keep_check_flag_;
    ScoredMove* cursor_ = nullptr;
    MoveList list_;
};
