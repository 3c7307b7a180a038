#include "search/threads.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "board/hooks.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace {

// What a helper copies from the main thread before it searches: the root as
// the driver set it up, with the game's keys, and the search's limits.
struct Root {
    Position position;
    int record = 0; // the root's record on the ply stack
    PlyState records[CLEARED_PLY_RECORDS];
    uint64_t keys[KEY_HISTORY_SIZE];
    int key_top = 0;
    SearchLimits limits;
    PrefetchTargets targets;
    uint64_t game_number = 0;
};

enum class Job { Search, Shared };

struct Helper {
    int index = 0;
    uint64_t seen = 0;        // the last job it took
    uint64_t game_number = 0; // the game its tables belong to
    ThreadCaches caches;
    std::atomic<uint64_t> nodes{0};
    HelperResult result; // guarded by the pool's mutex
};

// The pool lives as long as the process: its threads wait on it to the end.
struct Pool {
    std::mutex mutex;
    std::condition_variable wake; // a new job
    std::condition_variable idle; // the last helper finished the job
    uint64_t job_number = 0;
    Job job = Job::Search;
    int job_helpers = 0; // helpers 1..job_helpers take the job
    int busy = 0;        // of these, still at it
    void (*shared_work)(int part, int parts) = nullptr;
    uint64_t game_number = 0; // new games the helpers have been told of
    Root root;
    Helper* helpers[MAX_SEARCH_THREADS] = {};
    int started = 0; // helpers running, ready or at a job
    int threads = 1; // the Threads option
    std::atomic<bool> stop{false};
    std::atomic<int> main_depth{0}; // the main thread's last finished iteration
    // The iteration each thread searches, the main thread's first (half-plies).
    std::atomic<int> iteration[MAX_SEARCH_THREADS] = {};
};

Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

Helper* this_helper() { return pool().helpers[search_thread_index()]; }

void publish_nodes() { this_helper()->nodes.store(total_nodes(), std::memory_order_relaxed); }

// The helper's clock check: it counts its nodes for the main thread, offers
// each finished iteration, and ends its search when the main thread ends its
// own; at a node poll it leaves an iteration the main thread has finished.
void helper_check(int finished_depth) {
    publish_nodes();
    if (finished_depth > 0 && search_state().best_move != 0) {
        std::lock_guard<std::mutex> lock(pool().mutex);
        this_helper()->result = {search_state().best_move, search_state().best_score,
                                 search_state().depth_reached};
    }
    if (pool().stop.load(std::memory_order_relaxed)) stop_search();
    if (finished_depth == 0 && iteration_overtaken() && search_state().searching)
        throw IterationOvertaken{};
}

void quiet_depth_line(int) {}
void quiet_currmove_line(Move, int) {}
void quiet_pv_line(int64_t, Score, Score, Score) {}
void quiet_bestmove_line() {}
void quiet_multipv_line(int, Move, Score) {}

void take_root(Helper& h, const Root& root) {
    position() = root.position;
    std::memcpy(ply_stack(), root.records, sizeof root.records);
    position().ply_state = &ply_stack()[root.record];
    key_history_top() = root.key_top;
    std::memcpy(key_history(), root.keys, sizeof(uint64_t) * size_t(root.key_top + 1));
    limits() = root.limits;
    adopt_shared_targets(root.targets);
    // A new game (also one of the searches this helper sat out): its own
    // tables start afresh, as the main thread's do.
    if (h.game_number != root.game_number) clear_thread_tables();
    h.game_number = root.game_number;
}

void run_job(Helper& h) {
    Pool& p = pool();
    if (p.job == Job::Shared) {
        p.shared_work(h.index, p.job_helpers + 1);
        return;
    }
    take_root(h, p.root);
    helper_search_go();
    publish_nodes();
}

// Where the thread's data lie is settled before this runs (and not moved
// across the setting up by the compiler).
[[gnu::noinline]] void serve(Helper& h) {
    search_thread_index() = h.index;
    search_report() = {helper_check,        quiet_depth_line, quiet_currmove_line, quiet_pv_line,
                       quiet_bestmove_line, nullptr,          quiet_multipv_line};
    input_poll() = helper_check;
    use_thread_caches(h.caches);
    reset_history_table();
    Pool& p = pool();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(p.mutex);
            p.wake.wait(lock, [&] { return p.job_number != h.seen && h.index <= p.job_helpers; });
            h.seen = p.job_number;
        }
        run_job(h);
        std::lock_guard<std::mutex> lock(p.mutex);
        if (--p.busy == 0) p.idle.notify_all();
    }
}

void helper_main(void* argument) {
    start_thread_board_data();
    start_thread_eval_data();
    start_thread_search_data();
    serve(*static_cast<Helper*>(argument));
}

// Starts the helpers up to the option's count; fewer when the system gives
// no more threads.
void start_missing_helpers() {
    Pool& p = pool();
    while (p.started < p.threads - 1) {
        auto* h = new Helper;
        h->index = p.started + 1;
        if (!allocate_thread_caches(h->caches)) {
            delete h;
            p.threads = p.started + 1;
            return;
        }
        {
            std::lock_guard<std::mutex> lock(p.mutex);
            h->seen = p.job_number;
        }
        h->game_number = p.game_number;
        p.helpers[h->index] = h;
        if (!start_thread(helper_main, h)) {
            p.helpers[h->index] = nullptr;
            free_thread_caches(h->caches);
            delete h;
            p.threads = p.started + 1;
            return;
        }
        ++p.started;
    }
}

// Hands the job to helpers 1..threads-1 (the pool's mutex is held by the caller).
void post_job(Job job, int helpers) {
    Pool& p = pool();
    p.job = job;
    p.job_helpers = helpers;
    p.busy = helpers;
    ++p.job_number;
    p.wake.notify_all();
}

// No thread is on an iteration, none is finished.
void forget_iterations() {
    Pool& p = pool();
    p.main_depth.store(0, std::memory_order_relaxed);
    for (auto& depth : p.iteration)
        depth.store(0, std::memory_order_relaxed);
}

} // namespace

void set_search_threads(int threads) {
    Pool& p = pool();
    p.threads = threads < 1 ? 1 : threads > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : threads;
    start_missing_helpers();
    if (p.threads < threads)
        write_line("info string only " + std::to_string(p.threads) + " threads could be started");
    tt_share(p.threads > 1);
}

int search_threads() { return pool().threads; }

void start_helpers(bool new_game) {
    Pool& p = pool();
    if (p.threads == 1) return;
    Root& root = p.root;
    root.position = position();
    root.record = int(position().ply_state - ply_stack());
    std::memcpy(root.records, ply_stack(), sizeof root.records);
    root.key_top = key_history_top();
    std::memcpy(root.keys, key_history(), sizeof(uint64_t) * size_t(key_history_top() + 1));
    // Under a node limit the helpers count their nodes as often as the main
    // thread looks at them; only the main thread stops on it.
    root.limits = limits();
    root.targets = prefetch_targets();
    if (new_game) ++p.game_number;
    root.game_number = p.game_number;
    p.stop.store(false, std::memory_order_relaxed);
    forget_iterations();
    std::lock_guard<std::mutex> lock(p.mutex);
    for (int i = 1; i < p.threads; ++i) {
        p.helpers[i]->nodes.store(0, std::memory_order_relaxed);
        p.helpers[i]->result = {};
    }
    post_job(Job::Search, p.threads - 1);
}

void main_iteration_finished(int depth) {
    Pool& p = pool();
    if (p.threads > 1) p.main_depth.store(depth, std::memory_order_relaxed);
}

bool iteration_overtaken() {
    const Pool& p = pool();
    const int depth = p.iteration[search_thread_index()].load(std::memory_order_relaxed);
    return depth > ONE_PLY && depth <= p.main_depth.load(std::memory_order_relaxed);
}

void stop_helpers() { pool().stop.store(true, std::memory_order_relaxed); }

void wait_for_helpers() {
    Pool& p = pool();
    std::unique_lock<std::mutex> lock(p.mutex);
    p.idle.wait(lock, [&] { return p.busy == 0; });
    forget_iterations();
}

uint64_t search_nodes() {
    const Pool& p = pool();
    uint64_t nodes = total_nodes();
    for (int i = 1; i < p.threads; ++i)
        nodes += p.helpers[i]->nodes.load(std::memory_order_relaxed);
    return nodes;
}

bool deepest_helper_result(HelperResult& result) {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    bool found = false;
    for (int i = 1; i < p.threads; ++i) {
        const HelperResult& r = p.helpers[i]->result;
        const bool better = !found || r.depth > result.depth ||
                            (r.depth == result.depth && r.best_score > result.best_score);
        if (r.best_move != 0 && better) {
            result = r;
            found = true;
        }
    }
    return found;
}

// A helper leaves out an iteration the main thread has finished, and one
// that half the threads are on already: so half of them search the main
// thread's depth and the others the next ones, where they fill the table
// ahead of it. The first iteration is never left out: it gives every thread
// a move.
bool skips_iteration(int depth) {
    Pool& p = pool();
    if (p.threads == 1) return false;
    if (search_thread_index() != 0 && depth > ONE_PLY) {
        if (depth <= p.main_depth.load(std::memory_order_relaxed)) return true;
        int on_depth = 0;
        for (int i = 0; i < p.threads; ++i)
            on_depth += p.iteration[i].load(std::memory_order_relaxed) == depth;
        if (2 * on_depth >= p.threads) return true;
    }
    p.iteration[search_thread_index()].store(depth, std::memory_order_relaxed);
    return false;
}

void run_on_all_threads(void (*work)(int part, int parts)) {
    Pool& p = pool();
    const int helpers = p.threads - 1;
    if (helpers > 0) {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.shared_work = work;
        post_job(Job::Shared, helpers);
    }
    work(0, helpers + 1);
    wait_for_helpers();
}

namespace {

unsigned char* clear_block = nullptr;
size_t clear_bytes = 0;

// One of parts equal shares of the block to clear.
void clear_part(int part, int parts) {
    const size_t share = clear_bytes / size_t(parts);
    const size_t begin = share * size_t(part);
    const size_t end = part + 1 == parts ? clear_bytes : begin + share;
    std::memset(clear_block + begin, 0, end - begin);
}

} // namespace

void clear_in_parallel(void* block, size_t bytes) {
    // Small blocks are not worth waking the helpers for.
    constexpr size_t SHARED_CLEAR_MIN_BYTES = size_t(64) << 20;
    if (pool().threads == 1 || bytes < SHARED_CLEAR_MIN_BYTES) {
        std::memset(block, 0, bytes);
        return;
    }
    clear_block = static_cast<unsigned char*>(block);
    clear_bytes = bytes;
    run_on_all_threads(clear_part);
}

void clear_thread_tables() {
    clear_eval_cache();
    clear_gain_table();
    reset_history_table();
}
