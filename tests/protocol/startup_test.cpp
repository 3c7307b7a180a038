/*
 * Reads the greeting before sending anything, since it must come unasked and in order, then checks
 * that isready is answered and that quit ends the process with nothing more written.
 */
#include <gtest/gtest.h>

#include "engine_process.h"

TEST(Startup, BannerComesFirstAndQuitEndsTheProcess) {
    EngineProcess engine(engine_path());
    auto first = engine.read_line();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, is_32bit_engine() ? "Quendrel 0.09 w32" : "Quendrel 09Ve x64 SSE4.2");
    engine.read_line();
    EXPECT_EQ(engine.read_line().value_or(""),
              "basic windows version by Drubel, improved by Ostwick");
    engine.send("isready");
    EXPECT_EQ(engine.read_line().value_or(""), "readyok");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_FALSE(engine.read_line(std::chrono::milliseconds(200)));
}
