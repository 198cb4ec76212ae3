/*
 * Wraps POSIX file calls in a class that reports failure by its return value, with a text for
 * callers that pass an error string. Descriptors from openForReading and createTemporaryBeside go
 * to the read, write and synchronize methods and belong to the caller until closeFile. A new file
 * starts under a temporary name in its target's own folder, so moveItemAtPath can rename it
 * without crossing into another folder. That name carries the process id, by which
 * removeLeftoverTemporaries later decides whether its writer is gone. The name counter is the only
 * state the calls share.
 */
#include "installer/platform/filemanager.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installer
{

namespace
{

void setError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

// Atomic, so copies on several threads of one process draw different numbers and therefore
// different names.
std::atomic<unsigned> temporaryCounter{0};

constexpr char kTemporaryPrefix[] = ".contentcopier-";
constexpr char kTemporarySuffix[] = ".tmp";

// The process id in a temporary file's name ".contentcopier-<pid>-<n>.tmp",
// or 0 when the name is not one of ours.
pid_t temporaryOwner(const std::string& name)
{
    // sizeof counts the closing zero byte, hence the - 1: the prefix is 15 characters, the suffix
    // 4.
    const std::size_t prefix = sizeof kTemporaryPrefix - 1;
    const std::size_t suffix = sizeof kTemporarySuffix - 1;
    // The length test comes first because the subtractions after it would wrap around on a name
    // shorter than both parts.
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0)
        return 0;
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
    // ".contentcopier-4711-3.tmp" leaves "4711-3": the dash is at 4 and the result is 4711.
    const std::size_t dash = middle.find('-');
    // Both numbers must be present. At most nine digits before the dash keep the id within a
    // 32-bit pid_t and keep std::stol from throwing.
    if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == middle.size())
        return 0;
    // Only the first dash is exempt, so a second one, a sign or a letter makes the name foreign.
    for (std::size_t i = 0; i < middle.size(); ++i)
    {
        if (i != dash && (middle[i] < '0' || middle[i] > '9'))
            return 0;
    }
    return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

}  // namespace

std::string FileManager::describe(const std::string& path, int code)
{
    return path + ": " + std::generic_category().message(code);
}

bool FileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if (isDirectory != nullptr)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool FileManager::directoryContentsAtPath(const std::string& path, std::vector<std::string>& names,
                                          std::string* error) const
{
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
    {
        setError(error, describe(path, errno));
        return false;
    }
    std::vector<std::string> found;
    for (;;)
    {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            found.push_back(name);
    }
    // Saved before closedir, which may change errno.
    const int code = errno;
    ::closedir(folder);
    if (code != 0)
    {
        setError(error, describe(path, code));
        return false;
    }
    // The caller's list is replaced only after a complete read; on failure it keeps what it had.
    names = std::move(found);
    return true;
}

bool FileManager::createDirectoryAtPath(const std::string& path, std::string* error)
{
    // The umask narrows 0777. A missing parent folder or a name already taken makes this fail.
    if (::mkdir(path.c_str(), 0777) != 0)
    {
        setError(error, describe(path, errno));
        return false;
    }
    return true;
}

bool FileManager::fileAttributesAtPath(const std::string& path, bool traverseLink, FileAttributes& attributes,
                                       std::string* error) const
{
    struct stat info
    {
    };
    // stat follows a link, so SymbolicLink can only come from the lstat branch. On failure
    // attributes stays untouched.
    if ((traverseLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0)
    {
        setError(error, describe(path, errno));
        return false;
    }
    if (S_ISREG(info.st_mode))
    {
        attributes.type = FileAttributes::Type::Regular;
    }
    else if (S_ISDIR(info.st_mode))
    {
        attributes.type = FileAttributes::Type::Directory;
    }
    else if (S_ISLNK(info.st_mode))
    {
        attributes.type = FileAttributes::Type::SymbolicLink;
    }
    else
    {
        attributes.type = FileAttributes::Type::Other;
    }
    // st_size is signed; a negative value cast to unsigned would become a huge size.
    attributes.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return true;
}

int FileManager::openForReading(const std::string& path, std::string* error)
{
    // Non-blocking so that a pipe put in place of a file cannot stall the
    // open; a regular file reads the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        setError(error, describe(path, errno));
        return -1;
    }
    struct stat info
    {
    };
    // The type is checked on the open descriptor rather than on the path, so the answer holds for
    // the very file that will be read, even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        setError(error, path + ": not a regular file");
        return -1;
    }
    return fd;
}

int FileManager::createTemporaryBeside(const std::string& target, std::string& temporaryPath, std::string* error)
{
    const std::size_t slash = target.rfind('/');
    // A target without a slash belongs to the current folder. "/file" gives an empty folder, and
    // the "/" added below still makes a path in the root.
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    // A short name of its own keeps within the name length limit whatever
    // the target's name is.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporaryPath = folder + "/" + kTemporaryPrefix + std::to_string(::getpid()) + "-" +
                        std::to_string(temporaryCounter++) + kTemporarySuffix;
        // O_EXCL makes creation fail when the name exists, even as a symbolic link, so no existing
        // file is opened or truncated.
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        // A taken name is worth another try with the next number; any other error, such as a
        // read-only folder, would repeat. After 100 taken names the error reported is EEXIST.
        if (errno != EEXIST)
            break;
    }
    setError(error, describe(temporaryPath, errno));
    return -1;
}

int FileManager::removeLeftoverTemporaries(const std::string& folder)
{
    std::vector<std::string> names;
    if (!directoryContentsAtPath(folder, names, nullptr))
        return 0;
    int removed = 0;
    for (const std::string& name : names)
    {
        // Signal 0 only asks whether the process exists. ESRCH alone proves it is gone; EPERM
        // means it runs under another user, so its file stays. Zero must be ruled out first,
        // because kill would take it as the caller's process group.
        const pid_t owner = temporaryOwner(name);
        // A process that still runs may be writing it; a number that a new
        // process has taken since leaves the file for a later run.
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + name;
        struct stat info
        {
        };
        // lstat does not follow links, so a symbolic link bearing such a name is left alone.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

long FileManager::readData(int fd, char* buffer, std::size_t length, std::string* error)
{
    for (;;)
    {
        // May return fewer bytes than asked before the end of the file; only 0 means the end.
        const ssize_t n = ::read(fd, buffer, length);
        if (n >= 0)
            return static_cast<long>(n);
        // A signal that arrives before any data was read is no failure, so the read is repeated.
        if (errno == EINTR)
            continue;
        setError(error, std::generic_category().message(errno));
        return -1;
    }
}

bool FileManager::writeData(int fd, const char* data, std::size_t length, std::string* error)
{
    std::size_t done = 0;
    while (done < length)
    {
        // write may take only part of the data: if 4096 of 10000 bytes go out, the next call
        // starts at 4096 with 5904 left.
        const ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            setError(error, std::generic_category().message(errno));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool FileManager::synchronizeFile(int fd, std::string* error)
{
    if (::fsync(fd) != 0)
    {
        setError(error, std::generic_category().message(errno));
        return false;
    }
    return true;
}

bool FileManager::closeFile(int fd, std::string* error)
{
    if (::close(fd) != 0)
    {
        setError(error, std::generic_category().message(errno));
        return false;
    }
    return true;
}

bool FileManager::moveItemAtPath(const std::string& from, const std::string& to, std::string* error)
{
    // rename replaces an existing file in one step, so a reader sees either the old file or the
    // new one. It fails across file systems, and the error names the destination.
    if (::rename(from.c_str(), to.c_str()) != 0)
    {
        setError(error, describe(to, errno));
        return false;
    }
    return true;
}

bool FileManager::removeItemAtPath(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

}  // namespace installer
