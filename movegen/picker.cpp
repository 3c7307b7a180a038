#include "movegen/picker.h"

#include "board/position.h"
#include "movegen/capture_order.h"
#include "movegen/captures.h"
#include "movegen/checks.h"
#include "movegen/gain.h"
#include "movegen/ordering.h"
#include "movegen/quiet.h"
#include "movegen/see.h"

namespace {

// The entry at index, advancing past it; at the list's 0 the index stays.
inline ScoredMove take_next(MovePicker& p) {
    if (p.index >= uint32_t(MOVE_LIST_CAPACITY)) return 0;
    const ScoredMove m = p.moves[p.index];
    if (m) ++p.index;
    return m;
}

// Selection instead of a sort: a cutoff usually comes from one of the first
// captures. Takes the largest remaining entry, skips the hash move (already
// tried), and with defer_losing sets aside the captures that lose material,
// at the front of the area (every slot before index has been taken already).
template <Colour Us>
ScoredMove take_capture(MovePicker& p, bool defer_losing) {
    while (p.index < p.end) {
        const ScoredMove m = select_largest(p.moves + p.index, p.moves + p.end);
        ++p.index;
        if ((m & MOVE_MASK) == p.hash_move) continue;
        if (!defer_losing || (m & CAPTURE_GOOD_FLAGS) || see<Us>(Move(m & MOVE_MASK))) return m;
        p.moves[p.bad_count++] = m;
    }
    return 0;
}

// Generates the captures of targets as the current list.
template <Colour Us>
void start_captures(MovePicker& p, Bitboard targets) {
    p.index = 0;
    p.end = uint32_t(generate_captures<Us>(p.moves, targets) - p.moves);
}

// A killer is tried before the quiet moves only as a quiet move of this
// position: a killer whose destination has filled up would be a capture.
template <Colour Us>
bool killer_fits(const MovePicker& p, uint32_t killer) {
    return killer != 0 && killer != p.hash_move && position().piece_on[move_to(killer)] == EMPTY &&
           move_is_valid<Us>(killer);
}

template <Colour Us>
bool hash_move_fits(const MovePicker& p) {
    return p.hash_move != 0 && move_is_valid<Us>(p.hash_move);
}

} // namespace

template <Colour Us>
ScoredMove next_move(MovePicker& p) {
    using S = Side<Us>;
    const PlyState& s = current();
    const Bitboard their_pieces = pieces(S::their_occupancy);

    switch (p.stage) {
    // Normal mode.
    case PICK_NORMAL:
        p.stage = PICK_CAPTURES_GEN;
        if (hash_move_fits<Us>(p)) return p.hash_move;
        [[fallthrough]];
    case PICK_CAPTURES_GEN:
        p.stage = PICK_GOOD_CAPTURES;
        start_captures<Us>(p, their_pieces);
        [[fallthrough]];
    case PICK_GOOD_CAPTURES:
        if (const ScoredMove m = take_capture<Us>(p, true)) return m;
        p.stage = PICK_TRY_KILLER2;
        if (killer_fits<Us>(p, s.killer1)) return s.killer1;
        [[fallthrough]];
    case PICK_TRY_KILLER2:
        p.stage = PICK_QUIETS_GEN;
        if (killer_fits<Us>(p, s.killer2)) return s.killer2;
        [[fallthrough]];
    case PICK_QUIETS_GEN: {
        p.stage = PICK_QUIETS;
        p.index = uint32_t(p.bad_count);
        ScoredMove* quiet = p.moves + p.bad_count;
        sort_quiet(quiet, generate_quiet<Us>(quiet), p.hash_move, s.killer1, s.killer2);
    }
        [[fallthrough]];
    case PICK_QUIETS:
        if (const ScoredMove m = take_next(p)) return m;
        p.stage = PICK_BAD_CAPTURES;
        p.index = 0;
        [[fallthrough]];
    case PICK_BAD_CAPTURES:
        if (p.index < uint32_t(p.bad_count)) return p.moves[p.index++];
        return 0;

    // Tactical mode.
    case PICK_TACTICAL:
        p.stage = PICK_TACTICAL_GEN;
        if (hash_move_fits<Us>(p)) return p.hash_move;
        [[fallthrough]];
    case PICK_TACTICAL_GEN:
        p.stage = PICK_TACTICAL_CAPTURES;
        start_captures<Us>(p, p.targets);
        [[fallthrough]];
    case PICK_TACTICAL_CAPTURES:
        if (const ScoredMove m = take_capture<Us>(p, false)) return m;
        p.index = 0;
        p.stage = PICK_TACTICAL_CHECKS;
        generate_checks<Us>(p.moves, p.targets);
        [[fallthrough]];
    case PICK_TACTICAL_CHECKS:
        return take_next(p);

    case PICK_LIST:
        return take_next(p);

    // Positional mode.
    case PICK_POSITIONAL:
        p.stage = PICK_POSITIONAL_GEN;
        if (hash_move_fits<Us>(p)) return p.hash_move;
        [[fallthrough]];
    case PICK_POSITIONAL_GEN:
        p.stage = PICK_POSITIONAL_CAPTURES;
        start_captures<Us>(p, their_pieces);
        [[fallthrough]];
    case PICK_POSITIONAL_CAPTURES:
        if (const ScoredMove m = take_capture<Us>(p, false)) return m;
        p.index = 0;
        p.stage = PICK_POSITIONAL_CHECKS;
        generate_checks<Us>(p.moves, their_pieces);
        [[fallthrough]];
    case PICK_POSITIONAL_CHECKS:
        if (const ScoredMove m = take_next(p)) return m;
        p.index = 0;
        p.stage = PICK_GAIN_MOVES;
        generate_gain<Us>(p.moves, p.gain_threshold);
        [[fallthrough]];
    case PICK_GAIN_MOVES:
        return take_next(p);

    default:
        return 0;
    }
}

template ScoredMove next_move<White>(MovePicker&);
template ScoredMove next_move<Black>(MovePicker&);
