// The Windows services: the multimedia millisecond timer, the process times,
// the system information, the threads and their slots, and standard input as
// a console or a pipe.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include "platform/console_io.h"
#include "platform/platform.h"

namespace {

// The 32-bit millisecond count wraps after 49.7 days; carry the wraps into a
// wider count so that the clock never runs backwards.
int64_t milliseconds_now() {
    static DWORD last = 0;
    static int64_t wraps = 0;
    const DWORD now = timeGetTime();
    if (now < last) wraps += int64_t(1) << 32;
    last = now;
    return wraps + int64_t(now);
}

int64_t hundred_ns(const FILETIME& t) {
    return int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

struct StandardInput {
    HANDLE handle = nullptr;
    bool console = false;
    bool known = false;

    // On the first question: a console stops reporting window and mouse
    // events, which are no input for us, and forgets those already queued.
    void find_kind() {
        known = true;
        handle = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        console = GetConsoleMode(handle, &mode) != 0;
        if (!console) return;
        SetConsoleMode(handle, mode & ~DWORD(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
        FlushConsoleInputBuffer(handle);
    }

    bool waiting() {
        if (!known) find_kind();
        if (console) {
            DWORD events = 0;
            GetNumberOfConsoleInputEvents(handle, &events);
            return events > 1;
        }
        DWORD bytes = 0;
        // A closed pipe, or a handle that is no pipe, cannot be asked: the
        // read that follows finds the end or the bytes.
        if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &bytes, nullptr)) return true;
        return bytes != 0;
    }
};

StandardInput standard_input;

} // namespace

int64_t now_us() { return milliseconds_now() * 1000; }

int64_t cpu_time_us() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    return (hundred_ns(kernel) + hundred_ns(user)) / 10;
}

int processor_count() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors == 0 ? 1 : int(info.dwNumberOfProcessors);
}

namespace {

struct ThreadStart {
    void (*body)(void*);
    void* argument;
};

DWORD WINAPI run_thread(void* start) {
    const ThreadStart s = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    s.body(s.argument);
    return 0;
}

} // namespace

bool start_thread(void (*body)(void*), void* argument) {
    auto* start = new ThreadStart{body, argument};
    HANDLE thread = CreateThread(nullptr, SEARCH_THREAD_STACK_BYTES, run_thread, start,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        delete start;
        return false;
    }
    CloseHandle(thread);
    return true;
}

namespace {

// The layout of the thread environment block (the thread information block
// it starts with included), by word size.
#if defined(__x86_64__)
constexpr size_t BLOCK_SELF = 0x30;
constexpr size_t DIRECT_SLOTS_AT = 0x1480;
constexpr size_t EXPANSION_SLOTS_AT = 0x1780;
#else
constexpr size_t BLOCK_SELF = 0x18;
constexpr size_t DIRECT_SLOTS_AT = 0xE10;
constexpr size_t EXPANSION_SLOTS_AT = 0xF94;
#endif
constexpr DWORD DIRECT_SLOTS = 64;

DWORD take_slot() {
    const DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) {
        static constexpr char message[] = "no thread slot left: the engine cannot run\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, DWORD(sizeof message - 1), &written,
                  nullptr);
        ExitProcess(1);
    }
    return index;
}

} // namespace

ThreadSlot::ThreadSlot(void* main_block) {
    const DWORD index = take_slot();
    const bool direct = index < DIRECT_SLOTS;
    array = direct ? BLOCK_SELF : EXPANSION_SLOTS_AT;
    offset =
        direct ? DIRECT_SLOTS_AT + sizeof(void*) * index : sizeof(void*) * (index - DIRECT_SLOTS);
    // The system allocates a thread's further slots as it fills the first
    // of them: before block() is read.
    TlsSetValue(index, main_block);
    slot_index = unsigned(index);
}

void ThreadSlot::set(void* block) const { TlsSetValue(slot_index, block); }

// The timer runs at single milliseconds only while a search needs it.
void timer_begin_period() { timeBeginPeriod(1); }
void timer_end_period() { timeEndPeriod(1); }

int read_input(char* data, int capacity) {
    DWORD n = 0;
    // A broken pipe, the end of a file and a console's end of input all end
    // the reading; so does an empty read, as for the C library.
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), data, DWORD(capacity), &n, nullptr)) return 0;
    return int(n);
}

bool input_pending() { return standard_input.waiting(); }

void write_output(const char* data, size_t size) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    while (size > 0) {
        DWORD n = 0;
        if (!WriteFile(out, data, DWORD(size), &n, nullptr) || n == 0) return;
        data += n;
        size -= n;
    }
}
