// Test-only move list for random games: every legal move of the side to move,
// worked out square by square from the piece array with the slow coordinate
// walks, independent of the engine's generators and attack tables.
#pragma once

#include <vector>

#include "board/make.h"
#include "board/position.h"
#include "board_reference.h"

namespace board_mover {

// White codes lie below 8 and Black codes above it. Code 8 itself belongs to neither side.
inline bool white_piece(PieceCode p) { return p != EMPTY && p < 8; }
inline bool black_piece(PieceCode p) { return p > 8; }
inline bool own_piece(PieceCode p, bool white) { return white ? white_piece(p) : black_piece(p); }
inline int kind_of(PieceCode p) {
    return p & 7;
} // 1 pawn, 2 knight, 3 king, 4/5 bishop, 6 rook, 7 queen

inline Bitboard board_occupancy() {
    Bitboard b = 0;
    for (Square s = 0; s < 64; ++s)
        if (position().piece_on[s] != EMPTY) b |= Bitboard(1) << s;
    return b;
}

// Is s attacked by a piece of the given colour?
inline bool attacked_by(Square s, bool white) {
    // Looks outward from s. Apart from pawns, pieces move symmetrically, so a knight on s would
    // reach exactly the squares from which a knight attacks s.
    const Bitboard occupancy = board_occupancy();
    auto any = [&](Bitboard squares, auto wanted) {
        for (Square t = 0; t < 64; ++t)
            if ((squares >> t & 1) && own_piece(position().piece_on[t], white) &&
                wanted(kind_of(position().piece_on[t])))
                return true;
        return false;
    };
    // A White pawn on c4 or e4 attacks d5, so for s = d5 the candidates lie one rank lower. For
    // Black they lie one rank higher.
    const int back = white ? -1 : 1; // pawns attacking s stand one rank behind it
    if (any(reference::jumps(s, {{-1, back}, {1, back}}), [](int k) { return k == 1; }))
        return true;
    if (any(reference::jumps(
                s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}),
            [](int k) { return k == 2; }))
        return true;
    if (any(reference::jumps(
                s, {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}}),
            [](int k) { return k == 3; }))
        return true;
    // A ray includes its first occupied square, so the nearest piece is a candidate and whatever
    // stands behind it is hidden. The queen, kind 7, is accepted here and again on the rook lines.
    if (any(reference::bishop(s, occupancy), [](int k) { return k == 4 || k == 5 || k == 7; }))
        return true;
    return any(reference::rook(s, occupancy), [](int k) { return k == 6 || k == 7; });
}

// Gives -1 when that king is missing. in_check passes the result on untested, so both kings must
// be on the board.
inline Square king_square_of(bool white) {
    for (Square s = 0; s < 64; ++s)
        if (position().piece_on[s] == (white ? W_KING : B_KING)) return s;
    return -1;
}

inline bool in_check(bool white) { return attacked_by(king_square_of(white), !white); }

// Destinations a piece may go to: empty or an enemy piece other than the king.
inline bool may_land(Square to, bool white) {
    const PieceCode p = position().piece_on[to];
    return p == EMPTY || (!own_piece(p, white) && kind_of(p) != 3);
}

// Expects a pawn that still has a rank in front of it, since the square ahead is looked up without
// a bounds test.
inline void add_pawn_moves(Square from, bool white, std::vector<Move>& out) {
    const int dir = white ? 1 : -1;
    const int rank = rank_of(from), file = file_of(from);
    const int last = white ? 7 : 0;
    auto add = [&](Square to, Move kind) {
        // On the last rank one destination becomes four moves and the kind passed in is dropped.
        // En passant does not land there, so nothing is lost.
        if (rank_of(to) == last) {
            for (Move k : {MOVE_PROMO_KNIGHT, MOVE_PROMO_BISHOP, MOVE_PROMO_ROOK, MOVE_PROMO_QUEEN})
                out.push_back(make_move_code(from, to, k));
        } else {
            out.push_back(make_move_code(from, to, kind));
        }
    };
    const Square one = square_at(file, rank + dir);
    if (position().piece_on[one] == EMPTY) {
        add(one, 0);
        const bool start = rank == (white ? 1 : 6);
        const Square two = square_at(file, rank + 2 * dir);
        // The start test must come first: for a White pawn on the seventh rank, two lies off the
        // board. Being nested under the single step, the double step cannot jump over a piece.
        if (start && position().piece_on[two] == EMPTY) add(two, 0);
    }
    for (int df : {-1, 1}) {
        if (file + df < 0 || file + df > 7) continue;
        const Square to = square_at(file + df, rank + dir);
        const PieceCode victim = position().piece_on[to];
        // An ep_square of 0 counts as none. Without that test a Black pawn on b2 would take en
        // passant onto an empty a1, which is square 0.
        if (victim != EMPTY && may_land(to, white))
            add(to, 0);
        else if (victim == EMPTY && to == current().ep_square && current().ep_square != 0)
            add(to, MOVE_EN_PASSANT);
    }
}

// Handles the standard set-up alone, king on the e-file and rooks in the corners. Rights bits 1
// and 2 are White's short and long side, 4 and 8 Black's.
inline void add_castling(bool white, std::vector<Move>& out) {
    const Square base = white ? 0 : 56;
    const PieceCode king = white ? W_KING : B_KING, rook = white ? W_ROOK : B_ROOK;
    const uint8_t rights = current().castling;
    if (position().piece_on[base + 4] != king || in_check(white)) return;
    auto empty = [&](std::initializer_list<int> files) {
        for (int f : files)
            if (position().piece_on[base + f] != EMPTY) return false;
        return true;
    };
    // Tests the square the king crosses, f1 or f8. An attack on its destination is left to the
    // own-king test in legal_moves.
    if ((rights & (white ? 1 : 4)) && position().piece_on[base + 7] == rook && empty({5, 6}) &&
        !attacked_by(base + 5, !white))
        out.push_back(make_move_code(base + 4, base + 6, MOVE_CASTLE));
    // The b-file square must be empty but may be attacked, because the king does not cross it.
    if ((rights & (white ? 2 : 8)) && position().piece_on[base] == rook && empty({1, 2, 3}) &&
        !attacked_by(base + 3, !white))
        out.push_back(make_move_code(base + 4, base + 2, MOVE_CASTLE));
}

// Moves that follow the piece rules, before the own-king test.
inline std::vector<Move> pseudo_legal_moves() {
    std::vector<Move> out;
    const bool white = position().white_to_move;
    const Bitboard occupancy = board_occupancy();
    for (Square from = 0; from < 64; ++from) {
        const PieceCode p = position().piece_on[from];
        if (!own_piece(p, white)) continue;
        Bitboard targets = 0;
        switch (kind_of(p)) {
        case 1:
            add_pawn_moves(from, white, out);
            // Pawn moves are already written, so this goes to the next square and skips the shared
            // target loop.
            continue;
        case 2:
            targets = reference::jumps(
                from, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}});
            break;
        case 3:
            targets = reference::jumps(
                from, {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}});
            break;
        case 4:
        case 5:
            targets = reference::bishop(from, occupancy);
            break;
        case 6:
            targets = reference::rook(from, occupancy);
            break;
        default:
            targets = reference::bishop(from, occupancy) | reference::rook(from, occupancy);
        }
        // The slider targets can end on a piece of the mover's own colour; may_land drops those.
        for (Square to = 0; to < 64; ++to)
            if ((targets >> to & 1) && may_land(to, white)) out.push_back(make_move_code(from, to));
    }
    add_castling(white, out);
    return out;
}

// The pseudo-legal moves that do not leave the mover's king attacked, tried
// with the engine's own make and unmake.
inline std::vector<Move> legal_moves() {
    std::vector<Move> legal;
    for (Move m : pseudo_legal_moves()) {
        play_move(m);
        // play_move has passed the turn, so the mover is now the side not to move. Each move is
        // taken back before the next is tried, which leaves the position as it was found.
        if (!in_check(!position().white_to_move)) legal.push_back(m);
        take_back_move(m);
    }
    return legal;
}

} // namespace board_mover
