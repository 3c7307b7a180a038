// A plain board that follows a game by its move texts, independently of the
// engine: where the pieces stand, whose move it is, the castling rights, the
// moves since the last capture or pawn move and how often each position has
// stood on the board. Moves are taken as legal; the tool checks that.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

class GameBoard {
  public:
    // The start position, or a FEN whose en passant field is "-".
    explicit GameBoard(
        const std::string& fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    void play(const std::string& move);

    // The FEN of the position; the en passant field is always "-", so it
    // names the position exactly unless the last move was a double push.
    std::string fen() const;
    int reversible() const { return reversible_; }
    // The piece on a square given as text ("e4"), '.' when it is empty.
    char at(const std::string& square) const;
    // Times the current position (placement, side, castling) has occurred.
    int occurrences() const;

  private:
    std::string placement() const;
    std::string key() const;

    char board_[64]; // a1 = 0, h8 = 63; '.' for an empty square
    bool white_to_move_ = true;
    std::string castling_;
    int reversible_ = 0;
    int fullmove_ = 1;
    std::map<std::string, int> seen_;
};

// A game as the position command gives it: the words after "position",
// ending with "moves" and the moves so far, and the board that follows it.
struct Game {
    std::vector<std::string> position;
    GameBoard board;

    explicit Game(const std::string& fen) : position{"fen"}, board(fen) {
        std::istringstream in(fen);
        for (std::string w; in >> w;)
            position.push_back(w);
        position.push_back("moves");
        first_move_ = position.size();
    }
    void play(const std::string& move) {
        position.push_back(move);
        board.play(move);
    }
    void play_line(const std::vector<std::string>& moves) {
        for (const std::string& m : moves)
            play(m);
    }
    size_t plies() const { return position.size() - first_move_; }

  private:
    size_t first_move_ = 0;
};
