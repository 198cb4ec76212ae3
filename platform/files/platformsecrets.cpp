#include "platform/files/platformsecrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/platformfolders.h"

namespace
{

// Closes the descriptor however the read ends.
class Descriptor
{
public:
    explicit Descriptor(int number) : number(number) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (number >= 0)
            ::close(number);
    }
    int get() const { return number; }

private:
    int number;
};

bool isPlainName(const char* name)
{
    return name && name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// Regular, ours, and closed to group and others.
bool isOwnerOnly(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

}  // namespace

bool PlatformSecrets::read(const char* name, std::string& out)
{
    wipe(out);
    if (!isPlainName(name))
        return false;
    const std::string folder = PlatformFolders::getFolder(PlatformFolders::kPreferences);
    if (folder.empty())
        return false;
    const std::string path = folder + "/" + name;

    // O_NOFOLLOW: a link planted in the folder is not followed; the checks
    // below then look at the very file that is read.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        return false;
    struct stat status;
    if (::fstat(file.get(), &status) != 0 || !isOwnerOnly(status) || status.st_size < 0 ||
        size_t(status.st_size) > kMaxSecretBytes)
        return false;

    // One byte more than allowed tells a file that grew since the check.
    char buffer[kMaxSecretBytes + 1];
    size_t filled = 0;
    while (filled < sizeof buffer)
    {
        const ssize_t got = ::read(file.get(), buffer + filled, sizeof buffer - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            wipe(buffer, filled);
            return false;
        }
        if (got == 0)
            break;
        filled += size_t(got);
    }
    if (filled > kMaxSecretBytes)
    {
        wipe(buffer, filled);
        return false;
    }

    size_t length = filled;
    if (length > 0 && buffer[length - 1] == '\n')
    {
        --length;
        if (length > 0 && buffer[length - 1] == '\r')
            --length;
    }
    out.reserve(kMaxSecretBytes);
    out.assign(buffer, length);
    wipe(buffer, filled);
    return true;
}

void PlatformSecrets::wipe(std::string& text)
{
    wipe(text.data(), text.size());
    text.clear();
}

void PlatformSecrets::wipe(char* bytes, size_t count)
{
    if (bytes && count > 0)
        ::explicit_bzero(bytes, count);
}
