#pragma once
// Starting other programs: the desktop's opener for documents and folders
// (xdg-open) and applications given by path. Programs are started with
// posix_spawn and their arguments as separate words, never through a shell,
// so no file name can change the command. Children are waited for on a
// thread of their own, so none is left behind as a zombie; whether one still
// runs can be asked by its process id.
//
// Tests replace the opener with a program of their own and put it back with
// null. Calls are safe from any thread.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class PlatformLaunch
{
public:
    // Starts program (searched on PATH when it holds no '/') with the
    // arguments; 0 and *process (when given) set, or the system error
    // number.
    static int32_t spawn(const char* program, const std::vector<std::string>& arguments, pid_t* process = nullptr);
    // The opener (xdg-open) with path as its one argument; 0 or the error.
    static int32_t open(const char* path);
    // Starts the application at path with the arguments: an executable file
    // itself, or a bundle folder "<Name>.<ext>" through its
    // "Contents/Linux/<Name>"; 0 or the error (ENOENT without an
    // executable).
    static int32_t launchApplication(const char* path, const std::vector<std::string>& arguments,
                                     pid_t* process = nullptr);
    // The child started here has not ended yet.
    static bool isRunning(pid_t process);

    static void setOpenerOverride(const char* program);
};
