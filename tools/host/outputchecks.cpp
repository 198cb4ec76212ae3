/*
 * Decides, from what the file system reports, whether two names lead to one file, which files lie
 * under a folder and whether an existing file may be replaced. Identity rests on the device and
 * inode numbers together, so spelling and links do not matter. outputProblem joins the checks for
 * a caller about to write: identity with an input first, write permission second. An empty string
 * means no objection.
 */
#include "tools/host/outputchecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool isSameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat first, second;
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    // An existing and an absent name cannot be one file, so paths are compared only when both
    // stats fail.
    if (firstExists || secondExists)
        return firstExists && secondExists && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Neither is there yet: compared as the places they would be made.
    std::error_code failure;
    const fs::path left = fs::weakly_canonical(a, failure);
    if (failure)
        return a == b;
    const fs::path right = fs::weakly_canonical(b, failure);
    return failure ? a == b : left == right;
}

bool isSameFileAsAny(const std::string& path, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        if (isSameFile(path, file))
            return true;
    return false;
}

bool isFileAmong(const struct stat& info, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
    {
        struct stat input;
        if (!file.empty() && ::stat(file.c_str(), &input) == 0 && input.st_dev == info.st_dev &&
            input.st_ino == info.st_ino)
            return true;
    }
    return false;
}

std::vector<std::string> filesBelow(const std::string& folder, size_t limit)
{
    std::vector<std::string> files;
    std::error_code failure;
    if (!fs::is_directory(folder, failure))
        return files;
    // A bundle may be made of links to another's folders: they are
    // followed, and the walk ends after limit entries (a loop of links).
    size_t visited = 0;
    // Folders count towards the limit too, not only the files kept; an error ends the walk with
    // what was found so far.
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::follow_directory_symlink, failure), end;
         !failure && entry != end && ++visited <= limit; entry.increment(failure))
    {
        std::error_code kind;
        if (entry->is_regular_file(kind))
            files.push_back(entry->path().string());
    }
    return files;
}

std::string writeProtectionProblem(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // access alone would let the superuser pass on a file of mode 0444; the mode test refuses it
    // there too.
    if (::access(path.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0)
        return std::strerror(EACCES);
    return {};
}

std::string outputProblem(const std::string& output, const std::vector<std::string>& inputs)
{
    return isSameFileAsAny(output, inputs) ? kInputAsOutputWords : writeProtectionProblem(output);
}
