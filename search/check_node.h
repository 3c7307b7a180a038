// What the searches of positions in check share: the table probe of their
// entry, the walk over the hash move and then every evasion, and the phase
// extension.
#pragma once

#include <algorithm>

#include "board/side.h"
#include "movegen/move_list.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/nonpv_node.h"
#include "search/search.h"
#include "search/tt.h"

// Window of the child's evaluation around beta: the deep nodes and the
// shallow one.
inline constexpr Score CHECK_EVAL_MARGIN = 300;
inline constexpr Score LOW_EVAL_MARGIN = 150;

// Evasions into a position with this much material left (knights and bishops
// 1, rooks 3, queens 6) are searched half a ply deeper.
inline constexpr int EVASION_PHASE = 18;
inline int phase_of(const PlyState& s) { return int(s.material_index & 0xff); }
inline int phase_extension(const PlyState& child) {
    return phase_of(child) >= EVASION_PHASE ? 1 : 0;
}

// Which in-check node probes: the cut node trusts no lower bound of an all
// node, the all node no upper bound of a cut node; the exclusion node tests
// no flags; the shallow node neither refreshes the age nor names the hash
// move in the move slot.
enum class CheckNode { Cut, All, Exclude, Low };

template <CheckNode Kind>
inline ProbeResult probe_check_node(uint64_t key, Score beta, int depth) {
    ProbeResult r;
    TransEntry* bucket = tt_bucket(key);
    const uint32_t lock = tt_lock(key);
    int deepest = 0;
    for (int i = 0; i < TT_BUCKET; ++i) {
        TransEntry& e = bucket[i];
        if (e.lock != lock) continue;
        if (e.move != 0 && e.lower_depth > deepest) {
            deepest = e.lower_depth;
            r.hash_move = e.move;
            if constexpr (Kind != CheckNode::Low) next_move_slot() = e.move;
        }
        // A depth of 0 means the bound is absent.
        bool lower = e.lower_depth != 0 && e.lower_depth >= depth && e.lower_value >= beta;
        bool upper = e.upper_depth != 0 && e.upper_depth >= depth && e.upper_value < beta;
        if constexpr (Kind == CheckNode::Cut) lower = lower && !(e.flags & TT_ALL_LOWER);
        if constexpr (Kind == CheckNode::All) upper = upper && !(e.flags & TT_CUT_UPPER);
        if (lower || upper) {
            if constexpr (Kind != CheckNode::Low) e.age = tt_age;
            r.cut = true;
            r.value = lower ? e.lower_value : e.upper_value;
            return r;
        }
    }
    return r;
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
            ScoredMove* end = generate_evasions_for<Us>(list_.begin(), ~Bitboard(0));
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
