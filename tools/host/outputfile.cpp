#include "tools/host/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/streams/fstream.h"
#include "io/paths/fnpath.h"
#include "io/streams/ffilestream.h"
#include "tools/host/outputchecks.h"

namespace
{

// The item path finally names: symbolic links are followed, a dangling one
// to the file it would create. Empty after too many links (a loop).
std::string followLinks(std::string path)
{
    constexpr int kMaxLinks = 40;
    for (int hops = 0; hops < kMaxLinks; ++hops)
    {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> text(4096);
        const ssize_t length = ::readlink(path.c_str(), text.data(), text.size() - 1);
        if (length <= 0)
            return path;
        std::string target(text.data(), size_t(length));
        if (target[0] != '/')
            target = path.substr(0, path.rfind('/') + 1) + target;
        path = target;
    }
    return {};
}

}  // namespace

OutputFile::~OutputFile()
{
    abort();
}

bool OutputFile::beginOnDescriptor(int given, std::string& error)
{
    abort();
    keptMode = -1;
    writeError = 0;
    // A negative descriptor fails here too, with EBADF.
    descriptor = ::fcntl(given, F_DUPFD_CLOEXEC, 3);
    if (descriptor < 0)
    {
        error = std::string("cannot write the output: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::begin(const std::string& path, std::string& error)
{
    abort();
    keptMode = -1;
    writeError = 0;
    if (path.empty())
    {
        error = "cannot create the output file";
        return false;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    {
        // A device or a FIFO takes the bytes as they come; a FIFO waits here
        // for its reader. The path itself is opened, so that the system's
        // own links (/dev/stdout) lead where they should.
        descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0)
        {
            error = std::string("cannot open the output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    targetPath = followLinks(path);
    if (targetPath.empty())
    {
        error = std::strerror(ELOOP);
        return false;
    }
    if (::stat(targetPath.c_str(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
        {
            error = "is a folder";
            return false;
        }
        // Write protection holds for the superuser too.
        if (const std::string problem = writeProtectionProblem(targetPath); !problem.empty())
        {
            error = problem;
            return false;
        }
        keptMode = int(info.st_mode & 07777);
    }
    else if (errno != ENOENT)
    {
        error = std::strerror(errno);
        return false;
    }
    else
    {
        const std::string folder = targetPath.substr(0, targetPath.rfind('/'));
        struct stat folderInfo;
        if (!folder.empty() && (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)))
        {
            error = "no such folder: " + folder;
            return false;
        }
    }
    // The temporary file is made with the replaced file's permissions, so
    // that its content is never readable by more users than before.
    const mode_t mask = keptMode >= 0 ? ::umask(mode_t(~keptMode & 0777)) : 0;
    FNPath target = FNPath::FNPathFromNative(targetPath.c_str(), FPath::kFile);
    int32_t number = 0;
    stream = save.begin(target, &number);
    if (keptMode >= 0)
        ::umask(mask);
    if (!stream)
    {
        error =
            std::string("cannot create the output file") + (number ? std::string(": ") + std::strerror(number) : "");
        return false;
    }
    chunkUsed = 0;
    chunk.assign(kChunkBytes, 0);
    return true;
}

bool OutputFile::putChunk()
{
    if (chunkUsed == 0)
        return true;
    int32_t written = 0;
    const bool ok = stream->write(chunk.data(), int32_t(chunkUsed), &written) == 0 && written == int32_t(chunkUsed);
    chunkUsed = 0;
    if (!ok)
        recordStreamError();
    return ok;
}

bool OutputFile::put(const void* bytes, size_t count)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (stream)
    {
        while (count > 0)
        {
            if (chunkUsed == chunk.size() && !putChunk())
                return false;
            const size_t part = std::min(count, chunk.size() - chunkUsed);
            std::memcpy(chunk.data() + chunkUsed, data, part);
            chunkUsed += part;
            data += part;
            count -= part;
        }
        return true;
    }
    while (descriptor >= 0 && count > 0)
    {
        const ssize_t written = ::write(descriptor, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            writeError = written < 0 ? errno : EIO;
            return false;
        }
        data += written;
        count -= size_t(written);
    }
    return descriptor >= 0;
}

bool OutputFile::recordStreamError()
{
    // A file stream keeps the system's reason for its first failure.
    if (!stream || !stream->isKindOf("FFileStream"))
        return false;
    const int32_t number = static_cast<FFileStream*>(stream)->getErrorCode(true);
    if (number != 0 && writeError == 0)
        writeError = number;
    return number != 0;
}

std::string OutputFile::failure() const
{
    return std::string("cannot write the output file") +
           (writeError ? std::string(": ") + std::strerror(writeError) : std::string());
}

bool OutputFile::commit(std::string& error)
{
    if (!isStarted())
    {
        error = "no output file was started";
        return false;
    }
    if (descriptor >= 0)
    {
        const bool ok = ::close(descriptor) == 0;
        descriptor = -1;
        if (!ok)
        {
            if (writeError == 0)
                writeError = errno;
            error = failure();
        }
        return ok;
    }
    // The last buffered bytes go out here: a full disk says so now, with
    // the system's reason, before the safe save's commit.
    bool ok = putChunk();
    stream->flush();
    ok = !recordStreamError() && ok;
    stream = nullptr;
    if (!ok)
    {
        save.abort();
        error = failure();
        return false;
    }
    if (!save.commit())
    {
        error = failure();
        return false;
    }
    // Bits the creation mask cannot give (execute, set-id) come back here.
    if (keptMode >= 0)
        ::chmod(targetPath.c_str(), mode_t(keptMode));
    return true;
}

void OutputFile::abort()
{
    stream = nullptr;
    chunkUsed = 0;
    if (save.isRunning())
        save.abort();
    if (descriptor >= 0)
    {
        ::close(descriptor);
        descriptor = -1;
    }
}
