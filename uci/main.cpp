#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "uci/startup.h"

int main() {
    print_banner();
    init_tables();
    static char line[LINE_BUFFER_SIZE];
    for (;;) {
        if (read_line(line) < 0) return 0;
        if (std::strcmp(line, "quit") == 0) return 0;
        if (std::strcmp(line, "isready") == 0) write_line("readyok");
    }
}
