#pragma once
// Runs orvelune-host (or another program) for the end-to-end tests and
// collects its exit status and output.

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hosttest
{

struct Outcome
{
    int status = -1;  // exit status; 128 + signal when a signal ended it
    std::string out;
    std::string err;
};

// Runs program with arguments, stdin empty, stdout and stderr collected
// (neither is a terminal). whileRunning, when given, is called every 10 ms
// with the child's process id and the bytes it has written to stdout so far,
// until it returns false or the child ends.
Outcome run(const std::string& program, const std::vector<std::string>& arguments,
            const std::function<bool(int pid, size_t outBytes)>& whileRunning = {});

// The same on a pseudo-terminal: out holds everything written to it.
// whileRunning, when given, is called every 10 ms with the child's process
// id until it returns false or the child ends.
Outcome runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                      const std::function<bool(int pid)>& whileRunning = {});

// The first line of a shell command's output, without its newline.
std::string commandLine(const std::string& command);

// The samples of a 24-bit file written by the host (its 44-byte header
// skipped), channels interleaved; empty when it cannot be read.
std::vector<int32_t> pcm24Samples(const std::string& path);

}  // namespace hosttest
