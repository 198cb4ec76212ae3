/*
 * Moves bytes between callers and a native file through one of two handles, testing fd first and
 * file second. An open method sets one handle only after everything it needs has succeeded, and
 * close puts both back to unopened. lastOperation remembers the direction of the last buffered
 * transfer, so operations that flush or reposition the C file reset it to kNone and spare the next
 * transfer a seek. The first error number stays in error until clearError.
 */
#include "io/streams/ffilestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "io/filesystem/ffileerror.h"
#include "io/paths/fpath.h"
#include "io/progress/uprogresshook.h"

CM_DEFINE_CLASS(FFileStream, FStream)

namespace
{

// Progress values are 32 bits wide: a position of 3000000000 is shown as 2147483647 instead of
// wrapping to a negative number.
int32_t clampToInt32(int64_t value)
{
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

// The result -1 marks an unsupported mode. For mode 2 the system adds the offset to the end, so
// -10 lands ten bytes before it.
int whenceOf(int32_t mode)
{
    switch (mode)
    {
        case 0:
            return SEEK_SET;
        case 1:
            return SEEK_CUR;
        case 2:
            return SEEK_END;
        default:
            return -1;
    }
}

}  // namespace

FFileStream::FFileStream(int32_t openFlags) : openFlags(openFlags) {}

// IBStream is a virtual base, so this most derived class has to construct it itself. The handles,
// the error and the last direction are not copied and keep their unopened defaults.
FFileStream::FFileStream(const FFileStream& other)
    : IBStream(), FStream(other), path(other.path), openFlags(other.openFlags), progressHook(other.progressHook)
{
    // Balances the release in the destructor; without it two streams would give up one reference.
    if (path)
        path->addRef();
}

FFileStream::~FFileStream()
{
    // The result is dropped here, so a caller that needs to know whether the last buffered bytes
    // were written calls close itself.
    close();
    if (path)
        path->release();
}

// ----- opening and closing ----------------------------------------------------

int32_t FFileStream::openBuffered(const char* nativePath, const char* mode)
{
    if (isOpen())
        return EBUSY;
    if (!nativePath || !mode)
        return EINVAL;
    FILE* opened = std::fopen(nativePath, mode);
    // 0 means success to the caller, so a failure that left errno at 0 is reported as EIO.
    if (!opened)
        return errno != 0 ? errno : EIO;
    // The buffer has to be set before any other operation on the file; the null pointer lets the C
    // library allocate it.
    if (std::setvbuf(opened, nullptr, _IOFBF, kBufferSize) != 0)
    {
        // Saved first, because fclose may overwrite errno.
        const int32_t number = errno != 0 ? errno : ENOMEM;
        std::fclose(opened);
        return number;
    }
    file = opened;
    lastOperation = kNone;
    return 0;
}

int32_t FFileStream::openDescriptor(const char* nativePath, int32_t flags, int32_t permissions)
{
    if (isOpen())
        return EBUSY;
    if (!nativePath)
        return EINVAL;
    // The permissions matter only when the flags let open create the file.
    const int opened = ::open(nativePath, flags | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (opened < 0)
        return errno != 0 ? errno : EIO;
    fd = opened;
    return 0;
}

bool FFileStream::close()
{
    bool ok = true;
    if (fd != -1)
    {
        // The descriptor is gone after close(2) whatever it reports.
        if (::close(fd) != 0)
        {
            setError(errno);
            ok = false;
        }
        fd = -1;
    }
    if (file)
    {
        // fclose writes out what is still buffered, so it can fail on a full disk. The pointer is
        // invalid afterwards in either case and must be cleared.
        if (std::fclose(file) != 0)
        {
            setError(errno);
            ok = false;
        }
        file = nullptr;
    }
    lastOperation = kNone;
    return ok;
}

// ----- progress ---------------------------------------------------------------

void FFileStream::moveHook(int64_t position)
{
    if (progressHook)
        progressHook->setProgress(clampToInt32(position));
}

void FFileStream::advanceHook(int64_t count)
{
    // The sum is formed in 64 bits before clamping: 2147483600 plus 100 would overflow a 32-bit
    // integer, but here ends at 2147483647.
    if (progressHook)
        progressHook->setProgress(clampToInt32(int64_t{progressHook->getProgress()} + count));
}

// ----- stream operations --------------------------------------------------------

void FFileStream::rewind()
{
    moveHook(0);
    if (fd != -1)
    {
        ::lseek(fd, 0, SEEK_SET);
    }
    else if (file)
    {
        std::rewind(file);
        lastOperation = kNone;
    }
}

void FFileStream::flush()
{
    // Descriptor transfers have no buffer in this process, so there is nothing to write out for
    // them.
    if (!file)
        return;
    if (std::fflush(file) != 0)
        setError(errno);
    lastOperation = kNone;
}

// The C library requires a positioning call between a write and a read on the same file. Seeking
// by 0 from the current position meets that without moving; after kNone no such call is needed.
void FFileStream::turnTo(Direction direction)
{
    if (lastOperation != kNone && lastOperation != direction)
        fseeko(file, 0, SEEK_CUR);
    lastOperation = direction;
}

int64_t FFileStream::read(void* buffer, int64_t count)
{
    // A count of 4294967306 becomes 10 here.
    const int32_t wanted = static_cast<int32_t>(count);
    advanceHook(wanted);
    if (wanted <= 0 || !buffer)
        return 0;
    // One system call, passed through as it comes: it may transfer fewer bytes than wanted, and
    // its errno is not recorded.
    if (fd != -1)
        return ::read(fd, buffer, static_cast<size_t>(wanted));
    if (!file)
        return 0;
    turnTo(kReading);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(wanted), file);
    if (std::ferror(file) && error == 0)
        setError(errno);
    return static_cast<int64_t>(got);
}

int64_t FFileStream::write(const void* data, int64_t count)
{
    const int32_t wanted = static_cast<int32_t>(count);
    advanceHook(wanted);
    if (wanted <= 0 || !data)
        return 0;
    if (fd != -1)
        return ::write(fd, data, static_cast<size_t>(wanted));
    if (!file)
        return 0;
    turnTo(kWriting);
    const size_t put = std::fwrite(data, 1, static_cast<size_t>(wanted), file);
    if (std::ferror(file) && error == 0)
        setError(errno);
    return static_cast<int64_t>(put);
}

int64_t FFileStream::seek(int64_t offset, int32_t mode)
{
    // Mode 2 leaves the hook alone, since the resulting position is not known at this point.
    if (progressHook)
    {
        if (mode == 0)
            moveHook(offset);
        else if (mode == 1)
            advanceHook(offset);
    }
    const int whence = whenceOf(mode);
    if (whence < 0)
        return -1;
    if (fd != -1)
        return ::lseek(fd, static_cast<off_t>(offset), whence);
    if (!file)
        return -1;
    // A reader that seeks to where it already is (a window over a shared
    // stream does so before every read) keeps its buffered bytes: the C
    // library would resynchronise the descriptor with a system call each
    // time.
    if (whence == SEEK_SET && lastOperation == kReading && !std::feof(file) && ftello(file) == offset)
        return offset;
    // The seek itself allows either direction next, so turnTo need not seek again.
    lastOperation = kNone;
    if (fseeko(file, static_cast<off_t>(offset), whence) != 0)
        return -1;
    return tell();
}

int64_t FFileStream::tell()
{
    if (fd != -1)
        return ::lseek(fd, 0, SEEK_CUR);
    if (file)
        return ftello(file);
    return -1;
}

int64_t FFileStream::getSize()
{
    if (fd != -1)
    {
        // The position is taken before going to the end, because it is the only way back.
        const off_t position = ::lseek(fd, 0, SEEK_CUR);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (position >= 0)
            ::lseek(fd, position, SEEK_SET);
        return size < 0 ? 0 : size;
    }
    if (file)
    {
        // Seeking to the end also writes out pending buffered bytes, so the size includes them. If
        // that seek fails, size stays -1 and 0 is returned.
        const off_t position = ftello(file);
        off_t size = -1;
        if (fseeko(file, 0, SEEK_END) == 0)
            size = ftello(file);
        if (position >= 0)
            fseeko(file, position, SEEK_SET);
        lastOperation = kNone;
        return size < 0 ? 0 : size;
    }
    return 0;
}

int64_t FFileStream::getRemainingBytes()
{
    // From the file status rather than getSize, so that a reader bounding
    // every stored length keeps its buffer. Bytes still in a write buffer
    // end at the position, so they never lie beyond it.
    const int descriptor = fd != -1 ? fd : file ? fileno(file) : -1;
    if (descriptor == -1)
        return 0;
    const int64_t position = tell();
    struct stat status;
    // A failed query gives a value of its own, so that it is not mistaken for having reached the
    // end.
    if (position < 0 || ::fstat(descriptor, &status) != 0)
        return kUnknownRemaining;
    return position < status.st_size ? status.st_size - position : 0;
}

// The two modes differ right at the end: after reading exactly 100 bytes of a 100-byte file the
// descriptor answers true, while the buffered file answers false until a read tries to go further.
bool FFileStream::isEndOfFile()
{
    if (fd != -1)
    {
        struct stat status;
        if (::fstat(fd, &status) != 0)
            return true;
        return ::lseek(fd, 0, SEEK_CUR) == status.st_size;
    }
    if (file)
        return std::feof(file) != 0;
    return true;
}

bool FFileStream::truncate(int64_t length)
{
    if (length < 0)
        return false;
    if (fd != -1)
        return ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    if (!file)
        return false;
    // Buffered bytes would otherwise land after the cut when flushed later.
    flush();
    return ::ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

// ----- error bookkeeping ----------------------------------------------------------

void FFileStream::setError(int32_t number)
{
    // Later failures often follow from the first, so ENOSPC from a flush is not replaced by what a
    // later close reports.
    if (number != 0 && error == 0)
        error = number;
}

void FFileStream::clearError()
{
    error = 0;
    if (file)
        std::clearerr(file);
}

int32_t FFileStream::getErrorCode(bool raw) const
{
    return raw ? error : FFileError::mapErrorNumber(error);
}

void FFileStream::getErrorText(FTypes::String& result) const
{
    FFileError::getErrorText(error, result);
}

void FFileStream::printError(const char* prefix) const
{
    if (file)
        std::perror(prefix);
}
