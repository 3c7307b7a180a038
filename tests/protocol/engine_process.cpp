/*
 * Starts a child program with its standard input and output tied to two pipes, and trades text
 * lines with it under time limits. Output bytes gather in pending_ until a line feed completes a
 * line, so what one read takes in beyond its line serves the next call. The exit status is stored
 * when the child is reaped, and the destructor builds on that after closing the input. The free
 * functions read their settings from the environment and run another program to its end through
 * the shell.
 */
#include "engine_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

// The command that starts the engines under test, program path last: just the
// path, or after the words of QUENDREL_LAUNCH (for example an emulator and a
// launcher that hands the program a pipe of its own platform).
std::vector<std::string> launch_command(const std::string& path) {
    std::vector<std::string> argv;
    if (const char* launch = std::getenv("QUENDREL_LAUNCH")) {
        // The variable is split at white space only, quotes have no meaning: "a b" with path p
        // gives a, b, p.
        std::istringstream words(launch);
        for (std::string w; words >> w;)
            argv.push_back(w);
    }
    argv.push_back(path);
    return argv;
}

} // namespace

EngineProcess::EngineProcess(const std::string& path) : EngineProcess(launch_command(path)) {}

EngineProcess::EngineProcess(const std::vector<std::string>& argv) {
    // Without this, writing to a child that has ended would kill the test process; now write fails
    // and send_raw returns.
    signal(SIGPIPE, SIG_IGN);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // A copy of in[1] left open in the child would keep its own input from ever reaching end
        // of file.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, and wait_exit reports 127.
        _exit(127);
    }
    // If the parent kept out[1], read would never return 0 after the child's end and eof_ would
    // stay false.
    close(in[0]);
    close(out[1]);
    to_engine_ = in[1];
    from_engine_ = out[0];
}

EngineProcess::~EngineProcess() {
    close_input();
    // A status already stored returns at once, so no signal goes to a process number that may have
    // been reused.
    if (!wait_exit(std::chrono::milliseconds(500))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (from_engine_ >= 0) close(from_engine_);
}

void EngineProcess::send(const std::string& line) { send_raw(line + "\n"); }

void EngineProcess::send_raw(const std::string& bytes) {
    size_t done = 0;
    // One write may take only part of the bytes. After close_input the descriptor is -1 and
    // nothing is sent.
    while (done < bytes.size() && to_engine_ >= 0) {
        ssize_t n = write(to_engine_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        done += size_t(n);
    }
}

void EngineProcess::close_input() {
    if (to_engine_ >= 0) close(to_engine_);
    to_engine_ = -1;
}

std::optional<std::string> EngineProcess::read_line(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Buffered lines come first, even after end of file: "a\nb\nc" yields a, then b, while c
        // still waits for its line feed.
        auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        if (eof_) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{from_engine_, POLLIN, 0};
        int ready = poll(&fd, 1, int(left.count()));
        if (ready <= 0) continue;
        char buf[4096];
        ssize_t n = read(from_engine_, buf, sizeof buf);
        if (n <= 0)
            eof_ = true;
        else
            pending_.append(buf, size_t(n));
    }
}

std::vector<std::string> EngineProcess::read_until(const std::string& prefix,
                                                   std::chrono::milliseconds timeout) {
    std::vector<std::string> lines;
    // One deadline covers all lines, so a talkative engine cannot stretch it. A time-out returns
    // the lines so far; callers must check the last one.
    auto deadline = Clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return lines;
        auto line = read_line(left);
        if (!line) return lines;
        lines.push_back(*line);
        if (line->rfind(prefix, 0) == 0) return lines;
    }
}

std::optional<int> EngineProcess::wait_exit(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Death by a signal is told apart as 128 plus its number: SIGKILL, 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

static std::string env_or_fail(const char* name) {
    const char* v = std::getenv(name);
    if (!v) throw std::runtime_error(std::string(name) + " is not set");
    return v;
}

std::string engine_path() { return env_or_fail("QUENDREL_ENGINE"); }
std::string tool_path() { return env_or_fail("QUENDREL_TOOL"); }
bool is_32bit_engine() { return env_or_fail("QUENDREL_BITS") == "32"; }
std::string opponent_engine_path() { return env_or_fail("QUENDREL_OPPONENT"); }
bool is_sanitized_build() { return env_or_fail("QUENDREL_SANITIZED") == "1"; }

std::string run_tool(const std::vector<std::string>& args, int* exit_status) {
    std::string command = tool_path();
    for (const auto& a : args)
        command += " '" + a + "'";
    std::string output;
    // Set before popen, so a failed start also reports -1.
    if (exit_status) *exit_status = -1;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return output;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        output.append(buf, n);
    const int status = pclose(p);
    if (exit_status && status != -1 && WIFEXITED(status)) *exit_status = WEXITSTATUS(status);
    return output;
}

std::string last_line(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}
