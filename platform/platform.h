// The operating-system services the engine uses: clocks, processor count,
// line input with a non-blocking readiness test, and line output.
#pragma once

#include <cstdint>
#include <string_view>

// Monotonic wall clock in microseconds, at millisecond resolution.
int64_t now_us();
// CPU time of the process, user plus kernel, in microseconds.
int64_t cpu_time_us();
int processor_count();

// Each search thread gets this much stack: a search may reach the last
// record of the ply stack, a few kilobytes of frames per ply.
inline constexpr unsigned SEARCH_THREAD_STACK_BYTES = 16u << 20;
// Runs body(argument) on a thread of its own until the process ends; false
// when the system gives no thread.
bool start_thread(void (*body)(void*), void* argument);

// Around every search: Windows then runs its timer at 1 ms; elsewhere nothing.
void timer_begin_period();
void timer_end_period();

// Room for one input line, terminating zero included: longer lines arrive in pieces.
inline constexpr int LINE_BUFFER_SIZE = 65536;

// Reads one line (blocking) into buffer without its line end. Returns the
// length, or -1 at the end of input.
int read_line(char (&buffer)[LINE_BUFFER_SIZE]);
// True when a line (or part of one) can be read without waiting, also when
// the input has ended so that the reader sees the end at once.
bool input_waiting();

// Writes text and a line feed as one line and flushes.
void write_line(std::string_view text);
