#include "eval/eval_thread.h"

#include "eval/evaluate.h"
#include "eval/pawns.h"

namespace {

constexpr EvalThreadData main_thread_start() {
    EvalThreadData data{};
    data.eval_cache = main_eval_cache;
    data.pawn_hash = main_pawn_hash;
    return data;
}

} // namespace

#if QUENDREL_THREAD_SLOTS
namespace {
constinit EvalThreadData main_thread_eval = main_thread_start();
}
// Taken before the other static initialisers run: some fill in the main
// thread's data.
const ThreadSlot eval_slot __attribute__((init_priority(101))){&main_thread_eval};

void start_thread_eval_data() { eval_slot.set(new EvalThreadData{}); }
#else
constinit thread_local EvalThreadData eval_thread_data = main_thread_start();

// The thread has its own from its start.
void start_thread_eval_data() {}
#endif
