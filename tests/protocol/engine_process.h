// Drives an engine binary over pipes: send lines, read lines with a time-out.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class EngineProcess {
  public:
    // The program at path, after the words of QUENDREL_LAUNCH when that is set.
    explicit EngineProcess(const std::string& path);
    // A program and its arguments, for example a shell that limits the engine's memory.
    explicit EngineProcess(const std::vector<std::string>& argv);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void send(const std::string& line); // appends the line feed
    void send_raw(const std::string& bytes);
    void close_input();

    // The next output line, or nothing if none arrives in time.
    std::optional<std::string>
    read_line(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Lines up to and including the first one that starts with prefix.
    std::vector<std::string>
    read_until(const std::string& prefix,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Exit status once the process has ended, or nothing if it is still running.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    int pid() const { return pid_; }

  private:
    int pid_ = -1;
    int to_engine_ = -1;
    int from_engine_ = -1;
    std::string pending_;
    bool eof_ = false;
    std::optional<int> status_;
};

// Paths of the binaries under test, from the environment CTest sets.
std::string engine_path();
std::string tool_path();
bool is_32bit_engine();
// The engine of the other word size, to play against.
std::string opponent_engine_path();
// The binaries were built with the address and undefined-behaviour sanitizers.
bool is_sanitized_build();

// Runs the tool with arguments and returns its standard output; the exit
// status goes to exit_status when given (-1 if the tool did not exit).
std::string run_tool(const std::vector<std::string>& args, int* exit_status = nullptr);
// The last line of a text.
std::string last_line(const std::string& text);
