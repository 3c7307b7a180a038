// The go command: reading its words into the search's limits.
#include "uci/go_command.h"

#include <algorithm>
#include <climits>

#include "board/position.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "uci/move_text.h"
#include "uci/options.h"
#include "uci/setup_position.h"
#include "uci/text.h"
#include "uci/time_manager.h"

namespace {

// Clock values beyond about 35 years mean "plenty"; keeping them below this
// bound lets every product of the plan stay inside 64 bits.
constexpr int64_t CLOCK_LIMIT_MS = INT64_C(1) << 40;
constexpr int MOVES_TO_GO_LIMIT = 4096;

// Longer mates than this are beyond every score the search gives.
constexpr int MATE_LIMIT_MOVES = 1000;

int64_t read_ms(std::string_view word) {
    return std::clamp<int64_t>(parse_integer(word), -CLOCK_LIMIT_MS, CLOCK_LIMIT_MS) * 1000;
}

bool takes_value(std::string_view word) {
    return word == "depth" || word == "movetime" || word == "wtime" || word == "btime" ||
           word == "winc" || word == "binc" || word == "movestogo" || word == "nodes" ||
           word == "mate";
}

bool is_go_word(std::string_view word) {
    return takes_value(word) || word == "ponder" || word == "infinite" || word == "searchmoves";
}

// The moves of searchmoves: every word up to the next word of the command.
void read_search_move_words(WordReader& words, GoWords& w) {
    while (!words.at_end() && !is_go_word(words.peek())) {
        const std::string_view word = words.next();
        if (w.search_move_word_count < MAX_SEARCH_MOVES)
            w.search_move_words[w.search_move_word_count++] = word;
    }
}

} // namespace

GoWords read_go_words(std::string_view line, bool ponder_enabled_now) {
    GoWords w;
    WordReader words(line);
    words.next(); // "go"
    while (!words.at_end()) {
        const std::string_view word = words.next();
        if (word == "ponder") {
            if (ponder_enabled_now) w.ponder = true;
            continue;
        }
        if (word == "infinite") {
            w.infinite = true;
            continue;
        }
        if (word == "searchmoves") {
            read_search_move_words(words, w);
            continue;
        }
        if (!takes_value(word)) continue;
        const std::string_view value = words.next();
        if (word == "nodes") {
            // A count beyond any search is still a limit; a negative one is none.
            w.node_limit = uint64_t(std::max<int64_t>(parse_integer(value), 0));
        } else if (word == "mate") {
            w.mate_limit = int(std::clamp<int64_t>(parse_integer(value), 0, MATE_LIMIT_MOVES));
        } else if (word == "depth") {
            // A depth beyond the last iteration is still a limit: it is kept
            // (saturated, not folded onto 255, which means "no limit").
            const int64_t n = parse_integer(value);
            w.depth_limit = n <= 1 ? 1 : int(std::min<int64_t>(n, INT_MAX));
        } else if (word == "movetime") {
            w.movetime_hard_us = std::max<int64_t>(read_ms(value), 1000) - MOVETIME_RESERVE_US;
        } else if (word == "wtime") {
            w.time_us[0] = read_ms(value);
        } else if (word == "btime") {
            w.time_us[1] = read_ms(value);
        } else if (word == "winc") {
            w.increment_us[0] = read_ms(value);
        } else if (word == "binc") {
            w.increment_us[1] = read_ms(value);
        } else {
            w.moves_to_go = int(std::clamp<int64_t>(parse_integer(value), -1, MOVES_TO_GO_LIMIT));
        }
    }
    return w;
}

namespace {

int ponder_bonus() {
    if (!ponder_enabled) return 0;
    if (ponderhit_policy == ALWAYS) return PONDER_BONUS_ALWAYS;
    return ponderhit_policy == SOMETIMES ? PONDER_BONUS_SOMETIMES : 0;
}

} // namespace

void parse_go(std::string_view line) {
    const GoWords words = read_go_words(line, ponder_enabled);
    const int side = position().white_to_move ? 0 : 1;
    const TimePlan plan =
        plan_time(words, side, ponder_bonus(), game().new_game_pending, game().time_period);
    limits().depth_limit = words.depth_limit;
    limits().pondering = words.ponder;
    limits().infinite_search = words.infinite;
    limits().hard_limit_us = plan.hard_limit_us;
    limits().target_us = plan.target_us;
    limits().easy_limit_us = plan.easy_limit_us;
    limits().stable_limit_us = plan.stable_limit_us;
    limits().time_ratio = plan.time_ratio;
    limits().analysis_mode = plan.analysis_mode;
    limits().node_limit = words.node_limit;
    limits().mate_limit = words.mate_limit;
    limits().search_move_count = 0;
    for (int i = 0; i < words.search_move_word_count; ++i)
        if (const Move m = move_from_text(words.search_move_words[i]))
            limits().search_moves[limits().search_move_count++] = m;
    limits().pv_lines = multipv;
    search_state().extension_used = false;
    search_state().cpuload_pending = true;
    search_state().last_info_time_us = 0;
}

void handle_go(const char* line) {
    parse_go(line);
    if (!position_ready) return;
    // Without one king a side, or with the side that has moved in check, there
    // is no game to search; the controller still gets its answer.
    if (!position_searchable) {
        write_line("bestmove NULL");
        return;
    }
    search_go();
}
