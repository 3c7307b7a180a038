#include "uci/command_loop.h"

#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "uci/go_command.h"
#include "uci/new_game.h"
#include "uci/options.h"
#include "uci/position_command.h"

namespace {

char line_buffer[LINE_BUFFER_SIZE];

bool starts_with(std::string_view line, std::string_view word) {
    return line.substr(0, word.size()) == word;
}

} // namespace

[[noreturn]] void command_loop() {
    for (;;)
        read_command();
}

void read_command() {
    if (read_line(line_buffer) < 0) std::exit(0);
    dispatch_command(line_buffer);
}

// The tests run one after another, each after the previous handler.
void dispatch_command(const char* text) {
    std::string_view line = text;
    if (line == "ponderhit") apply_ponderhit_policy();
    if (line == "quit") std::exit(0);
    if (line == "stop") stop_search();
    if (line == "isready") {
        // Ready means ready to search at full speed: a fresh table's memory
        // is committed now, while no clock runs.
        if (!search_state.searching) tt_commit();
        write_line("readyok");
    }
    if (line == "ucinewgame") {
        // During a search this leaves through the abandoned search: no reset.
        stop_search();
        new_game(true);
    }
    if (search_state.searching) return;
    if (starts_with(line, "setoption")) handle_setoption(line);
    if (starts_with(line, "go")) handle_go(text);
    // The argument starts after "position" and one blank.
    if (starts_with(line, "position")) parse_position(line.size() > 9 ? line.substr(9) : "");
    if (line == "uci") handle_uci();
}
