#include "platform/platform.h"

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

int64_t now_us() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return int64_t(ms) * 1000;
}

int64_t cpu_time_us() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto us = [](const timeval& t) { return int64_t(t.tv_sec) * 1000000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

int processor_count() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

void timer_begin_period() {}
void timer_end_period() {}

namespace {

// Our own buffer over standard input, so that the readiness test also sees
// bytes that have been read from the descriptor but not yet handed out.
struct InputBuffer {
    char data[1 << 16];
    int start = 0;
    int end = 0;
    bool ended = false;

    bool empty() const { return start == end; }

    // Blocks until more bytes arrive or the input ends.
    bool fill() {
        if (ended) return false;
        if (start == end) start = end = 0;
        if (end == int(sizeof data)) return true;
        for (;;) {
            ssize_t n = ::read(STDIN_FILENO, data + end, sizeof data - size_t(end));
            if (n > 0) {
                end += int(n);
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            ended = true;
            return false;
        }
    }
};

InputBuffer input;

} // namespace

int read_line(char (&buffer)[LINE_BUFFER_SIZE]) {
    int length = 0;
    for (;;) {
        if (input.empty() && !input.fill()) {
            // The last line may lack its line feed; an empty end is the end of input.
            if (length == 0) return -1;
            break;
        }
        char c = input.data[input.start++];
        if (c == '\n') break;
        buffer[length++] = c;
        if (length == LINE_BUFFER_SIZE - 1) break;
    }
    if (length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length] = '\0';
    return length;
}

bool input_waiting() {
    if (!input.empty() || input.ended) return true;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&fd, 1, 0);
    // A failed query or a closed pipe counts as waiting: the reader then meets the end.
    return ready != 0;
}

void write_line(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= size_t(n);
    }
}
