// The node searches. Each exists for White and for Black to move; the
// templates are defined in the file of their node kind and instantiated there
// for both colours.
#pragma once

#include "board/side.h"
#include "board/types.h"
#include "eval/evaluate.h" // NO_LOWER_BOUND, NO_UPPER_BOUND

// Quiescence.
template <Colour Us>
Score qsearch(Score beta, int qdepth);
template <Colour Us>
Score qsearch_check(Score beta, int qdepth);
template <Colour Us>
Score qsearch_pv(Score alpha, Score beta, int qdepth);
template <Colour Us>
Score qsearch_pv_check(Score alpha, Score beta, int qdepth);

// Zero-window searches of non-PV nodes (depth in half-plies).
template <Colour Us>
Score search_cut(Score beta, int depth);
template <Colour Us>
Score search_all(Score beta, int depth);
template <Colour Us>
Score search_low(Score beta, int depth);

// The same with the side to move in check, and the exclusion searches.
template <Colour Us>
Score search_cut_check(Score beta, int depth);
template <Colour Us>
Score search_all_check(Score beta, int depth);
template <Colour Us>
Score search_low_check(Score beta, int depth);
template <Colour Us>
Score search_exclude(Score beta, int depth, uint32_t excluded);
template <Colour Us>
Score search_exclude_check(Score beta, int depth, uint32_t excluded);
// The key an exclusion search probes and stores under: the position's key
// mixed with the excluded move (its low 15 bits), so that it never meets the
// entries of the full position nor those of another excluded move.
template <Colour Us>
uint64_t exclusion_key(uint32_t excluded);

// Full-window search of PV nodes.
template <Colour Us>
Score search_pv(Score alpha, Score beta, int depth, int in_check);
