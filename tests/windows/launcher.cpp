// launcher PROGRAM [ARGUMENTS...]: starts PROGRAM with an anonymous pipe as
// its standard input, as a Windows chess interface does, and copies our own
// standard input into that pipe. The program writes to our standard output.
// The exit status is the program's.
//
// Under wine, a Unix pipe handed to a Windows program is no pipe that can be
// peeked into; the pipe made here is one.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// One argument as the C runtime of the child splits it again: quoted when it
// holds blanks, backslashes doubled before a quote.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(2 * backslashes, '\\');
    out.push_back('"');
    return out;
}

HANDLE inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

// A job that ends the child when we end, also when we are killed: no engine
// outlives its test.
HANDLE job_ending_with_us() {
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

// Our standard input into the child's pipe until either ends; then the pipe
// is closed, so that the child reads the end of its input.
DWORD WINAPI copy_input(void* pipe) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        for (DWORD done = 0, put = 0; done < got; done += put)
            if (!WriteFile(pipe, buffer + done, got - done, &put, nullptr) || put == 0) {
                CloseHandle(pipe);
                return 0;
            }
    }
    CloseHandle(pipe);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launcher PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::string command = quoted(argv[1]);
    for (int i = 2; i < argc; ++i) {
        command.push_back(' ');
        command.append(quoted(argv[i]));
    }

    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    HANDLE child_input = nullptr, pipe = nullptr;
    if (!CreatePipe(&child_input, &pipe, &attributes, 0)) {
        std::fprintf(stderr, "launcher: no pipe (error %lu)\n", GetLastError());
        return 2;
    }
    // Only the reading end goes to the child.
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_input;
    startup.hStdOutput = inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
    startup.hStdError = inheritable(GetStdHandle(STD_ERROR_HANDLE));
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &child)) {
        std::fprintf(stderr, "launcher: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 127;
    }
    if (const HANDLE job = job_ending_with_us()) AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    CloseHandle(child_input);
    CloseHandle(child.hThread);
    if (!CreateThread(nullptr, 0, copy_input, pipe, 0, nullptr)) CloseHandle(pipe);

    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    return int(status);
}
