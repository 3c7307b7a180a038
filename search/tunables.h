// The search's margins, depths and thresholds in one place, under the names
// the pruning and extension steps usually carry, grouped by the node family
// that uses them. Depths are in half plies (ONE_PLY = 2), scores in
// centipawns; "count" is the number of moves a node has handled so far.
#pragma once

#include "board/types.h"

// ---------------------------------------------------------------- all nodes

// Depths at which the node kinds take over: at QSEARCH_DEPTH and below the
// quiescence search, up to LOW_DEPTH_MAX the shallow zero-window node,
// deeper the cut and all nodes.
inline constexpr int QSEARCH_DEPTH = 1;
inline constexpr int LOW_DEPTH_MAX = 7;

// Check extension: a move that gives check is searched half a ply deeper.
inline constexpr int CHECK_EXTENSION = 1;

// The child of a move is evaluated lazily, in a window this wide around
// beta: at the deep zero-window nodes, and at the shallow ones and in the
// zero-window quiescence search.
inline constexpr Score DEEP_EVAL_MARGIN = 300;
inline constexpr Score LOW_EVAL_MARGIN = 150;

// Scores beyond this are mates, found or still to come.
inline constexpr Score MATE_BOUND = 25000;

// History: a quiet move that fails low loses history only while the static
// score is no further below the bound than this.
inline constexpr Score HISTORY_PENALTY_MARGIN = 50;

// Passed-pawn extension: a passed pawn reaching the 6th rank (relative rank
// index 5) is extended everywhere, one reaching the 4th (index 3) on the
// principal variation and as the cut node's hash move.
inline constexpr int PASSED_PAWN_RANK = 5;
inline constexpr int PASSED_PAWN_EARLY_RANK = 3;

// Internal iterative deepening: from IID_MIN_DEPTH on, a node without a hash
// move finds one by a search IID_REDUCTION shallower.
inline constexpr int IID_MIN_DEPTH = 3 * ONE_PLY;
inline constexpr int IID_REDUCTION = 2 * ONE_PLY;

// Singular extension: from SINGULAR_MIN_DEPTH on the hash move is tested by
// exclusion searches half the depth shallower, by at most
// SINGULAR_MAX_REDUCTION.
inline constexpr int SINGULAR_MIN_DEPTH = 16;
inline constexpr int SINGULAR_MAX_REDUCTION = 12;

// Evasions into a position with at least this much material (knights and
// bishops 1, rooks 3, queens 6) are searched half a ply deeper.
inline constexpr int EVASION_PHASE = 18;

// -------------------------------------------------- deep zero-window nodes

// Pruning steps stay away from nodes this deep or deeper.
inline constexpr int PRUNING_DEPTH_LIMIT = 20;

// Null-move pruning. The 64-bit build reduces by 4 plies, and by half a ply
// more per NULL_MARGIN_STEP of static score above beta, up to
// NULL_MARGIN_CAP.
inline constexpr int NULL_BASE_REDUCTION = 4 * ONE_PLY;
inline constexpr Score NULL_MARGIN_STEP = 32, NULL_MARGIN_CAP = 96;
// The 32-bit build: at least NULL_BASE_REDUCTION and NULL_DEPTH_SLOPE_32 ×
// depth + NULL_DEPTH_BASE_32, plus NULL_MARGIN_WEIGHT_32 × the square root of
// the margin (clamped to 1..NULL_MARGIN_CAP_32), never more than the depth.
inline constexpr double NULL_DEPTH_SLOPE_32 = 0.18, NULL_DEPTH_BASE_32 = 3.1;
inline constexpr double NULL_MARGIN_WEIGHT_32 = 0.1;
inline constexpr Score NULL_MARGIN_CAP_32 = 225;

// Futility mode of the picker: only captures and checks once beta lies
// DEEP_FUTILITY_SLOPE per half ply above the static score, less the node
// kind's margin; DEEP_FUTILITY_NO_PAWNS less than the slope, and pawns are
// no capture targets either.
inline constexpr Score DEEP_FUTILITY_SLOPE = 48;
inline constexpr Score DEEP_FUTILITY_NO_PAWNS = 96;

// Gain pruning: after GAIN_PRUNE_MIN_COUNT moves, a quiet move whose
// recorded positional gain, with 2^(depth - GAIN_PRUNE_DEPTH_SHIFT) times the
// node kind's scale, cannot lift the static score to beta +
// GAIN_PRUNE_COUNT_SLOPE per move counted + the node kind's margin.
inline constexpr int GAIN_PRUNE_MIN_COUNT = 5;
inline constexpr int GAIN_PRUNE_DEPTH_SHIFT = 6;
inline constexpr int GAIN_PRUNE_COUNT_SLOPE = 2;

// Exchange (SEE) pruning at all nodes: a quiet move that loses material
// while the static score + 2^(depth - SEE_PRUNE_SHIFT) stays SEE_PRUNE_MARGIN
// below beta.
inline constexpr int SEE_PRUNE_SHIFT = 5;
inline constexpr Score SEE_PRUNE_MARGIN = 125;

// Futility pruning after make: a late quiet move whose child stands
// 2^(depth - FUTILITY_SHIFT) + FUTILITY_MARGIN - count below beta.
inline constexpr int FUTILITY_SHIFT = 5;
inline constexpr Score FUTILITY_MARGIN = 15;

// Late-move reductions: the cut node reduces every quiet move that is not
// extended by LMR_CUT_BASE + log2(count + LMR_CUT_COUNT_OFFSET); the all node
// the quiet moves from the LMR_ALL_MIN_COUNT-th on by a ply plus
// log2(count + LMR_ALL_COUNT_OFFSET).
inline constexpr int LMR_CUT_BASE = 3 * ONE_PLY;
inline constexpr int LMR_CUT_COUNT_OFFSET = 4;
inline constexpr int LMR_ALL_MIN_COUNT = 3;
inline constexpr int LMR_ALL_COUNT_OFFSET = 1;

// Singular extension of a zero-window node: the exclusion searches lower
// beta by SINGULAR_MARGIN and by SINGULAR_WIDE_MARGIN times the depth. The
// hash move gains half a ply, a full ply where the depth is at least
// SINGULAR_NEAR_ROOT times the distance from the root; passing the wider
// test adds half a ply, and another where the depth is at least
// SINGULAR_AT_ROOT times that distance.
inline constexpr int SINGULAR_MARGIN = 1, SINGULAR_WIDE_MARGIN = 2;
inline constexpr int SINGULAR_NEAR_ROOT = 4, SINGULAR_AT_ROOT = 8;

// What differs between the deep kinds (cut, all, exclude).
struct DeepRules {
    Score futility_mode_margin; // subtracted from the futility mode's slope
    int gain_prune_scale;       // gain pruning: weight of the depth term
    Score gain_prune_margin;    // gain pruning: margin above beta
    int futility_min_count;     // futility pruning after make: moves before it applies
};
inline constexpr DeepRules DEEP_RULES[] = {
    {240, 1, 35, 2}, // cut
    {192, 5, 35, 5}, // all
    {192, 6, 30, 5}, // exclude
};

// ------------------------------------------------------ shallow nodes (low)

// Razoring: a static score this far below beta cannot be saved by any move
// at these depths.
inline constexpr Score RAZOR_MARGIN = 1125;

// Reverse futility pruning: a static score REVERSE_FUTILITY_MARGIN plus
// REVERSE_FUTILITY_SLOPE per half ply above beta stands.
inline constexpr Score REVERSE_FUTILITY_MARGIN = 70;
inline constexpr Score REVERSE_FUTILITY_SLOPE = 10;

// Futility mode of the picker: only captures and checks when the static
// score lies LOW_FUTILITY_MARGIN + LOW_FUTILITY_SLOPE per half ply below
// beta. Further below (VICTIM_SLOPE per half ply plus each margin) pawns,
// then (at VERY_LOW_DEPTH and below) minors and rooks are no targets, and
// the best score is raised by what they could have won.
inline constexpr Score LOW_FUTILITY_MARGIN = 50;
inline constexpr Score LOW_FUTILITY_SLOPE = 8;
inline constexpr Score VICTIM_SLOPE = 32;
inline constexpr Score NO_PAWNS_MARGIN = 75, NO_MINORS_MARGIN = 400, NO_ROOKS_MARGIN = 600;
inline constexpr Score PAWN_VICTIM = 125, MINOR_VICTIM = 300, ROOK_VICTIM = 200;
inline constexpr int VERY_LOW_DEPTH = 3;

// Positional mode of the picker: at VERY_LOW_DEPTH and below, with the
// static score less than POSITIONAL_SLOPE per half ply below beta, quiet
// moves must gain the rest (plus POSITIONAL_MARGIN).
inline constexpr Score POSITIONAL_SLOPE = 4;
inline constexpr Score POSITIONAL_MARGIN = 5;

// Exchange (SEE) pruning spares cheap captures only from this depth on.
inline constexpr int SEE_CAPTURE_DEPTH = 5;

// Gain pruning, once count reaches the depth: a quiet move whose gain plus
// LOW_GAIN_DEPTH_SLOPE per half ply cannot reach beta +
// GAIN_PRUNE_COUNT_SLOPE per move counted + LOW_GAIN_MARGIN.
inline constexpr Score LOW_GAIN_DEPTH_SLOPE = 2;
inline constexpr Score LOW_GAIN_MARGIN = 40;

// Futility pruning after make, once count reaches the depth: the child's
// static score above LOW_FUTILITY_AFTER_MAKE_SLOPE per half ply - beta - count.
inline constexpr Score LOW_FUTILITY_AFTER_MAKE_SLOPE = 2;

// ------------------------------------------------------------ in-check nodes

// Late-move reductions of evasions: each evasion after the first is tried
// min(count, EVASION_LMR_MAX) half plies shallower first; the cut node in
// check reduces by CUT_EVASION_LMR more, and by log2(depth - LOW_DEPTH_MAX)
// more again above LOW_DEPTH_MAX + 1.
inline constexpr int EVASION_LMR_MAX = 2;
inline constexpr int CUT_EVASION_LMR = 1;

// ----------------------------------------------------------------- PV nodes

// Internal iterative deepening: from IID_TWO_STEP_DEPTH a first search
// IID_LONG_REDUCTION shallower; a hash move is checked the same way when the
// table knew this position only IID_KNOWN_MARGIN shallower or less.
inline constexpr int IID_TWO_STEP_DEPTH = 5 * ONE_PLY;
inline constexpr int IID_LONG_REDUCTION = 4 * ONE_PLY;
inline constexpr int IID_KNOWN_MARGIN = 4 * ONE_PLY;

// Single-reply extension in check: a full ply for the only evasion, half a
// ply for one of two.
inline constexpr int SINGLE_REPLY_EXTENSION = 2;
inline constexpr int TWO_REPLIES_EXTENSION = 1;

// Singular extension of the PV node: the hash move's own score is taken
// SINGULAR_SCORE_REDUCTION shallower; the others staying the depth divided
// by PV_SINGULAR_DIVISOR below it earn half a ply, a whole depth below a
// full ply.
inline constexpr int SINGULAR_SCORE_REDUCTION = 5 * ONE_PLY;
inline constexpr int PV_SINGULAR_DIVISOR = 2;

// ----------------------------------------------------------------- quiescence

// The quiescence depth the zero-window nodes and the PV node enter with; a
// quiescence ply below passes one less.
inline constexpr int QSEARCH_ENTRY = 0;
inline constexpr int QSEARCH_PV_ENTRY = 1;

// Stand pat: the side to move may decline every capture; its static score
// counts STAND_PAT_BONUS extra for the move it has.
inline constexpr Score STAND_PAT_BONUS = 5;

// Delta pruning: when the stand-pat score lies this far below the bound,
// capturing a pawn, a minor or a rook cannot reach it, and they are not
// generated at all.
inline constexpr Score DELTA_PAWN = 160, DELTA_MINOR = 500, DELTA_ROOK = 800;

// In check: the best score starts at the static score plus EVASION_BONUS,
// plus EVASION_DELTA when pawns are dropped as targets.
inline constexpr Score EVASION_BONUS = 10, EVASION_DELTA = 200;

// A quiet evasion of the zero-window search is tried only if its recorded
// gain lifts the static score to within EVASION_GAIN_MARGIN of beta.
inline constexpr Score EVASION_GAIN_MARGIN = 25;

// Quiet checks are tried only while the static score lies within
// CHECK_STAGE_BASE plus CHECK_STAGE_STEP doubled per step of the shift of
// the bound; the shift is the quiescence depth plus the window's offset,
// kept within 0..CHECK_STAGE_MAX_SHIFT.
inline constexpr Score CHECK_STAGE_BASE = 100, CHECK_STAGE_STEP = 12;
inline constexpr int CHECK_STAGE_MAX_SHIFT = 20;

// What differs between the zero-window and the full-window quiescence.
struct QuiescenceRules {
    int checks_min_qdepth;  // quiet checks from this quiescence depth up
    int check_stage_offset; // added to the quiescence depth for the check margin
};
inline constexpr QuiescenceRules ZERO_WINDOW_QUIESCENCE = {-1, 4};
inline constexpr QuiescenceRules PV_QUIESCENCE = {-2, 5};
// The full-window search tries the captures that lose material from
// PV_BAD_CAPTURES_MIN_QDEPTH up, and from PV_POSITIONAL_MIN_QDEPTH up the
// quiet moves of large gain while the static score is within
// POSITIONAL_STAGE_MARGIN of alpha, their children at quiescence depth
// POSITIONAL_CHILD_QDEPTH.
inline constexpr int PV_BAD_CAPTURES_MIN_QDEPTH = 1;
inline constexpr int PV_POSITIONAL_MIN_QDEPTH = 0;
inline constexpr Score POSITIONAL_STAGE_MARGIN = 150;
inline constexpr int POSITIONAL_CHILD_QDEPTH = 0;
