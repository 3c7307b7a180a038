// The POSIX services: steady clock, getrusage, poll, read and write.
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/console_io.h"
#include "platform/platform.h"

// Wraps system calls so that callers see plain results: times become microseconds, interrupted
// reads and writes are repeated, and a read error looks like the end of input. Threads start
// detached, each handed a heap copy of its body and argument. The input and output functions keep
// no buffer of their own.
int64_t now_us() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return int64_t(ms) * 1000;
}

int64_t cpu_time_us() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Widened before the multiplication: in 32 bits the product would overflow after 2147 seconds.
    auto us = [](const timeval& t) { return int64_t(t.tv_sec) * 1000000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

int processor_count() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

namespace {

struct ThreadStart {
    void (*body)(void*);
    void* argument;
};

void* run_thread(void* start) {
    // Copied and freed before the call, since body may run until the process ends.
    const ThreadStart s = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    s.body(s.argument);
    return nullptr;
}

} // namespace

bool start_thread(void (*body)(void*), void* argument) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, SEARCH_THREAD_STACK_BYTES);
    // Nobody joins the thread, so the system reclaims its resources when it returns.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    auto* start = new ThreadStart{body, argument};
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, run_thread, start) == 0;
    pthread_attr_destroy(&attr);
    // run_thread never ran, so the record is still ours to free.
    if (!started) delete start;
    return started;
}

// The clock already counts single milliseconds.
void timer_begin_period() {}
void timer_end_period() {}

int read_input(char* data, int capacity) {
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, data, size_t(capacity));
        if (n > 0) return int(n);
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

bool input_pending() {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    // A failed query or a closed pipe counts as waiting: the reader then meets the end.
    return ::poll(&fd, 1, 0) != 0;
}

void write_output(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A write may take only part: of 100 bytes with 60 taken, the next round sends the last
        // 40.
        data += n;
        size -= size_t(n);
    }
}
