// Builds the engine's tables once, as start-up does, then runs the tests.
#include <gtest/gtest.h>

#include "uci/startup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    init_tables();
    return RUN_ALL_TESTS();
}
