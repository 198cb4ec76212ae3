/*
 * Starts child processes and remembers which ones are still running. Opening a document and
 * launching an application both end in spawn, which records the child's id and starts a detached
 * thread that waits for it and removes the id. The set of ids and the opener setting share one
 * mutex, which each function holds only briefly.
 */
#include "platform/files/platformlaunch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace
{

// The launch state. Threads that wait for children may outlive the static
// objects at exit, so the state is made once and never destroyed.
struct LaunchState
{
    std::mutex lock;
    std::string openerOverride;
    std::set<pid_t> runningChildren;
};

LaunchState& state()
{
    static LaunchState* const theState = new LaunchState;
    return *theState;
}

std::string opener()
{
    std::lock_guard<std::mutex> hold(state().lock);
    // Returns a copy, so the lock is free again before spawn needs it.
    return state().openerOverride.empty() ? std::string("xdg-open") : state().openerOverride;
}

bool isExecutableFile(const std::string& path)
{
    struct stat status;
    // Folders can carry the execute bit too, so the type is checked as well as the permission.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Waits for the child on a thread of its own, so it never lingers.
void reapLater(pid_t process)
{
    std::thread(
        [process]
        {
            int status = 0;
            // A signal can interrupt the wait; only then is it tried again. Any other result ends
            // it, and the id is removed.
            while (::waitpid(process, &status, 0) < 0 && errno == EINTR)
            {
            }
            std::lock_guard<std::mutex> hold(state().lock);
            state().runningChildren.erase(process);
        })
        .detach();
}

}  // namespace

int32_t PlatformLaunch::spawn(const char* program, const std::vector<std::string>& arguments, pid_t* process)
{
    if (!program || !*program)
        return EINVAL;
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.emplace_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once words is complete, because growing the vector could move the
    // strings. They need to last only until posix_spawnp returns.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    // The result is the error number itself, not errno. A program name without a slash is looked
    // up in PATH.
    const int error = ::posix_spawnp(&child, program, nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return error;
    {
        // The id goes in before the waiting thread starts. In the other order a child that ends
        // quickly could be erased first and then stay listed as running.
        std::lock_guard<std::mutex> hold(state().lock);
        state().runningChildren.insert(child);
    }
    reapLater(child);
    if (process)
        *process = child;
    return 0;
}

int32_t PlatformLaunch::open(const char* path)
{
    if (!path || !*path)
        return EINVAL;
    return spawn(opener().c_str(), {path});
}

int32_t PlatformLaunch::launchApplication(const char* path, const std::vector<std::string>& arguments, pid_t* process)
{
    if (!path || !*path)
        return EINVAL;
    std::string program = path;
    while (program.size() > 1 && program.back() == '/')
        program.pop_back();
    struct stat status;
    if (::stat(program.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        // For a folder such as "/opt/Foo.app/" the slash is trimmed, the name becomes "Foo" and
        // the program "/opt/Foo.app/Contents/Linux/Foo". Trimming comes first, since otherwise the
        // name would be empty.
        std::string name = program.substr(program.rfind('/') + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            name.resize(dot);
        program += "/Contents/Linux/" + name;
    }
    if (!isExecutableFile(program))
        return ENOENT;
    return spawn(program.c_str(), arguments, process);
}

bool PlatformLaunch::isRunning(pid_t process)
{
    std::lock_guard<std::mutex> hold(state().lock);
    // Knows only children started through spawn; other process ids answer false.
    return process > 0 && state().runningChildren.count(process) != 0;
}

void PlatformLaunch::setOpenerOverride(const char* program)
{
    std::lock_guard<std::mutex> hold(state().lock);
    // Null and empty both bring back xdg-open, as opener() treats an empty text as unset.
    state().openerOverride = program ? program : "";
}
