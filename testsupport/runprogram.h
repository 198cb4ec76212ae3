#pragma once

// Starting a built program as a user would, for the tests that run one: its
// own environment (the sanitizer options and the search path passed on),
// working folder, standard input and output files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace orvtest
{

struct ProgramSetting
{
    std::vector<std::string> environment;  // "NAME=value"
    std::filesystem::path folder;          // working folder; empty: the test's
    int stdinFd = -1;                      // -1: /dev/null
    std::filesystem::path out = "/dev/null";
    std::filesystem::path err = "/dev/null";
};

// Starts arguments[0], looked up in the search path; the child's process id,
// or -1 when it could not be started.
inline pid_t startProgram(std::vector<std::string> arguments, const ProgramSetting& setting)
{
    std::vector<std::string> environment = setting.environment;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PATH"})
    {
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (setting.stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, setting.stdinFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setting.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, setting.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!setting.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setting.folder.c_str());
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// Waits for a started program: its exit status, or -1 when it was ended by
// a signal or could not be waited for.
inline int waitForProgram(pid_t child)
{
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orvtest
