// Transposition tables at the largest size the option allows, and larger
// than the memory the process may have.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine_session.h"

namespace {

using namespace std::chrono_literals;

// A line of the process's status in kilobytes: "VmSize" for its address
// space, "VmRSS" for the memory it holds.
long status_kb(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Plays a short game on whatever table the engine holds; it must answer each
// search with a legal move and each isready.
void expect_engine_plays(UciEngine& engine) {
    engine.ready();
    const std::vector<std::string> first = {"startpos", "moves", "e2e4", "e7e5"};
    engine.send(position_command(first));
    EXPECT_TRUE(is_legal(first, bestmove_of(engine.search("go depth 8", 120s))));
    engine.send("ucinewgame");
    engine.ready();
    const std::vector<std::string> second = {"startpos", "moves", "d2d4"};
    engine.send(position_command(second));
    EXPECT_TRUE(is_legal(second, bestmove_of(engine.search("go movetime 300", 60s))));
    engine.ready();
    EXPECT_FALSE(engine.wait_exit(0ms).has_value()) << "the engine has ended";
}

// 16 GB are asked for; the engine takes them, but holds only the memory
// its searches have touched, not 16 GB of zeros.
TEST(HashExtremes, LargestTableSearches) {
    UciEngine engine;
    engine.send("setoption name Hash value 16384");
    expect_engine_plays(engine);
    const long resident_kb = status_kb(engine.pid(), "VmRSS");
    EXPECT_GT(resident_kb, 0);
    EXPECT_LT(resident_kb, 2 * 1024 * 1024);
}

// A table that searches use densely is committed at isready, while no clock
// runs, instead of page by page within the first search's first nodes.
TEST(HashExtremes, IsreadyCommitsAFreshTable) {
    UciEngine engine;
    engine.send("setoption name Hash value 256");
    engine.ready();
    EXPECT_GT(status_kb(engine.pid(), "VmRSS"), 256 * 1024);
}

TEST(HashExtremes, TableLargerThanTheMemoryTheProcessMayHave) {
    // The sanitizers reserve far more address space than any limit would
    // leave; there the allocator itself refuses blocks above the limit.
    constexpr long LIMIT_KB = 600000;
    const std::string limit = is_sanitized_build()
                                  ? "export ASAN_OPTIONS=allocator_may_return_null=1:"
                                    "max_allocation_size_mb=" +
                                        std::to_string(LIMIT_KB / 1024)
                                  : "ulimit -v " + std::to_string(LIMIT_KB);
    UciEngine engine({"/bin/sh", "-c", limit + "; exec '" + engine_path() + "'"});
    engine.send("setoption name Hash value 16384");
    engine.ready();
    // The largest table that fits: 512 MB of the 586 MB, not a smaller one.
    if (!is_sanitized_build()) {
        EXPECT_GT(status_kb(engine.pid(), "VmSize"), 512 * 1024);
    }
    expect_engine_plays(engine);
    // Asked again, and for a table that fits, it still plays.
    engine.send("setoption name Hash value 16384");
    expect_engine_plays(engine);
    engine.send("setoption name Hash value 64");
    expect_engine_plays(engine);
}

} // namespace
