// The engine: the banner, every table once, a new game, then commands until quit.
#include "uci/command_loop.h"
#include "uci/new_game.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/startup.h"

int main() {
    print_banner();
    init_tables();
    // The cpuload figures need the processor count even before a uci command.
    read_cpu_count();
    install_search_report();
    new_game(true);
    command_loop();
}
