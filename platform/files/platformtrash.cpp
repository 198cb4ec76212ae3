/*
 * Puts a file or folder into a trash folder and records where it came from. moveToTrash makes the
 * path absolute, compares device numbers to choose between the home trash and one at the top of
 * the item's own file system, creates the folders, and writes the info file before it moves the
 * item. That order matters: the exclusively created info file reserves the name, and it is removed
 * again when the move fails. No state is kept between calls.
 */
#include "platform/files/platformtrash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/files/platformfiles.h"

namespace
{

std::string absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// A lone "/" is kept, so the root does not turn into an empty path; "/a//" becomes "/a".
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// path made absolute against the working folder, without a trailing '/'.
std::string absolutePath(const char* path)
{
    std::string result(path);
    if (result[0] != '/')
    {
        // With a null buffer getcwd allocates the result itself, hence the free below.
        char* cwd = getcwd(nullptr, 0);
        if (!cwd)
            return std::string();
        std::string base(cwd);
        std::free(cwd);
        // A working folder of "/" is dropped here, so "x" becomes "/x" and not "//x".
        result = (base == "/" ? std::string() : base) + "/" + result;
    }
    return withoutTrailingSlashes(result);
}

// The device of path or, when it does not exist yet, of its nearest
// existing ancestor.
bool deviceOf(std::string path, dev_t* device)
{
    struct stat status;
    while (::stat(path.c_str(), &status) != 0)
    {
        // Only a missing path moves the search up. The test for "/" also ends the loop, because
        // parentOf("/") is "/" again.
        if (errno != ENOENT || path == "/" || path.empty())
            return false;
        path = parentOf(path);
    }
    *device = status.st_dev;
    return true;
}

// The highest ancestor folder of path on the same device: its mount point.
std::string mountPointOf(const std::string& path, dev_t device)
{
    std::string top = path;
    while (top != "/")
    {
        const std::string parent = parentOf(top);
        struct stat status;
        // With "/media/usb" on a device of its own, "/media/usb/docs" climbs to "/media/usb" and
        // stops there, since "/media" reports another device.
        if (::stat(parent.c_str(), &status) != 0 || status.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

bool makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    struct stat status;
    // errno is tested first because stat may overwrite it. A folder that someone else made in the
    // meantime counts as success.
    return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool makeFolders(const std::string& path)
{
    if (path.empty() || path == "/")
        return true;
    struct stat status;
    if (::stat(path.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    return makeFolders(parentOf(path)) && makeFolder(path);
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure, since retrying it could loop without end.
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

std::string deletionDate()
{
    const std::time_t now = std::time(nullptr);
    struct tm local;
    char text[32] = "";
    if (localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

std::string PlatformTrash::getHomeTrash()
{
    std::string dataHome = absoluteFromEnvironment("XDG_DATA_HOME");
    if (dataHome.empty())
    {
        std::string home = absoluteFromEnvironment("HOME");
        // Empty tells moveToTrash that there is no home trash, and it then uses the one on the
        // item's file system.
        if (home.empty())
            return std::string();
        dataHome = withoutTrailingSlashes(home) + "/.local/share";
    }
    dataHome = withoutTrailingSlashes(dataHome);
    return (dataHome == "/" ? std::string() : dataHome) + "/Trash";
}

std::string PlatformTrash::encodePath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path)
    {
        // Taken as unsigned so that bytes from 0x80 up give a table index of 0 to 15; a space
        // (0x20) becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~' ||
                           byte == '/';
        if (plain)
        {
            out += c;
        }
        else
        {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

bool PlatformTrash::moveToTrash(const char* path)
{
    if (!path || !path[0])
        return false;
    const std::string item = absolutePath(path);
    if (item.empty() || item == "/")
        return false;
    struct stat itemStatus;
    // lstat looks at a link itself, so a symbolic link passes this test even when its target is
    // gone.
    if (::lstat(item.c_str(), &itemStatus) != 0)
        return false;

    std::string trash = getHomeTrash();
    std::string recordedPath = item;
    dev_t homeDevice = 0;
    if (trash.empty() || !deviceOf(trash, &homeDevice) || homeDevice != itemStatus.st_dev)
    {
        // Another file system: its own trash at the top, paths relative to it.
        const std::string top = mountPointOf(parentOf(item), itemStatus.st_dev);
        trash = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(getuid());
        // For "/media/usb/a/b.txt" with the top "/media/usb" this records "a/b.txt". The root
        // needs its own case because its one character already is the slash to skip.
        recordedPath = top == "/" ? item.substr(1) : item.substr(top.size() + 1);
    }
    const std::string files = trash + "/files";
    const std::string infos = trash + "/info";
    if (!makeFolders(trash) || !makeFolder(files) || !makeFolder(infos))
        return false;

    const std::string name = item.substr(item.find_last_of('/') + 1);
    const std::string info =
        "[Trash Info]\nPath=" + encodePath(recordedPath) + "\nDeletionDate=" + deletionDate() + "\n";
    // Bounded, so a trash crowded with one name cannot keep us here.
    for (int number = 1; number <= 100000; ++number)
    {
        const std::string candidate = number == 1 ? name : name + "." + std::to_string(number);
        const std::string infoPath = infos + "/" + candidate + ".trashinfo";
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = writeAll(fd, info);
        // close can report a write error that write did not, so the item is moved only after both
        // succeed.
        const bool closed = ::close(fd) == 0;
        if (!written || !closed)
        {
            ::unlink(infoPath.c_str());
            return false;
        }
        const int32_t moved = PlatformFiles::renameNoReplace(item.c_str(), (files + "/" + candidate).c_str());
        if (moved == 0)
            return true;
        ::unlink(infoPath.c_str());
        // A leftover without its info file holds the name: try the next one.
        if (moved != EEXIST)
            return false;
    }
    return false;
}
