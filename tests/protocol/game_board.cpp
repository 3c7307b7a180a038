/*
 * Keeps the position in a 64-character array and rewrites it move by move. The constructor and
 * play both finish by counting key() in seen_, so the current position is already included when
 * occurrences looks it up. Moves carry no side of their own: play takes it from white_to_move_, so
 * they must arrive in game order. fen extends the same key with the two counters.
 */
#include "game_board.h"

#include <cctype>
#include <sstream>

namespace {

// Expects a to h and 1 to 8; "e4" gives 3 * 8 + 4 = 28.
int square(char file, char rank) { return (rank - '1') * 8 + (file - 'a'); }

// The castling right lost when a piece leaves or lands on a square.
char right_of(int sq) {
    switch (sq) {
    case 0:
        return 'Q';
    case 7:
        return 'K';
    case 56:
        return 'q';
    case 63:
        return 'k';
    default:
        return 0;
    }
}

void drop_right(std::string& rights, char right) {
    const auto at = rights.find(right);
    if (right != 0 && at != std::string::npos) rights.erase(at, 1);
}

} // namespace

GameBoard::GameBoard(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep >> reversible_ >> fullmove_;
    // FEN lists rank 8 first, so filling starts at index 56 and works down.
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            --rank, file = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            for (int i = 0; i < c - '0'; ++i)
                board_[rank * 8 + file++] = '.';
        } else {
            board_[rank * 8 + file++] = c;
        }
    }
    white_to_move_ = side == "w";
    castling_ = castling == "-" ? "" : castling;
    ++seen_[key()];
}

void GameBoard::play(const std::string& move) {
    const int from = square(move[0], move[1]), to = square(move[2], move[3]);
    const char piece = board_[from];
    const bool pawn = piece == 'P' || piece == 'p';
    // Read before the target is overwritten. It stays false for en passant, where the pawn test
    // still resets reversible_.
    const bool capture = board_[to] != '.';
    // En passant: a pawn moving diagonally onto an empty square.
    if (pawn && !capture && (from - to) % 8 != 0) board_[white_to_move_ ? to - 8 : to + 8] = '.';
    // Castling: the king moves two files and the rook jumps over it.
    if ((piece == 'K' || piece == 'k') && (to - from == 2 || from - to == 2)) {
        // For e1g1 (4 to 6) the rook goes from 7 to 5; for e1c1 (4 to 2), from 0 to 3.
        const int rook_from = to > from ? from + 3 : from - 4, rook_to = (from + to) / 2;
        board_[rook_to] = board_[rook_from];
        board_[rook_from] = '.';
    }
    board_[to] = piece;
    board_[from] = '.';
    if (move.size() > 4) {
        const char promoted = char(std::tolower(static_cast<unsigned char>(move[4])));
        board_[to] =
            white_to_move_ ? char(std::toupper(static_cast<unsigned char>(promoted))) : promoted;
    }
    if (piece == 'K') drop_right(castling_, 'K'), drop_right(castling_, 'Q');
    if (piece == 'k') drop_right(castling_, 'k'), drop_right(castling_, 'q');
    drop_right(castling_, right_of(from));
    // The target counts too, because a rook captured in its corner ends that right: h1h8 can drop
    // both K and k.
    drop_right(castling_, right_of(to));
    reversible_ = pawn || capture ? 0 : reversible_ + 1;
    if (!white_to_move_) ++fullmove_;
    white_to_move_ = !white_to_move_;
    // Must come last, as key() reads the updated board, side and rights.
    ++seen_[key()];
}

std::string GameBoard::placement() const {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = board_[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            // Writes the pending run of empty squares before the piece, so "....P..." becomes
            // "4P3".
            if (empty) text += char('0' + empty), empty = 0;
            text += c;
        }
        if (empty) text += char('0' + empty);
        if (rank) text += '/';
    }
    return text;
}

std::string GameBoard::key() const {
    return placement() + (white_to_move_ ? " w " : " b ") + (castling_.empty() ? "-" : castling_);
}

std::string GameBoard::fen() const {
    return key() + " - " + std::to_string(reversible_) + " " + std::to_string(fullmove_);
}

char GameBoard::at(const std::string& sq) const { return board_[square(sq[0], sq[1])]; }

int GameBoard::occurrences() const {
    const auto it = seen_.find(key());
    return it == seen_.end() ? 0 : it->second;
}
