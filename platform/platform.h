// The operating-system services the engine uses: clocks, processor count,
// threads and their own data, line input with a non-blocking readiness test,
// and line output.
#pragma once

#include <cstddef>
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

// Each search thread has its own data, one block for each layer (the
// board's, the evaluation's, the search's), reached through an inline
// accessor. Where the system's thread-local storage costs no more than a
// global (ELF: a fixed offset from the thread pointer) the block is a
// constinit thread_local object. The Windows compiler only emulates
// thread-local storage, with a call for every access; there a block lies
// wherever its thread put it, and a slot of the thread's own slot array holds
// its address, read straight from the thread's environment block.
#if defined(_WIN32)
#define QUENDREL_THREAD_SLOTS 1

// A layer's slot is a const object, defined with a priority that sets it up
// before the other static initialisers run: the compiler then knows where
// it points never changes, and need not read it again after every store.
class ThreadSlot {
  public:
    // Takes a free slot and points it at the calling (the main) thread's
    // block; a program without a slot cannot search, and ends.
    explicit ThreadSlot(void* main_block);
    // Points the slot at the calling thread's block.
    void set(void* block) const;

    // The calling thread's block: two loads, the slot array's address from
    // the environment block, then the slot. No branch and no memory the
    // compiler knows of, so that it keeps the address in a register for as
    // long as no branch joins another.
    void* block() const {
        void* address;
#if defined(__x86_64__)
        asm("movq %%gs:(%1), %0\n\tmovq (%0,%2), %0" : "=&r"(address) : "r"(array), "r"(offset));
#else
        asm("movl %%fs:(%1), %0\n\tmovl (%0,%2), %0" : "=&r"(address) : "r"(array), "r"(offset));
#endif
        return address;
    }

  private:
    // The first 64 slots lie in the environment block, which holds its own
    // address; the others in an array the system allocates for the thread
    // as it first fills one of them, and whose address the block holds.
    // array: where in the environment block that address is; offset: the
    // slot's place from it.
    size_t array;
    size_t offset;
    unsigned slot_index; // for the system's calls
};
#else
#define QUENDREL_THREAD_SLOTS 0
#endif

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
