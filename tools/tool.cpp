// Developer tool: perft, divide, eval, see and bench from the command line.
#include <cstdio>

#include "uci/startup.h"

int main(int argc, char** argv) {
    init_tables();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s perft|divide|eval|see|bench ...\n", argv[0]);
        return 2;
    }
    return 0;
}
