#include "uci/command_loop.h"

#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/go_command.h"
#include "uci/new_game.h"
#include "uci/options.h"
#include "uci/position_command.h"

namespace {

char line_buffer[LINE_BUFFER_SIZE];
bool input_over = false;

// A search whose limits cannot be relied on to end it: it waits for stop.
bool waits_for_stop() {
    return limits().pondering || limits().infinite_search ||
           (limits().depth_limit == NO_DEPTH_LIMIT && limits().hard_limit_us == INF_TIME &&
            limits().node_limit == 0);
}

// No more commands will come. Outside a search the process ends as at quit;
// a search with a limit runs to it and answers, one that would wait for stop
// ends as stop would. The command loop's next read ends the process.
void end_of_input() {
    if (!search_state().searching) std::exit(0);
    input_over = true;
    if (waits_for_stop()) stop_search();
}

bool starts_with(std::string_view line, std::string_view word) {
    return line.substr(0, word.size()) == word;
}

} // namespace

[[noreturn]] void command_loop() {
    for (;;)
        read_command();
}

void read_command() {
    if (read_line(line_buffer) < 0) {
        end_of_input();
        return;
    }
    dispatch_command(line_buffer);
}

bool input_ended() { return input_over; }

// The tests run one after another, each after the previous handler.
void dispatch_command(const char* text) {
    std::string_view line = text;
    if (line == "ponderhit") apply_ponderhit_policy();
    if (line == "quit") {
        // The helpers leave the shared table before the process ends.
        stop_helpers();
        wait_for_helpers();
        std::exit(0);
    }
    if (line == "stop") stop_search();
    if (line == "isready") {
        // Ready means ready to search at full speed: a fresh table's memory
        // is committed now, while no clock runs.
        if (!search_state().searching) {
            tt_take_resized(true);
            tt_commit();
            tt_wait_for_commit();
        }
        write_line("readyok");
    }
    if (line == "ucinewgame") {
        // During a search this leaves through the abandoned search: no reset.
        stop_search();
        new_game(true);
    }
    if (search_state().searching) return;
    if (starts_with(line, "setoption")) handle_setoption(line);
    if (starts_with(line, "go")) handle_go(text);
    // The argument starts after "position" and one blank.
    if (starts_with(line, "position")) parse_position(line.size() > 9 ? line.substr(9) : "");
    if (line == "uci") handle_uci();
}
