/*
 * Launches child programs and gathers what they print and how they end, and reads back rendered
 * samples. Both runners build the argument array before forking, replace the child with the
 * program, reap it and translate its wait status the same way. One collects output in temporary
 * files read after the exit; the other drains a pseudo-terminal while the child runs.
 */
#include "tools/tests/hostprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace hosttest
{

namespace
{

// The pointers borrow from program and arguments, so both must outlive the returned array; execv
// needs the closing null.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(count));
    return text;
}

// A child killed by SIGKILL (9) gives 137, as a shell reports it.
int exitStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return -1;
}

}  // namespace

Outcome run(const std::string& program, const std::vector<std::string>& arguments,
            const std::function<bool(int pid, size_t outBytes)>& whileRunning)
{
    Outcome outcome;
    char outName[] = "/tmp/orvhost_outXXXXXX";
    char errName[] = "/tmp/orvhost_errXXXXXX";
    // Files rather than pipes: the child cannot stall on a full pipe while nobody reads, and the
    // file's size shows its progress.
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);
    std::vector<char*> argv = argumentVector(program, arguments);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // If execv fails the child leaves with 127, through _exit so that the parent's copied
        // stdio buffers are not flushed twice.
        const int nullFd = ::open("/dev/null", O_RDONLY);
        ::dup2(nullFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int waitStatus = 0;
    bool watching = bool(whileRunning) && pid > 0;
    // WNOHANG returns 0 while the child runs. Once it returns the pid the child is reaped, and
    // watching, still true, skips the blocking wait below.
    while (watching && ::waitpid(pid, &waitStatus, WNOHANG) == 0)
    {
        struct stat info = {};
        ::fstat(outFd, &info);
        watching = whileRunning(pid, size_t(info.st_size));
        if (watching)
            ::usleep(10000);
    }
    if (!watching)
        ::waitpid(pid, &waitStatus, 0);
    outcome.status = exitStatus(waitStatus);
    ::lseek(outFd, 0, SEEK_SET);
    ::lseek(errFd, 0, SEEK_SET);
    // The child's duplicated descriptors share their file offset with these, hence the rewind
    // before reading.
    outcome.out = readAll(outFd);
    outcome.err = readAll(errFd);
    ::close(outFd);
    ::close(errFd);
    ::unlink(outName);
    ::unlink(errName);
    return outcome;
}

Outcome runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                      const std::function<bool(int pid)>& whileRunning)
{
    Outcome outcome;
    std::vector<char*> argv = argumentVector(program, arguments);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0)
    {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        return outcome;
    bool watching = bool(whileRunning);
    for (;;)
    {
        pollfd entry{master, POLLIN, 0};
        const int ready = ::poll(&entry, 1, 10);
        // A hang-up also makes poll return above 0, so the read below meets the end; on Linux that
        // is an error (EIO), not 0. The callback runs only when 10 ms pass without output.
        if (ready > 0)
        {
            char buffer[4096];
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            if (count <= 0)
                break;  // the child closed the terminal
            outcome.out.append(buffer, size_t(count));
        }
        else if (watching)
        {
            watching = whileRunning(pid);
        }
    }
    int waitStatus = 0;
    ::waitpid(pid, &waitStatus, 0);
    outcome.status = exitStatus(waitStatus);
    ::close(master);
    return outcome;
}

std::string commandLine(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    if (!pipe)
        return {};
    char line[4096] = {};
    if (!std::fgets(line, sizeof line, pipe.get()))
        return {};
    std::string text(line);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::vector<int32_t> pcm24Samples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int32_t> samples;
    // Stops before an incomplete last sample.
    for (size_t at = 44; at + 3 <= bytes.size(); at += 3)
    {
        // Little-endian bytes, sign-extended from bit 23: FF FF FF is 0xFFFFFF, less 0x1000000
        // gives -1.
        const int32_t value = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16);
        samples.push_back(value & 0x800000 ? value - 0x1000000 : value);
    }
    return samples;
}

}  // namespace hosttest
