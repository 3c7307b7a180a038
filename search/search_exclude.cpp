// Exclusion searches: is a node's hash move singular? They search the node as
// an all node with that one move left out, under a key of their own, and
// tell whether every other move stays below a lowered beta. The search out of
// check shares the body of the all node (search_nonpv.cpp), the one in check
// that of the all node in check (all_check.h).
#include "board/keys.h"
#include "search/all_check.h"
#include "search/search.h"

template <Colour Us>
uint64_t exclusion_key(uint32_t excluded) {
    constexpr Colour Them = ~Us;
    return current().hash_key ^ piece_keys[Side<Us>::king][move_from(excluded)] ^
           piece_keys[Side<Them>::king][move_to(excluded)];
}

template <Colour Us>
Score search_exclude_check(Score beta, int depth, uint32_t excluded) {
    return all_check_node<Us, true>(beta, depth, excluded);
}

template uint64_t exclusion_key<White>(uint32_t);
template uint64_t exclusion_key<Black>(uint32_t);
template Score search_exclude_check<White>(Score, int, uint32_t);
template Score search_exclude_check<Black>(Score, int, uint32_t);
