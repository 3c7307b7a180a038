// Test-only set-up of a search root the way the driver leaves it: the
// position in the fixed root record, the record below it empty, the root
// evaluated with the full window, and the search tables cleared. Also the
// colour-mirrored twin of a FEN and of a move, so that every case can be
// searched for both sides.
#pragma once

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

#include "board/make.h"
#include "board/position.h"
#include "board_fixture.h"
#include "eval/evaluate.h"
#include "search/node_rules.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace search_root {

inline void clear_search_tables() {
    tt_clear();
    reset_history_table();
    clear_eval_cache();
    clear_gain_table();
    limits().analysis_mode = false;
}

// Moves the current record into the root record, as the driver's compaction
// does, and evaluates it.
inline void make_current_the_root() {
    const PlyState now = current();
    std::memset(ply_stack(), 0, sizeof(PlyState) * CLEARED_PLY_RECORDS);
    ply_stack()[ROOT_RECORD] = now;
    position().ply_state = &ply_stack()[ROOT_RECORD];
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
}

// The FEN's position after the given game moves (coordinate text), with the
// key history of the game below the root.
inline void set_root(const std::string& fen, std::initializer_list<const char*> game = {}) {
    clear_search_tables();
    board_fixture::set_position(fen);
    for (const char* text : game)
        play_move(board_fixture::move_code(text));
    for (int i = 0; i <= ply_index(); ++i)
        key_history()[i] = ply_stack()[i].hash_key;
    key_history_top() = ply_index();
    make_current_the_root();
}

inline bool side_in_check() {
    const PlyState& s = current();
    return (position().white_to_move ? s.king_checkers[White] : s.king_checkers[Black]) != 0;
}

inline Score pv(Score alpha, Score beta, int depth) {
    const int in_check = side_in_check() ? 1 : 0;
    return position().white_to_move ? search_pv<White>(alpha, beta, depth, in_check)
                                    : search_pv<Black>(alpha, beta, depth, in_check);
}

// The move the node left in its move slot.
inline Move slot_move() { return next_move_slot(); }

// Makes a move below the current node the way a parent node does: make,
// then evaluate the new position without bounds.
inline void play_in_tree(Move m) {
    if (position().white_to_move)
        make_white(m);
    else
        make_black(m);
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, m);
}
inline void play_in_tree(const char* text) { play_in_tree(board_fixture::move_code(text)); }

// The entry of the current position (or of key) in the table, if any.
// The key of the position after the move, without searching it.
inline uint64_t key_after(Move m) {
    play_move(m);
    const uint64_t key = current().hash_key;
    take_back_move(m);
    return key;
}

inline const TransEntry* find_entry(uint64_t key) {
    const TransEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i)
        if (bucket[i].lock == tt_lock(key) && (bucket[i].lower_depth || bucket[i].upper_depth))
            return &bucket[i];
    return nullptr;
}

// An entry of the key holding a lower bound of exactly this depth.
inline const TransEntry* find_lower_bound(uint64_t key, int depth) {
    const TransEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i)
        if (bucket[i].lock == tt_lock(key) && bucket[i].lower_depth == depth) return &bucket[i];
    return nullptr;
}

// Colours swapped and the board turned upside down.
inline std::string mirror_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, rest;
    in >> placement >> side >> castling >> ep;
    std::getline(in, rest);
    return board_fixture::mirrored_placement(placement) + " " + (side == "w" ? "b" : "w") + " " +
           board_fixture::mirrored_castling(castling) + " " + board_fixture::mirrored_ep(ep) + rest;
}

inline Move mirror_move(Move m) {
    return make_move_code(move_from(m) ^ 56, move_to(m) ^ 56, Move(move_kind(m)));
}

} // namespace search_root
