// An engine past its banner and the uci handshake, and the tool's view of
// which moves are legal: what the protocol tests that search need.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

class UciEngine : public EngineProcess {
  public:
    // path: the engine under test, or a command line for the shell to start it.
    explicit UciEngine(const std::string& path = engine_path()) : EngineProcess(path) {
        handshake();
    }
    explicit UciEngine(const std::vector<std::string>& argv) : EngineProcess(argv) { handshake(); }

    std::vector<std::string> search(const std::string& go,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        send(go);
        return read_until("bestmove", timeout);
    }
    void ready() {
        send("isready");
        const auto lines = read_until("readyok");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "readyok");
    }

  private:
    void handshake() {
        for (int i = 0; i < 3; ++i)
            read_line();
        send("uci");
        read_until("uciok");
    }
};

inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The words of a position command after "position".
inline std::string position_command(const std::vector<std::string>& position) {
    std::string command = "position";
    for (const std::string& w : position)
        command += " " + w;
    return command;
}

// The legal moves of a position, from the tool's divide.
inline std::vector<std::string> legal_moves(const std::vector<std::string>& position) {
    std::vector<std::string> args = {"divide", "1"};
    args.insert(args.end(), position.begin(), position.end());
    std::istringstream out(run_tool(args));
    std::vector<std::string> moves;
    for (std::string line; std::getline(out, line);) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos) moves.push_back(line.substr(0, colon));
    }
    return moves;
}

inline bool is_legal(const std::vector<std::string>& position, const std::string& move) {
    for (const std::string& m : legal_moves(position))
        if (m == move) return true;
    return false;
}

// Every move of the line is legal where it is played.
inline void expect_legal_line(std::vector<std::string> position,
                              const std::vector<std::string>& line) {
    if (position.size() == 1 || position[1] != "moves") position.push_back("moves");
    for (const std::string& move : line) {
        ASSERT_TRUE(is_legal(position, move)) << move;
        position.push_back(move);
    }
}

inline int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// Everything the engine writes within the time.
inline std::vector<std::string> lines_within(EngineProcess& engine,
                                             std::chrono::milliseconds time) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> lines;
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (auto line = engine.read_line(left)) lines.push_back(*line);
    }
    return lines;
}

// The last line, for messages.
inline std::string last_of(const std::vector<std::string>& lines) {
    return lines.empty() ? "(no line)" : lines.back();
}

// The move of the last line when it is a bestmove line, else "".
inline std::string bestmove_of(const std::vector<std::string>& lines) {
    if (lines.empty() || lines.back().rfind("bestmove ", 0) != 0) return "";
    return words(lines.back())[1];
}
