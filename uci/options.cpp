/*
 * Holds the engine's option values and turns the controller's option commands into changes of
 * them. A setoption line is cut into a name and a value, and the matching setter stores the value
 * or leaves the option alone when it does not accept the text. Numeric options share one range
 * check. Most values are plain globals that the go, move and output code reads later, so a change
 * to them shows when they are next read, while Hash and Threads act at once.
 */
#include "uci/options.h"

#include <string>

#include "platform/platform.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/new_game.h"
#include "uci/text.h"
#include "uci/time_manager.h"

bool ponder_enabled = false;
// While unset, a ponderhit only ends pondering, and the go command adds no ponder bonus to its
// time plan.
int ponderhit_policy = PONDERHIT_UNSET;
int cpu_count = 0;
// Copied into the limits by every go command.
int multipv = 1;
bool chess960 = false;

namespace {

// The Hash line in handle_uci spells out these bounds as text, so both places must change
// together.
constexpr int HASH_MIN_MB = 4;
constexpr int HASH_MAX_MB = 16384;

// Any other text leaves the option unchanged; the comparison is exact, including case and blanks.
void set_check(std::string_view value, bool& option) {
    if (value == "true" || value == "yes" || value == "1") option = true;
    if (value == "false" || value == "no" || value == "0") option = false;
}

void set_ponderhit_policy(std::string_view value) {
    if (value == "Never") ponderhit_policy = NEVER;
    if (value == "Sometimes") ponderhit_policy = SOMETIMES;
    if (value == "Always") ponderhit_policy = ALWAYS;
}

// Blanks, an optional sign, then a digit.
bool starts_with_number(std::string_view value) {
    value = trim_blanks(value);
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) value.remove_prefix(1);
    return !value.empty() && value.front() >= '0' && value.front() <= '9';
}

// A spin option's value within its bounds; out of bounds (or no number)
// leaves the option as it is.
bool read_spin(std::string_view value, int64_t min, int64_t max, int64_t& out) {
    // out is written only on success. A value outside the bounds is refused, not clamped: Hash 2
    // keeps the present table rather than making one of 4 MB.
    if (!starts_with_number(value)) return false;
    const int64_t v = parse_integer(value, INT64_C(1) << 40);
    if (v < min || v > max) return false;
    out = v;
    return true;
}

void set_multipv(std::string_view value) {
    int64_t v;
    if (read_spin(value, MULTIPV_MIN, MULTIPV_MAX, v)) multipv = int(v);
}

void set_move_overhead(std::string_view value) {
    int64_t ms;
    // Kept in microseconds like the search's times, so 30 ms is stored as 30000.
    if (read_spin(value, MOVE_OVERHEAD_MIN_MS, MOVE_OVERHEAD_MAX_MS, ms))
        move_overhead_us = ms * 1000;
}

void set_hash(std::string_view value) {
    int64_t mb;
    if (!read_spin(value, HASH_MIN_MB, HASH_MAX_MB, mb)) return;
    // The new table comes into memory while the engine waits for the
    // controller's next command; a search started before that keeps the old.
    tt_resize(int(mb));
}

void set_threads(std::string_view value) {
    int64_t threads;
    if (read_spin(value, 1, MAX_SEARCH_THREADS, threads)) set_search_threads(int(threads));
}

} // namespace

void read_cpu_count() { cpu_count = processor_count(); }

void handle_uci() {
    read_cpu_count();
    ponder_enabled = false;
    ponderhit_policy = SOMETIMES;
    if constexpr (is_32bit_build) {
        write_line("id name Quendrel 0.09 w32");
        write_line("id author Brasnovar, Kelmisto, Tavrino");
        write_line("id date 92th and 93rd year from Revolution");
        write_line("id dedication To Merrowan");
    } else {
        write_line("id name Quendrel 09Ve x64 SSE4.2");
        write_line("id author Brasnovar, Kelmisto, Tavrino");
    }
    write_line("option name Hash type spin default 128 min 4 max 16384");
    write_line("option name Ponder type check default false");
    write_line("option name Move on Ponderhit type combo var Never var Sometimes var Always "
               "default Sometimes");
    write_line("option name Move Overhead type spin default " +
               std::to_string(MOVE_RESERVE_US / 1000) + " min " +
               std::to_string(MOVE_OVERHEAD_MIN_MS) + " max " +
               std::to_string(MOVE_OVERHEAD_MAX_MS));
    write_line("option name MultiPV type spin default 1 min " + std::to_string(MULTIPV_MIN) +
               " max " + std::to_string(MULTIPV_MAX));
    write_line("option name Clear Hash type button");
    write_line("option name Threads type spin default 1 min 1 max " +
               std::to_string(MAX_SEARCH_THREADS));
    write_line("option name UCI_Chess960 type check default false");
    // A controller waits for uciok, so every option line has to be written before it.
    write_line("uciok");
}

void handle_setoption(std::string_view line) {
    // Comes before any option or table is touched, and happens even for a line that is then
    // ignored.
    stop_search();
    size_t name_at = line.find("name ");
    size_t value_at = line.find("value ");
    // A button has a name and no value.
    if (name_at != line.npos && value_at == line.npos) {
        if (trim_blanks(line.substr(name_at + 5)) == "Clear Hash") clear_tables();
        return;
    }
    if (name_at == line.npos || value_at == line.npos || value_at <= name_at) return;
    // The name ends one character before "value ", where the blank normally is.
    size_t name_start = name_at + 5;
    size_t name_end = value_at - 1;
    // In "setoption name Hash value 64" name_start is 15 and value_at 20, so the name is the four
    // characters from 15 and the value starts at 26. With nothing between the two words, name_end
    // falls below name_start; the test then gives an empty name instead of a wrapped length.
    std::string_view name =
        name_end > name_start ? line.substr(name_start, name_end - name_start) : std::string_view{};
    std::string_view value = line.substr(value_at + 6);
    if (name == "Ponder") set_check(value, ponder_enabled);
    if (name == "Move on Ponderhit") set_ponderhit_policy(value);
    if (name == "Hash") set_hash(value);
    if (name == "MultiPV") set_multipv(value);
    if (name == "Move Overhead") set_move_overhead(value);
    if (name == "Threads") set_threads(value);
    if (name == "UCI_Chess960") set_check(value, chess960);
}

void apply_ponderhit_policy() {
    limits().pondering = false;
    switch (ponderhit_policy) {
    case ALWAYS:
        stop_search();
        break;
    case SOMETIMES:
        // Without an easy move the search goes on, its clock start unchanged.
        if (search_state().easy_move) stop_search();
        break;
    case NEVER:
        // All limits of the running search count from now, less 10 ms.
        search_state().clock_start_us = now_us() - 10000;
        break;
    default:
        break;
    }
}
