// Between iterations and every few thousand nodes the search looks at the
// clock and at its input; this is the only contact it has with the outside.
#include "uci/time_control.h"

#include "platform/platform.h"
#include "search/control.h"
#include "uci/command_loop.h"
#include "uci/go_command.h"
#include "uci/output.h"

namespace {

// A soft limit has passed: once per search, when the clock is generous
// (more time per move than at the period's start), think on.
bool may_extend() {
    if (time_ratio > 1.05f && !extension_used) {
        extension_used = true;
        return true;
    }
    return false;
}

bool soft_limit_passed(int64_t elapsed) {
    if (!score_dropped && elapsed >= target_us) return true;
    if (easy_move && elapsed >= easy_limit_us) return true;
    return !best_changed && !score_dropped && elapsed >= stable_limit_us;
}

} // namespace

ClockVerdict clock_verdict(int a, int64_t elapsed, int64_t since_start) {
    // No time limit can fire while pondering; a depth limit still can.
    if (pondering) elapsed = -1000000;
    if (a == depth_limit) return {true, false};
    ClockVerdict v;
    v.info_time = since_start - last_info_time_us > 1000000;
    // Soft limits wait for the eighth iteration; the node polls pass 0.
    v.stop = elapsed > hard_limit_us ||
             ((a < 0 || a > 7) && soft_limit_passed(elapsed) && !may_extend());
    return v;
}

void check_time(int a) {
    if (!searching) return;
    const int64_t now = now_us();
    const int64_t since_start = now - search_start_us;
    const ClockVerdict v = clock_verdict(a, now - clock_start_us, since_start);
    if (v.info_time) print_info_time(since_start);
    if (v.stop) stop_search();
    while (input_waiting())
        read_command();
}

bool answer_held() { return searching && (pondering || infinite_search); }

void hold_answer() {
    while (answer_held())
        read_command();
}
