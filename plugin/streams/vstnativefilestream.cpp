#include "plugin/streams/vstnativefilestream.h"

#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "plugin/streams/vstfilestream.h"

VstNativeFileStream* VstNativeFileStream::create(VstFileStream* owner, int32_t mode)
{
    if (!owner)
        return nullptr;
    VstNativeFileStream* stream = new (std::nothrow) VstNativeFileStream(owner);
    if (stream && !stream->open(mode))
    {
        delete stream;
        stream = nullptr;
    }
    return stream;
}

VstNativeFileStream::~VstNativeFileStream()
{
    close();
}

bool VstNativeFileStream::open(int32_t mode)
{
    close();
    const char* path = owner->getPath().getString();
    bool reading = (mode & VstFileStream::kRead) != 0;
    bool writing = (mode & VstFileStream::kWrite) != 0;
    if (!path || !path[0] || (!reading && !writing))
        return false;
    if (!writing)
        return openForReading(path, (mode & VstFileStream::kUnbuffered) != 0);
    if (mode & VstFileStream::kUnbuffered)
    {
        int flags = reading ? O_CREAT | O_RDWR : O_CREAT | O_WRONLY;
        descriptor = ::open(path, flags | O_CLOEXEC, 0666);
        if (descriptor < 0)
        {
            descriptor = -1;
            return false;
        }
        // The data goes straight through: the system need not keep it.
        posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        return true;
    }
    file = std::fopen(path, !reading ? "we" : "r+e");
    if (!file)
        return false;
    std::rewind(file);
    lastOperation = kNone;
    return true;
}

bool VstNativeFileStream::openForReading(const char* path, bool unbuffered)
{
    // Only a regular file is read: the readers size and seek their files,
    // which a FIFO or a device cannot do, and the open of a FIFO waits for
    // its writer (or, made not to wait, ends the wait of one). The open
    // does not wait either, should the path become a FIFO after the look.
    struct stat status;
    if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    int opened = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0)
        return false;
    // The descriptor keeps O_NONBLOCK: it changes nothing for a regular
    // file, whose reads wait for the disk all the same.
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(opened);
        return false;
    }
    if (unbuffered)
    {
        descriptor = opened;
        // The data goes straight through: the system need not keep it.
        posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        return true;
    }
    file = ::fdopen(opened, "r");
    if (!file)
    {
        ::close(opened);
        return false;
    }
    // The buffer standard I/O would take, of the file's block size: given
    // here, it does not ask the system for the file's status once more.
    const size_t size = status.st_blksize > 0 ? size_t(status.st_blksize) : size_t(BUFSIZ);
    readBuffer.reset(new (std::nothrow) char[size]);
    if (readBuffer)
        std::setvbuf(file, readBuffer.get(), _IOFBF, size);
    lastOperation = kNone;
    return true;
}

void VstNativeFileStream::close()
{
    if (descriptor != -1)
        ::close(descriptor);
    if (file)
        std::fclose(file);
    readBuffer.reset();
    descriptor = -1;
    file = nullptr;
    lastOperation = kNone;
}

int64_t VstNativeFileStream::getSize()
{
    if (descriptor != -1)
    {
        off_t current = ::lseek(descriptor, 0, SEEK_CUR);
        off_t end = ::lseek(descriptor, 0, SEEK_END);
        ::lseek(descriptor, current, SEEK_SET);
        return end < 0 ? 0 : int64_t(end);
    }
    if (!file)
        return 0;
    // Written bytes still in the standard I/O buffer count too.
    if (lastOperation == kWriting)
        std::fflush(file);
    struct stat status;
    return ::fstat(fileno(file), &status) == 0 ? int64_t(status.st_size) : 0;
}

int64_t VstNativeFileStream::tell()
{
    lastOperation = kNone;
    if (descriptor != -1)
        return int64_t(::lseek(descriptor, 0, SEEK_CUR));
    return file ? int64_t(ftello(file)) : -1;
}

void VstNativeFileStream::rewind()
{
    lastOperation = kNone;
    if (descriptor != -1)
        ::lseek(descriptor, 0, SEEK_SET);
    else if (file)
        std::rewind(file);
}

int64_t VstNativeFileStream::seek(int64_t offset, int32_t mode)
{
    int whence = mode == 1 ? SEEK_CUR : (mode == 2 ? SEEK_END : SEEK_SET);
    if (mode < 0 || mode > 2)
        return -1;
    if (descriptor != -1)
        return int64_t(::lseek(descriptor, off_t(offset), whence));
    if (!file)
        return -1;
    lastOperation = kNone;
    if (fseeko(file, off_t(offset), whence) != 0)
        return -1;
    return int64_t(ftello(file));
}

void VstNativeFileStream::flush()
{
    if (file)
        std::fflush(file);
    lastOperation = kNone;
}

void VstNativeFileStream::switchTo(Operation operation)
{
    if (lastOperation != operation)
        fseeko(file, ftello(file), SEEK_SET);
    lastOperation = operation;
}

int64_t VstNativeFileStream::write(const void* data, int64_t length)
{
    if (length <= 0 || !data)
        return 0;
    if (descriptor != -1)
        return int64_t(::write(descriptor, data, size_t(length)));
    if (!file)
        return 0;
    switchTo(kWriting);
    return int64_t(std::fwrite(data, 1, size_t(length), file));
}

int64_t VstNativeFileStream::read(void* buffer, int64_t length)
{
    if (length <= 0 || !buffer)
        return 0;
    if (descriptor != -1)
        return int64_t(::read(descriptor, buffer, size_t(length)));
    if (!file)
        return 0;
    switchTo(kReading);
    return int64_t(std::fread(buffer, 1, size_t(length), file));
}

bool VstNativeFileStream::copyFrom(VstFileStream*, UProgressHook*)
{
    return false;
}

bool VstNativeFileStream::copyTo(VstFileStream*, UProgressHook*)
{
    return false;
}
