// The analysis words of go (nodes, mate, searchmoves), the MultiPV, Move
// Overhead and Clear Hash options, the scored line before every answer, a
// ponder search resting at its limit, the table's memory, the end of input
// and quit, driven as a client library drives the engine: no isready before
// the first go, one limit at a time unless a case is about two of them.
// Every answer is checked as a controller reads it: a legal move, shown by a
// full line before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Position = std::vector<std::string>;

const Position START = {"startpos"};
const Position AFTER_E4 = {"startpos", "moves", "e2e4"};
const Position KIWIPETE = {
    "fen", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-", "0", "1"};
const Position ROOK_ENDING = {"fen", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-", "0", "1"};
// Rf6-a6 mates in three, and no other move mates at all.
const Position MATE_IN_THREE = {"fen", "r5rk/5p1p/5R2/4B3/8/8/7P/7K", "w", "-", "-", "0", "1"};
const Position MATE_IN_ONE = {"fen", "k7/8/1K6/8/8/8/8/7R", "w", "-", "-", "0", "1"};
// Black mates with Qd8-h4.
const Position BLACK_MATES_IN_ONE = {"startpos", "moves", "f2f3", "e7e5", "g2g4"};
// Black is mated in two whatever it plays.
const Position MATED_IN_TWO = {"fen", "7k/8/6K1/8/8/8/8/6R1", "b", "-", "-", "0", "1"};
// Fool's mate: White is checkmated.
const Position MATED = {
    "fen", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR", "w", "KQkq", "-", "1", "3"};
const Position STALEMATE = {"fen", "7k/5Q2/6K1/8/8/8/8/8", "b", "-", "-", "0", "1"};
// The black king's five moves are all Black has.
const Position FIVE_MOVES = {"fen", "4k3/8/8/8/8/8/8/R3K3", "b", "-", "-", "0", "1"};
// The knight is pinned: its three captures, which come first, are illegal;
// only the king moves (e1d1, e1f1).
const Position PINNED_KNIGHT = {"fen", "4r2k/8/8/8/3p4/2p3p1/4N3/4K3", "w", "-", "-", "0", "1"};
const Position EN_PASSANT = {"fen", "4k3/8/8/3pP3/8/8/8/4K3", "w", "-", "d6", "0", "1"};
// Fourteen queens: the first iteration takes thousands of nodes.
const Position QUEENS = {"fen", "k7/8/qqqqqqq1/8/8/1QQQQQQQ/8/7K", "w", "-", "-", "0", "1"};

// A full line as a controller reads it.
struct ScoreLine {
    int multipv = 0; // 0: a line without a number
    int depth = 0;
    std::string score; // "cp 12", "mate 3"
    int64_t time_ms = 0;
    uint64_t nodes = 0;
    std::vector<std::string> pv;
};

const std::regex score_line_format(
    R"(info (multipv (\d+) )?depth (\d+) seldepth \d+ score ((cp|mate) -?\d+) (upperbound|lowerbound|) )"
    R"(time (\d+) nodes (\d+) nps \d+( pv ([a-h][1-8][a-h][1-8][nbrq]?( [a-h][1-8][a-h][1-8][nbrq]?)*))?)"
    R"(( cpuload \d+)?)");

std::optional<ScoreLine> score_line(const std::string& line) {
    std::smatch m;
    if (!std::regex_match(line, m, score_line_format)) return std::nullopt;
    ScoreLine s;
    s.multipv = m[2].matched ? std::stoi(m[2]) : 0;
    s.depth = std::stoi(m[3]);
    s.score = m[4];
    s.time_ms = std::stoll(m[7]);
    s.nodes = std::stoull(m[8]);
    if (m[10].matched) s.pv = words(m[10]);
    return s;
}

std::vector<ScoreLine> score_lines(const std::vector<std::string>& lines) {
    std::vector<ScoreLine> out;
    for (const std::string& line : lines)
        if (auto s = score_line(line)) out.push_back(*s);
    return out;
}

// A score as a number to order by: mates beyond every centipawn score, the
// sooner the better (or, for a mate against the side, the later).
int score_value(const std::string& score) {
    const std::vector<std::string> w = words(score);
    const int n = std::stoi(w[1]);
    if (w[0] == "cp") return n;
    return n > 0 ? 100000 - n : -100000 - n;
}

// What a controller takes from a search: the answer, its ponder move and the
// line that shows it (the last one, or the first of the last multipv lines).
struct Answer {
    std::string move; // "" when no bestmove came
    std::string ponder;
    std::optional<ScoreLine> line;
};

Answer answer_of(const std::vector<std::string>& lines) {
    Answer a;
    if (lines.empty()) return a;
    const std::vector<std::string> last = words(lines.back());
    if (last.empty() || last[0] != "bestmove" || last.size() < 2) return a;
    a.move = last[1];
    if (last.size() == 4 && last[2] == "ponder") a.ponder = last[3];
    const std::vector<ScoreLine> scored = score_lines(lines);
    for (auto s = scored.rbegin(); s != scored.rend(); ++s) {
        if (s->multipv > 1) continue;
        a.line = *s;
        break;
    }
    return a;
}

// The position after one more move.
Position after(Position position, const std::string& move) {
    if (std::find(position.begin(), position.end(), "moves") == position.end())
        position.push_back("moves");
    position.push_back(move);
    return position;
}

// The legal moves of a position, asked of the tool once.
bool legal_in(const Position& position, const std::string& move) {
    static std::map<Position, std::set<std::string>> known;
    auto found = known.find(position);
    if (found == known.end()) {
        const std::vector<std::string> moves = legal_moves(position);
        found = known.emplace(position, std::set<std::string>(moves.begin(), moves.end())).first;
    }
    return found->second.count(move) == 1;
}

// The answer is a legal move shown by the full line before it, whose second
// move, when it has one, is the ponder move.
Answer expect_answer_shown(const Position& position, const std::vector<std::string>& lines,
                           const std::string& what) {
    const Answer a = answer_of(lines);
    EXPECT_FALSE(a.move.empty()) << what << ": no bestmove; " << last_of(lines);
    if (a.move.empty()) return a;
    EXPECT_TRUE(legal_in(position, a.move)) << what << ": " << a.move;
    EXPECT_TRUE(a.line.has_value()) << what << ": no line with a score before " << a.move;
    if (!a.line) return a;
    EXPECT_FALSE(a.line->pv.empty()) << what << ": the line shows no move";
    if (a.line->pv.empty()) return a;
    EXPECT_EQ(a.line->pv[0], a.move) << what;
    if (a.line->pv.size() >= 2) {
        EXPECT_EQ(a.ponder, a.line->pv[1]) << what;
    }
    if (a.ponder != "NULL") {
        EXPECT_TRUE(legal_in(after(position, a.move), a.ponder)) << what << ": " << a.ponder;
    }
    return a;
}

// Sends the position and the go, and reads up to the answer.
std::vector<std::string> search(UciEngine& engine, const Position& position, const std::string& go,
                                std::chrono::milliseconds timeout = 60s) {
    engine.send(position_command(position));
    return engine.search(go, timeout);
}

// The position's static score, from the tool, as the engine shows it.
std::string static_score(const Position& position) {
    std::vector<std::string> args = {"eval"};
    args.insert(args.end(), position.begin(), position.end());
    const std::vector<std::string> w = words(last_line(run_tool(args)));
    return w.size() == 2 && w[0] == "eval" ? "cp " + w[1] : "";
}

// Nothing but readyok follows: no second answer.
void expect_no_second_answer(UciEngine& engine, const std::string& what) {
    engine.send("isready");
    const auto after = engine.read_until("readyok", 10s);
    ASSERT_FALSE(after.empty()) << what;
    EXPECT_EQ(after.back(), "readyok") << what;
    EXPECT_EQ(count_prefix(after, "bestmove"), 0) << what << ": a second bestmove";
}

std::string text_of(const Position& position) { return position_command(position); }

// go nodes

bool within_node_limit(uint64_t nodes, uint64_t limit) {
    return nodes >= limit && nodes <= limit + limit / 100 + 100;
}

// The last line is written after the stop: its node count is the search's
// total. A search stopped before its first iteration finished shows the
// root's static score at depth 0.
TEST(NodeLimit, TheAnswerComesWithinAHundredthAndAHundredNodesOfTheLimit) {
    const struct {
        const Position& position;
        uint64_t nodes;
    } cases[] = {
        {START, 1},        {AFTER_E4, 1},     {KIWIPETE, 1},        {QUEENS, 100},
        {START, 10000},    {START, 50000},    {AFTER_E4, 10000},    {AFTER_E4, 50000},
        {KIWIPETE, 10000}, {KIWIPETE, 50000}, {ROOK_ENDING, 10000}, {ROOK_ENDING, 50000},
        {QUEENS, 50000},
    };
    UciEngine engine;
    for (const auto& c : cases) {
        const std::string what = text_of(c.position) + ", go nodes " + std::to_string(c.nodes);
        engine.send("ucinewgame");
        const auto lines = search(engine, c.position, "go nodes " + std::to_string(c.nodes));
        const Answer a = expect_answer_shown(c.position, lines, what);
        if (!a.line) continue;
        const ScoreLine total = score_lines(lines).back();
        EXPECT_TRUE(within_node_limit(total.nodes, c.nodes)) << what << ": " << total.nodes;
        if (a.line->depth == 0) {
            EXPECT_EQ(a.line->score, static_score(c.position)) << what;
        }
    }
}

// The limits of one go: whichever runs out first ends the search.
TEST(NodeLimit, TheFirstLimitToRunOutEndsTheSearch) {
    const struct {
        const char* go;
        int depth;      // the answer's depth when the depth ends it, else 0
        uint64_t nodes; // the node limit when it ends the search, else 0
    } cases[] = {
        {"go depth 3 nodes 100000000", 3, 0},
        {"go nodes 20000 depth 60", 0, 20000},
        {"go movetime 60000 nodes 5000", 0, 5000},
        {"go nodes 5000 wtime 600000 btime 600000", 0, 5000},
        {"go nodes 100000000 movetime 200", 0, 0},
    };
    UciEngine engine;
    for (const auto& c : cases) {
        engine.send("ucinewgame");
        engine.send(position_command(START));
        engine.send(c.go);
        const auto lines = engine.read_until("bestmove", 20s);
        const Answer a = expect_answer_shown(START, lines, c.go);
        if (!a.line) continue;
        const ScoreLine total = score_lines(lines).back();
        if (c.depth) {
            EXPECT_EQ(a.line->depth, c.depth) << c.go;
        }
        if (c.nodes) {
            EXPECT_TRUE(within_node_limit(total.nodes, c.nodes)) << c.go << ": " << total.nodes;
        }
        EXPECT_LT(total.nodes, 100000000u) << c.go;
    }
}

TEST(NodeLimit, StopAtOnceAfterGoNodes) {
    for (const char* go : {"go nodes 100000000", "go nodes 1", "go nodes 50000"}) {
        UciEngine engine;
        engine.send(position_command(KIWIPETE));
        engine.send_raw(std::string(go) + "\nstop\n");
        const auto lines = engine.read_until("bestmove", 20s);
        expect_answer_shown(KIWIPETE, lines, go);
        expect_no_second_answer(engine, go);
    }
}

// White is a queen down and can only repeat the position: a game's search
// counts the repetition as a draw, analysis does not (the 32-bit engine
// analyses every search without a clock). A node limit is searched like a
// depth limit, not as analysis.
TEST(NodeLimit, IsSearchedAsADepthLimitIsNotAsAnalysis) {
    const Position repeating = {
        "fen", "6k1/8/8/8/8/8/q7/6K1", "w", "-", "-", "0", "1", "moves", "g1h1", "g8h8", "h1g1",
        "h8g8"};
    UciEngine engine;
    const Answer depth = answer_of(search(engine, repeating, "go depth 6"));
    engine.send("ucinewgame");
    const Answer nodes = answer_of(search(engine, repeating, "go nodes 20000"));
    engine.send("ucinewgame");
    engine.send(position_command(repeating));
    engine.send("go infinite");
    std::this_thread::sleep_for(300ms);
    engine.send("stop");
    const Answer analysis = answer_of(engine.read_until("bestmove", 10s));
    ASSERT_TRUE(depth.line && nodes.line && analysis.line);
    EXPECT_NE(analysis.line->score, "cp 0") << "analysis knows no draw here";
    EXPECT_EQ(depth.line->score == "cp 0", !is_32bit_engine());
    EXPECT_EQ(nodes.line->score == "cp 0", depth.line->score == "cp 0") << nodes.line->score;
    EXPECT_EQ(nodes.move, depth.move);
}

// A search stopped while White's root moves are still being tried for
// legality (its node limit is reached within them) answers a legal move of
// the list it searches, the first in the root's order, shown by its line.
// Fails today: the node limit's first polls come while the root list is
// built, before it is sorted and narrowed to searchmoves, and when the
// first moves tried were illegal the list is still empty: "go nodes 1" on
// PINNED_KNIGHT answers bestmove NULL after "score cp 0" without a move,
// "go nodes 8 searchmoves e1f1" there answers e1d1, "go nodes 1 searchmoves
// e1d1" on EN_PASSANT answers e5d6, and on QUEENS "go nodes 1" answers b3b6
// where a stop in the first iteration answers the first root move, h3e6.
TEST(NodeLimit, AStopAmongTheRootMovesAnswersALegalMoveOfTheSearchedList) {
    const struct {
        const Position& position;
        const char* go;
        std::set<std::string> answers;
    } cases[] = {
        {PINNED_KNIGHT, "go nodes 1", {"e1d1", "e1f1"}},
        {PINNED_KNIGHT, "go nodes 4", {"e1d1", "e1f1"}},
        {PINNED_KNIGHT, "go nodes 8 searchmoves e1f1", {"e1f1"}},
        {EN_PASSANT, "go nodes 1 searchmoves e1d1", {"e1d1"}},
        {EN_PASSANT, "go nodes 1 searchmoves e1d1 e1f1 e1d2", {"e1d1", "e1f1", "e1d2"}},
    };
    UciEngine engine;
    for (const auto& c : cases) {
        const std::string what = text_of(c.position) + ", " + c.go;
        const Answer a = expect_answer_shown(c.position, search(engine, c.position, c.go), what);
        EXPECT_EQ(c.answers.count(a.move), 1u) << what << ": " << a.move;
    }
    // The first root move, as a stop within the first iteration answers it.
    engine.send(position_command(QUEENS));
    engine.send_raw("go infinite\nstop\n");
    const Answer stopped = answer_of(engine.read_until("bestmove", 20s));
    EXPECT_EQ(answer_of(search(engine, QUEENS, "go nodes 1")).move, stopped.move);
}

// Where the side to move makes few of the nodes, its polls come further
// apart. Fails today: White's make polls every N/256 White moves (rounded
// down to a power of two), which in these endings is well over N/100 of
// all nodes: ROOK_ENDING with "go nodes 262144" ends at 265437 nodes (the
// bound is 264865), Black to move there with "go nodes 300000" at 303538,
// the queen against rook ending with 262144 at 265430.
TEST(NodeLimit, TheAnswerComesWithinAHundredthInEndingsToo) {
    const Position rook_ending_black = {
        "fen", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "b", "-", "-", "0", "1"};
    const Position queen_and_rook = {"fen", "4k3/8/8/8/8/8/8/r3K2Q", "w", "-", "-", "0", "1"};
    const struct {
        const Position& position;
        uint64_t nodes;
    } cases[] = {
        {ROOK_ENDING, 262144},
        {rook_ending_black, 300000},
        {queen_and_rook, 262144},
    };
    UciEngine engine;
    for (const auto& c : cases) {
        const std::string what = text_of(c.position) + ", go nodes " + std::to_string(c.nodes);
        engine.send("ucinewgame");
        const auto lines = search(engine, c.position, "go nodes " + std::to_string(c.nodes));
        expect_answer_shown(c.position, lines, what);
        const auto scored = score_lines(lines);
        ASSERT_FALSE(scored.empty()) << what;
        EXPECT_TRUE(within_node_limit(scored.back().nodes, c.nodes))
            << what << ": " << scored.back().nodes;
    }
}

// go mate

// The final line's depth and node count after a go in a new engine.
ScoreLine final_line(const Position& position, const std::string& go) {
    UciEngine engine;
    const auto lines = search(engine, position, go);
    const auto scored = score_lines(lines);
    return scored.empty() ? ScoreLine{} : scored.back();
}

// The search ends after the first iteration that proves a mate in N moves or
// fewer: a depth-limited search to that depth in a new engine ends with the
// same nodes, and one a ply shallower shows no such mate.
TEST(MateLimit, EndsAfterTheFirstIterationThatProvesTheMate) {
    const struct {
        const Position& position;
        const char* go;
        const char* answer;
        const char* score;
    } cases[] = {
        {MATE_IN_THREE, "go mate 3", "f6a6", "mate 3"},
        {MATE_IN_THREE, "go mate 5", "f6a6", "mate 3"},
        {MATE_IN_ONE, "go mate 1", "h1h8", "mate 1"},
        {BLACK_MATES_IN_ONE, "go mate 2", "d8h4", "mate 1"},
    };
    for (const auto& c : cases) {
        const std::string what = text_of(c.position) + ", " + c.go;
        UciEngine engine;
        const Answer a =
            expect_answer_shown(c.position, search(engine, c.position, c.go, 30s), what);
        ASSERT_TRUE(a.line) << what;
        EXPECT_EQ(a.move, c.answer) << what;
        EXPECT_EQ(a.line->score, c.score) << what;
        const int depth = a.line->depth;
        const ScoreLine same = final_line(c.position, "go depth " + std::to_string(depth));
        EXPECT_EQ(same.nodes, a.line->nodes) << what << ": not the iteration at depth " << depth;
        if (depth > 1) {
            const ScoreLine shallower =
                final_line(c.position, "go depth " + std::to_string(depth - 1));
            const int mate_moves = std::stoi(words(c.go)[2]);
            const bool proven = shallower.score.rfind("mate ", 0) == 0 &&
                                std::stoi(words(shallower.score)[1]) > 0 &&
                                std::stoi(words(shallower.score)[1]) <= mate_moves;
            EXPECT_FALSE(proven) << what << ": already at depth " << depth - 1;
        }
    }
}

// Only the side to move's own mate ends the search: a longer one, or one
// against it, leaves it to its other limit.
TEST(MateLimit, ALongerMateOrOneAgainstTheSideToMoveDoesNotEndIt) {
    const struct {
        const Position& position;
        const char* go;
        int depth;
        const char* score;
    } cases[] = {
        {MATE_IN_THREE, "go mate 2 depth 6", 6, "mate 3"},
        {MATED_IN_TWO, "go mate 3 depth 6", 6, "mate -2"},
    };
    UciEngine engine;
    for (const auto& c : cases) {
        const std::string what = text_of(c.position) + ", " + c.go;
        engine.send("ucinewgame");
        const Answer a = expect_answer_shown(c.position, search(engine, c.position, c.go), what);
        ASSERT_TRUE(a.line) << what;
        EXPECT_EQ(a.line->depth, c.depth) << what;
        EXPECT_EQ(a.line->score, c.score) << what;
    }
}

// searchmoves

TEST(SearchMoves, OnlyTheListedLegalMovesAreSearched) {
    const struct {
        const Position& position;
        const char* go;
        std::set<std::string> answers; // empty: any legal move
        int depth;                     // of the answer's line; 0: not checked
        bool stop;                     // sent after a while
    } cases[] = {
        {START, "go depth 4 searchmoves a2a3", {"a2a3"}, 4, false},
        {START, "go searchmoves e2e5 a2a3 a2a3 b1c3 depth 4", {"a2a3", "b1c3"}, 4, false},
        {START, "go searchmoves e2e5 zz e7e5 a2a3q depth 3", {}, 3, false},
        {START, "go searchmoves h2h3 nodes 3000", {"h2h3"}, 0, false},
        {START, "go searchmoves g2g4 infinite", {"g2g4"}, 0, true},
        {AFTER_E4, "go depth 4 searchmoves a7a6 h7h6", {"a7a6", "h7h6"}, 4, false},
        {{"fen", "r3k2r/8/8/8/8/8/8/R3K2R", "w", "KQkq", "-", "0", "1"},
         "go depth 3 searchmoves e1c1",
         {"e1c1"},
         3,
         false},
        {{"fen", "4k3/P7/8/8/8/8/8/4K3", "w", "-", "-", "0", "1"},
         "go depth 3 searchmoves a7a8n a7a8r",
         {"a7a8n", "a7a8r"},
         3,
         false},
        {EN_PASSANT, "go depth 3 searchmoves e5d6", {"e5d6"}, 3, false},
        {EN_PASSANT, "go depth 3 searchmoves e1d1 e5e6", {"e1d1", "e5e6"}, 3, false},
        {MATE_IN_THREE, "go mate 3 searchmoves h2h3 f6a6", {"f6a6"}, 0, false},
    };
    UciEngine engine;
    for (const auto& c : cases) {
        const std::string what = text_of(c.position) + ", " + c.go;
        engine.send("ucinewgame");
        engine.send(position_command(c.position));
        engine.send(c.go);
        if (c.stop) {
            std::this_thread::sleep_for(300ms);
            engine.send("stop");
        }
        const auto lines = engine.read_until("bestmove", 30s);
        const Answer a = expect_answer_shown(c.position, lines, what);
        if (c.depth && a.line) {
            EXPECT_EQ(a.line->depth, c.depth) << what;
        }
        if (c.answers.empty()) continue;
        EXPECT_EQ(c.answers.count(a.move), 1u) << what << ": " << a.move;
        // Every line shows a listed move.
        for (const ScoreLine& s : score_lines(lines)) {
            if (s.pv.empty()) continue;
            EXPECT_EQ(c.answers.count(s.pv[0]), 1u) << what << ": a line of " << s.pv[0];
        }
    }
}

// MultiPV

// The lines of each iteration: numbered from 1, as many as min(K, moves),
// distinct legal moves, ordered by score. Returns the blocks, one per depth.
std::vector<std::vector<ScoreLine>> expect_line_blocks(const Position& position,
                                                       const std::vector<std::string>& lines,
                                                       size_t expected, const std::string& what) {
    const std::vector<std::string> legal = legal_moves(position);
    const std::set<std::string> legal_set(legal.begin(), legal.end());
    std::vector<std::vector<ScoreLine>> blocks;
    for (const ScoreLine& s : score_lines(lines)) {
        if (s.multipv == 0) continue;
        if (s.multipv == 1) blocks.emplace_back();
        if (blocks.empty()) {
            ADD_FAILURE() << what << ": multipv " << s.multipv << " first";
            continue;
        }
        blocks.back().push_back(s);
    }
    for (const auto& block : blocks) {
        EXPECT_EQ(block.size(), expected) << what << " at depth " << block[0].depth;
        std::set<std::string> moves;
        for (size_t k = 0; k < block.size(); ++k) {
            EXPECT_EQ(block[k].multipv, int(k + 1)) << what;
            EXPECT_EQ(block[k].depth, block[0].depth) << what;
            EXPECT_FALSE(block[k].pv.empty()) << what;
            if (block[k].pv.empty()) continue;
            EXPECT_EQ(legal_set.count(block[k].pv[0]), 1u) << what << ": " << block[k].pv[0];
            moves.insert(block[k].pv[0]);
            if (k == 0) continue;
            EXPECT_GE(score_value(block[k - 1].score), score_value(block[k].score))
                << what << " at depth " << block[0].depth << ", line " << k + 1;
        }
        EXPECT_EQ(moves.size(), block.size()) << what << ": a move in two lines";
    }
    return blocks;
}

TEST(MultiPv, EachIterationShowsItsBestMovesInOrder) {
    const struct {
        const Position& position;
        int lines;
        size_t shown; // min(lines, legal moves)
    } cases[] = {
        {START, 3, 3},    {FIVE_MOVES, 8, 5},   {START, 256, 20},
        {AFTER_E4, 2, 2}, {MATED_IN_TWO, 4, 1}, {MATE_IN_THREE, 3, 3},
    };
    for (const auto& c : cases) {
        const std::string what = text_of(c.position) + ", MultiPV " + std::to_string(c.lines);
        UciEngine engine;
        engine.send("setoption name MultiPV value " + std::to_string(c.lines));
        const auto lines = search(engine, c.position, "go depth 4");
        const auto blocks = expect_line_blocks(c.position, lines, c.shown, what);
        ASSERT_EQ(blocks.size(), 4u) << what << ": one block per iteration";
        for (size_t d = 0; d < blocks.size(); ++d)
            EXPECT_EQ(blocks[d][0].depth, int(d + 1)) << what;
        const Answer a = expect_answer_shown(c.position, lines, what);
        EXPECT_EQ(a.move, blocks.back()[0].pv[0]) << what;
        expect_legal_line(c.position, blocks.back()[0].pv);
    }
}

// The lines without what depends on the clock: times, speeds, the cpuload
// and the lines written by the clock.
std::vector<std::string> timeless(const std::vector<std::string>& lines) {
    static const std::regex times(R"( (time|nps) \d+)");
    static const std::regex load(R"( cpuload \d+)");
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("info time ", 0) != 0 && line.rfind("info currmove ", 0) != 0)
            out.push_back(std::regex_replace(std::regex_replace(line, times, " $1 _"), load, ""));
    return out;
}

// MultiPV 1, also set back from another value, is the search without lines:
// the same lines, the same nodes.
TEST(MultiPv, OneLineIsTheOrdinarySearch) {
    for (const Position& position : {START, KIWIPETE}) {
        UciEngine plain;
        const auto expected = timeless(search(plain, position, "go depth 10"));
        UciEngine reset;
        reset.send("setoption name MultiPV value 4");
        reset.send("setoption name MultiPV value 1");
        EXPECT_EQ(timeless(search(reset, position, "go depth 10")), expected) << text_of(position);
    }
}

TEST(MultiPv, AValueOutOfRangeKeepsTheLastOne) {
    UciEngine engine;
    engine.send("setoption name MultiPV value 2");
    for (const char* value : {"0", "257", "-3", "two", ""})
        engine.send(std::string("setoption name MultiPV value ") + value);
    const auto lines = search(engine, START, "go depth 2");
    EXPECT_EQ(expect_line_blocks(START, lines, 2, "MultiPV 2").size(), 2u);
    engine.send("setoption name MultiPV value 1");
    EXPECT_EQ(count_prefix(search(engine, START, "go depth 2"), "info multipv"), 0);
}

// Lines while pondering and without limits; the answer, after ponderhit or
// stop, is the first line's move with its reply as the ponder move.
TEST(MultiPv, WithPonderAndInfinite) {
    const struct {
        const char* go;
        const char* release;
    } cases[] = {
        {"go ponder wtime 30000 btime 30000", "stop"},
        {"go ponder wtime 30000 btime 30000", "ponderhit"},
        {"go infinite", "stop"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.go) + ", " + c.release;
        UciEngine engine;
        engine.send("setoption name Ponder value true");
        engine.send("setoption name Move on Ponderhit value Always");
        engine.send("setoption name MultiPV value 3");
        engine.send(position_command(KIWIPETE));
        engine.send(c.go);
        auto lines = lines_within(engine, 500ms);
        EXPECT_EQ(count_prefix(lines, "bestmove"), 0) << what;
        engine.send(c.release);
        const auto rest = engine.read_until("bestmove", 10s);
        lines.insert(lines.end(), rest.begin(), rest.end());
        EXPECT_FALSE(expect_line_blocks(KIWIPETE, lines, 3, what).empty()) << what;
        expect_answer_shown(KIWIPETE, lines, what);
        expect_no_second_answer(engine, what);
    }
}

TEST(MultiPv, SearchmovesNarrowTheLines) {
    UciEngine engine;
    engine.send("setoption name MultiPV value 4");
    const auto lines = search(engine, START, "go depth 3 searchmoves a2a3 h2h3 e2e5");
    for (const auto& block : expect_line_blocks(START, lines, 2, "two listed moves"))
        for (const ScoreLine& s : block)
            EXPECT_TRUE(s.pv[0] == "a2a3" || s.pv[0] == "h2h3") << s.pv[0];
}

// Clear Hash

// The button empties the tables and keeps the position: the search that
// follows repeats the first one node for node, where a second search
// without it profits from the table.
TEST(ClearHash, TheNextSearchRepeatsTheFirst) {
    UciEngine engine;
    const auto first = score_lines(search(engine, KIWIPETE, "go depth 7"));
    const auto again = score_lines(engine.search("go depth 7"));
    engine.send("setoption name Clear Hash");
    const auto cleared = score_lines(engine.search("go depth 7"));
    ASSERT_FALSE(first.empty() || again.empty() || cleared.empty());
    EXPECT_NE(again.back().nodes, first.back().nodes) << "the table does not show";
    EXPECT_EQ(cleared.back().nodes, first.back().nodes);
    EXPECT_EQ(cleared.back().pv, first.back().pv);
}

// Move Overhead

TEST(MoveOverhead, AboveFiftyItComesOffMovetime) {
    const struct {
        std::vector<const char*> values;
        const char* go;
        std::chrono::milliseconds at_least, at_most; // generous bounds only
    } cases[] = {
        // 20 ms of a 5 s movetime are left.
        {{"5000"}, "go movetime 5000", 0ms, 3000ms},
        {{"5000", "5001", "-1"}, "go movetime 5000", 0ms, 3000ms},
        {{"3500"}, "go movetime 4000", 300ms, 3000ms},
        // Below 50 ms movetime keeps its own reserve.
        {{"0"}, "go movetime 1000", 900ms, 20000ms},
    };
    for (const auto& c : cases) {
        UciEngine engine;
        for (const char* value : c.values)
            engine.send(std::string("setoption name Move Overhead value ") + value);
        engine.send(position_command(START));
        const auto start = Clock::now();
        engine.send(c.go);
        const auto lines = engine.read_until("bestmove", c.at_most);
        const auto took = Clock::now() - start;
        const std::string what = std::string(c.values.back()) + " ms, " + c.go;
        ASSERT_FALSE(bestmove_of(lines).empty()) << what << ": no answer in time";
        EXPECT_GE(took, c.at_least) << what;
        expect_answer_shown(START, lines, what);
    }
}

// More reserve than clock: the search ends after its first iteration.
TEST(MoveOverhead, IsKeptOnTheClock) {
    UciEngine engine;
    engine.send("setoption name Move Overhead value 5000");
    const auto lines = search(engine, KIWIPETE, "go wtime 3000 btime 3000", 20s);
    const Answer a = expect_answer_shown(KIWIPETE, lines, "wtime 3000");
    ASSERT_TRUE(a.line);
    EXPECT_EQ(a.line->depth, 1);
}

// The table's memory

// The resident memory of a process, in MiB.
int64_t resident_mib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) / 1024;
    return -1;
}

bool resident_reaches(int pid, int64_t mib, std::chrono::seconds within) {
    const auto end = Clock::now() + within;
    while (Clock::now() < end) {
        if (resident_mib(pid) >= mib) return true;
        std::this_thread::sleep_for(20ms);
    }
    return resident_mib(pid) >= mib;
}

// The table is in memory from start-up and after each Hash, before any go
// or isready; a table above a gigabyte is used sparsely.
TEST(TableMemory, CommittedAtStartUpAndByTheHashOption) {
    if (std::getenv("QUENDREL_LAUNCH"))
        GTEST_SKIP() << "the memory of a launched program is not its launcher's";
    UciEngine engine;
    // The pages come in the background: on a loaded machine it takes a while.
    EXPECT_TRUE(resident_reaches(engine.pid(), 128 * 9 / 10, 30s))
        << resident_mib(engine.pid()) << " MiB of the 128 MiB table at start-up";
    engine.send("setoption name Hash value 4");
    engine.ready();
    EXPECT_LT(resident_mib(engine.pid()), 100) << "the start-up table is given back";
    engine.send("setoption name Hash value 256");
    EXPECT_TRUE(resident_reaches(engine.pid(), 256 * 9 / 10, 30s))
        << resident_mib(engine.pid()) << " MiB";
    engine.send("setoption name Hash value 2048");
    engine.ready();
    EXPECT_LT(resident_mib(engine.pid()), 200) << "a sparse table";
    expect_answer_shown(START, search(engine, START, "go depth 5"), "after the sparse table");
}

// A score before every answer

// Searches of every kind, started and (some) stopped as a controller does:
// each answer is a legal move shown by a full line, with its ponder move.
TEST(ScoreBeforeTheAnswer, EverySearchShowsTheMoveItPlays) {
    const std::vector<const char*> gos = {
        "go depth 1",
        "go depth 2",
        "go depth 5",
        "go nodes 1",
        "go nodes 300",
        "go movetime 50",
        "go movetime 100",
        "go wtime 100 btime 100",
        "go wtime 1000 btime 1000 winc 10 binc 10",
        "go wtime 60 btime 60 movestogo 1",
        "go mate 1 depth 3",
        "go infinite",
        "go",
    };
    const Position* positions[] = {&START,       &AFTER_E4,    &KIWIPETE,
                                   &ROOK_ENDING, &MATE_IN_ONE, &BLACK_MATES_IN_ONE};
    UciEngine engine;
    for (const Position* position : positions)
        for (const char* go : gos) {
            const std::string what = text_of(*position) + ", " + go;
            engine.send("ucinewgame");
            engine.send(position_command(*position));
            engine.send(go);
            const std::string g = go;
            if (g == "go infinite" || g == "go") engine.send("stop");
            expect_answer_shown(*position, engine.read_until("bestmove", 30s), what);
        }
}

// Without a legal move the line shows mate 0 (mated) or cp 0 (stalemate),
// no move, then bestmove NULL: under every limit, and also when stopped.
TEST(ScoreBeforeTheAnswer, ARootWithoutAMoveShowsItsScoreAndAnswersNull) {
    const std::vector<const char*> gos = {"go depth 1",
                                          "go nodes 1",
                                          "go mate 1",
                                          "go movetime 50",
                                          "go wtime 1000 btime 1000",
                                          "go searchmoves e2e4 depth 2",
                                          "go infinite",
                                          "go ponder"};
    const struct {
        const Position& position;
        const char* score;
    } roots[] = {{MATED, "mate 0"}, {STALEMATE, "cp 0"}};
    UciEngine engine;
    engine.send("setoption name Ponder value true");
    for (const auto& root : roots)
        for (const char* go : gos) {
            const std::string what = text_of(root.position) + ", " + go;
            engine.send(position_command(root.position));
            engine.send(go);
            const std::string g = go;
            if (g == "go infinite" || g == "go ponder") {
                std::this_thread::sleep_for(100ms);
                EXPECT_EQ(count_prefix(lines_within(engine, 100ms), "bestmove"), 0) << what;
                engine.send("stop");
            }
            const auto lines = engine.read_until("bestmove", 10s);
            ASSERT_FALSE(lines.empty()) << what;
            EXPECT_EQ(lines.back(), "bestmove NULL") << what;
            const auto scored = score_lines(lines);
            ASSERT_EQ(scored.size(), 1u) << what;
            EXPECT_EQ(scored[0].depth, 0) << what;
            EXPECT_EQ(scored[0].score, root.score) << what;
            EXPECT_TRUE(scored[0].pv.empty()) << what;
            EXPECT_EQ(scored[0].nodes, 0u) << what;
        }
}

// A ponder search at its limit

// Whatever its limit, a ponder search answers only after ponderhit or stop,
// answering isready meanwhile; a limit reached while pondering answers at
// once on ponderhit, also under the Never policy.
TEST(PonderLimit, ALimitReachedWhilePonderingWaitsForPonderhitOrStop) {
    const struct {
        const Position& position;
        const char* go;
        const char* policy;
        const char* release;
    } cases[] = {
        {START, "go ponder depth 3", "Sometimes", "ponderhit"},
        {START, "go ponder depth 3", "Never", "ponderhit"},
        {START, "go ponder depth 3", "Sometimes", "stop"},
        {START, "go ponder nodes 3000", "Sometimes", "ponderhit"},
        {START, "go ponder nodes 3000", "Never", "ponderhit"},
        {AFTER_E4, "go ponder nodes 3000", "Always", "stop"},
        {START, "go ponder movetime 100", "Sometimes", "ponderhit"},
        {KIWIPETE, "go ponder movetime 100", "Always", "stop"},
        {MATE_IN_ONE, "go ponder mate 1", "Sometimes", "ponderhit"},
        {MATE_IN_ONE, "go ponder mate 1", "Never", "stop"},
    };
    UciEngine engine;
    engine.send("setoption name Ponder value true");
    for (const auto& c : cases) {
        const std::string what =
            text_of(c.position) + ", " + c.go + ", " + c.policy + ", " + c.release;
        engine.send(std::string("setoption name Move on Ponderhit value ") + c.policy);
        engine.send("ucinewgame");
        engine.send(position_command(c.position));
        engine.send(c.go);
        auto lines = lines_within(engine, 400ms);
        EXPECT_EQ(count_prefix(lines, "bestmove"), 0) << what << ": " << last_of(lines);
        engine.send("isready");
        const auto ready = engine.read_until("readyok", 5s);
        ASSERT_FALSE(ready.empty()) << what;
        EXPECT_EQ(ready.back(), "readyok") << what;
        EXPECT_EQ(count_prefix(ready, "bestmove"), 0) << what;
        lines.insert(lines.end(), ready.begin(), ready.end());
        engine.send(c.release);
        const auto rest = engine.read_until("bestmove", 5s);
        lines.insert(lines.end(), rest.begin(), rest.end());
        expect_answer_shown(c.position, lines, what);
        expect_no_second_answer(engine, what);
    }
}

// The end of input and quit

// No more input: a search with a limit runs to it and answers, one without
// ends as at stop; then the process exits.
TEST(EndOfInput, ALimitedSearchRunsToItsLimitTheOthersStop) {
    const struct {
        const char* go;
        int depth;      // the answer's depth; 0: not checked
        uint64_t nodes; // at least this many nodes
        int64_t ms;     // at least this much time in the last line
    } cases[] = {
        {"go depth 10", 10, 0, 0},
        {"go nodes 200000", 0, 200000, 0},
        {"go movetime 500", 0, 0, 400},
        {"go wtime 2000 btime 2000", 0, 0, 0},
        {"go infinite", 0, 0, 0},
        {"go ponder wtime 60000 btime 60000", 0, 0, 0},
        {"go ponder depth 2", 0, 0, 0},
        {"go mate 2", 0, 0, 0},
        {"go", 0, 0, 0},
    };
    for (const auto& c : cases) {
        UciEngine engine;
        engine.send("setoption name Ponder value true");
        engine.send(position_command(START));
        engine.send(c.go);
        engine.close_input();
        const auto lines = engine.read_until("bestmove", 30s);
        const Answer a = expect_answer_shown(START, lines, c.go);
        EXPECT_EQ(engine.wait_exit(10s), 0) << c.go;
        if (!a.line) continue;
        const ScoreLine total = score_lines(lines).back();
        if (c.depth) {
            EXPECT_EQ(a.line->depth, c.depth) << c.go;
        }
        EXPECT_GE(total.nodes, c.nodes) << c.go;
        EXPECT_GE(total.time_ms, c.ms) << c.go;
    }
}

// The last line may come without its line feed.
TEST(EndOfInput, AGoWithoutALineFeed) {
    UciEngine engine;
    engine.send(position_command(KIWIPETE));
    engine.send_raw("go depth 4");
    engine.close_input();
    const Answer a = expect_answer_shown(KIWIPETE, engine.read_until("bestmove", 30s), "depth 4");
    ASSERT_TRUE(a.line);
    EXPECT_EQ(a.line->depth, 4);
    EXPECT_EQ(engine.wait_exit(10s), 0);
}

// quit ends the process at once without an answer: during a search of any
// kind, and while a ponder search rests at its limit.
TEST(Quit, DuringASearchEndsWithoutAnAnswer) {
    for (const char* go : {"go depth 40", "go nodes 100000000", "go movetime 20000", "go infinite",
                           "go ponder wtime 60000 btime 60000", "go ponder depth 2", "go mate 5",
                           "go searchmoves e2e4 d2d4 depth 40"}) {
        UciEngine engine;
        engine.send("setoption name Ponder value true");
        engine.send(position_command(START));
        engine.send(go);
        std::this_thread::sleep_for(200ms);
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(5s), 0) << go;
        std::vector<std::string> after;
        while (auto line = engine.read_line(200ms))
            after.push_back(*line);
        EXPECT_EQ(count_prefix(after, "bestmove"), 0) << go;
    }
}

} // namespace
