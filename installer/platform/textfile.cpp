/*
 * Reads a regular file into a local string and hands it over only at end of file, so a failed read
 * leaves the caller's string as it was.
 */
#include "installer/platform/textfile.h"

#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installer
{

int readTextFile(const std::string& path, std::size_t maxBytes, std::string& out)
{
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO, which fstat then
    // refuses.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? 1 : 4;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return 2;
    }
    // Files under /proc report size 0, so the bound is also kept while reading.
    std::string bytes;
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return 4;
        }
        if (n == 0)
            break;
        // Checked before appending: with a bound of 10, exactly 10 bytes pass and an eleventh
        // gives 2.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
        {
            ::close(fd);
            return 2;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(bytes);
    return 0;
}

}  // namespace installer
