/*
 * Builds block copies, comparison, text lines and length-prefixed texts from the raw read, write,
 * seek and tell of a concrete stream, and adapts those operations to the 32-bit, result-code style
 * of IBStream. The copy methods funnel into one block loop. Text reading goes byte by byte to find
 * a line's end, while the length-prefixed form relies on the typed integers of FStreamer, so its
 * prefix follows the swap flag. The stream position is the state they all share: each operation
 * starts where the last one stopped unless it rewinds or seeks first.
 */
#include "base/streams/fstream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/streams/cmbuffer.h"

constinit const FUID IBStream::iid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

CM_DEFINE_ABSTRACT_CLASS(FStream, CmObject)

namespace
{

constexpr int64_t kBlockSize = 1024;
// First allocation of a stored text whose length the stream cannot vouch
// for; the block then doubles as the bytes keep arriving.
constexpr int64_t kTextStep = 64 * 1024;

}  // namespace

// FStream is abstract and IBStream is a virtual base, so the most derived class constructs
// IBStream and the IBStream() written here takes no effect. The swap flag travels with the
// FStreamer part.
FStream::FStream(const FStream& other) : IBStream(), CmObject(other), FStreamer(other), fileType(other.fileType) {}

int32_t FStream::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    // The cast matters: the IBStream part may lie at another address than the object itself, and
    // the caller will use the pointer as an IBStream.
    if (iid == IBStream::iid)
    {
        addRef();
        *object = static_cast<IBStream*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- whole-stream copies -------------------------------------------------

bool FStream::copyBlocks(FStream* source, FStream* target, int64_t count)
{
    if (!source || !target)
        return false;
    uint8_t block[kBlockSize];
    // A negative count means copy until the source runs out. A count of 0 skips the loop and
    // succeeds without touching either stream.
    const bool whole = count < 0;
    int64_t left = count;
    while (whole || left > 0)
    {
        const int64_t want = whole ? kBlockSize : std::min(left, kBlockSize);
        const int64_t got = source->read(block, want);
        // Bytes that arrived are written before the count is judged, so a counted copy that fails
        // on a short read still leaves them in the target.
        if (got > 0 && target->write(block, got) != got)
            return false;
        if (whole)
        {
            // A block under 1024 bytes is taken as the end, so the source must fill each request
            // until it runs out. A source of 2500 bytes gives 1024, 1024 and 452; one of 2048
            // needs a third read that returns 0.
            if (got < kBlockSize)
                return true;
        }
        else
        {
            if (got != want)
                return false;
            left -= got;
        }
    }
    return true;
}

bool FStream::writeTo(FStream* target)
{
    // Only the source side is rewound; the target is written from wherever it stands.
    if (tell() != 0)
        rewind();
    return copyBlocks(this, target, -1);
}

bool FStream::readFrom(FStream* source)
{
    if (!source)
        return false;
    if (source->tell() != 0)
        source->rewind();
    return copyBlocks(source, this, -1);
}

bool FStream::readFrom(FStream* source, uint32_t count)
{
    // The unsigned 32-bit count widens to a non-negative 64-bit value, so even the largest count
    // cannot be mistaken for the negative whole-stream marker.
    return copyBlocks(source, this, count);
}

bool FStream::writeTo(FStream* target, uint32_t count)
{
    return copyBlocks(this, target, count);
}

bool FStream::isEqualContent(FStream* other)
{
    if (!other)
        return false;
    if (tell() != 0)
        rewind();
    if (other->tell() != 0)
        other->rewind();
    uint8_t mine[kBlockSize];
    uint8_t theirs[kBlockSize];
    for (;;)
    {
        const int64_t a = read(mine, kBlockSize);
        const int64_t b = other->read(theirs, kBlockSize);
        // Different lengths show up here: 1500 against 1400 bytes match at 1024 in the first
        // round, then differ as 476 against 376. Both streams are left where the comparison
        // stopped.
        if (a != b)
            return false;
        if (a > 0 && std::memcmp(mine, theirs, static_cast<size_t>(a)) != 0)
            return false;
        if (a < kBlockSize)
            return true;
    }
}

// ----- text lines ----------------------------------------------------------

int64_t FStream::readLine(char* buffer, int64_t capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    int64_t stored = 0;
    while (stored < capacity)
    {
        char c;
        if (read(&c, 1) != 1)
            break;
        buffer[stored++] = c;
        if (c == '\n' || c == '\0')
            break;
    }
    // For "ab\r\n" four bytes are stored and index 2 becomes the terminator, which leaves "ab";
    // the newline stays behind it, unseen.
    if (stored >= 2 && buffer[stored - 1] == '\n' && buffer[stored - 2] == '\r')
        buffer[stored - 2] = '\0';
    buffer[stored < capacity ? stored : capacity - 1] = '\0';
    // The length is measured again because a cut CR or a stored zero byte ends the text before the
    // number of bytes read.
    return static_cast<int64_t>(strnlen(buffer, static_cast<size_t>(capacity)));
}

int64_t FStream::writeString(const char* text, bool withTerminator)
{
    // Null is written as an empty text: nothing, or a single zero byte when the terminator is
    // wanted.
    if (!text)
        text = "";
    return write(text, static_cast<int64_t>(std::strlen(text)) + (withTerminator ? 1 : 0));
}

void FStream::setProgressHook(UProgressHook*) {}

// Works in two passes: a scan finds where the kept text begins and ends, then a seek back fetches
// it in one read. The stream must therefore be able to seek. For "  ab \r\n\ncd" from position 0
// with trimming, first is 2, last is 3, and the stream is left at 8, on the "c".
bool FStream::readTrimmedLine(CmBuffer* line, bool trimBlanks)
{
    if (!line)
        return false;
    int64_t position = tell();
    int64_t first = -1;
    int64_t last = -1;
    int64_t resume = -1;
    bool anyByte = false;
    char c;
    while (readChar(c))
    {
        anyByte = true;
        const int64_t at = position++;
        if (c == '\r' || c == '\n')
        {
            // Swallow the rest of the line end and any empty lines.
            while (readChar(c) && (c == '\r' || c == '\n'))
                ++position;
            // The inner loop has usually read one byte of the next line already; the position does
            // not count it, and the final seek gives it back.
            resume = position;
            break;
        }
        // Blanks are skipped without moving last, so those inside the text are kept as soon as a
        // later character extends the range.
        if (trimBlanks && (c == ' ' || c == '\t'))
            continue;
        if (first < 0)
            first = at;
        last = at;
    }
    // Separates the end of the stream from an empty line, which succeeds with an empty text.
    if (!anyByte)
        return false;

    const int64_t length = first < 0 ? 0 : last - first + 1;
    // Keeps length + 1, the room with the terminator, within 32 bits.
    if (length >= static_cast<int64_t>(UINT32_MAX))
        return false;
    line->rewind();
    line->reserve(static_cast<uint32_t>(length) + 1);
    if (line->getSize() < length + 1)
        return false;
    uint8_t* data = line->getData();
    if (length > 0)
    {
        seek(first, 0);
        if (read(data, length) != length)
            return false;
    }
    data[length] = 0;
    line->setFillPosition(static_cast<uint32_t>(length));
    seek(resume >= 0 ? resume : position, 0);
    return true;
}

// ----- length-prefixed texts -----------------------------------------------

bool FStream::writeCString(const char* text)
{
    // "abc" gives 4, so 8 bytes are stored: the prefix, three characters and the zero. Null gives
    // 0 and stores the prefix alone.
    const size_t length = text ? std::strlen(text) + 1 : 0;
    if (length > static_cast<size_t>(INT32_MAX))
        return false;
    const auto n = static_cast<int32_t>(length);
    if (!writeInt32(n))
        return false;
    return n == 0 || write(text, n) == n;
}

int32_t FStream::getCStringSize(const char* text)
{
    return text ? static_cast<int32_t>(std::strlen(text)) + 5 : 4;
}

char* FStream::readCStringAlloc()
{
    int32_t length = 0;
    if (!readInt32(length) || length <= 0)
        return nullptr;

    // Trust the stored length only as far as the stream can vouch for it.
    const int64_t remaining = getRemainingBytes();
    // An unknown remainder is -1 and fails the comparison, so it starts with the small block. A
    // length of 200000 then passes through capacities of 65536, 131072 and 200000.
    int64_t capacity = remaining >= length ? length : std::min<int64_t>(length, kTextStep);
    char* text = new (std::nothrow) char[capacity + 1];
    if (!text)
        return nullptr;
    int64_t got = 0;
    while (got < length)
    {
        if (got == capacity)
        {
            const int64_t grown = std::min<int64_t>(length, capacity * 2);
            char* larger = new (std::nothrow) char[grown + 1];
            if (!larger)
            {
                delete[] text;
                return nullptr;
            }
            std::memcpy(larger, text, static_cast<size_t>(got));
            delete[] text;
            text = larger;
            capacity = grown;
        }
        // A partial read is fine: the loop asks for the rest, and only a read without bytes gives
        // up and frees the block.
        const int64_t n = read(text + got, capacity - got);
        if (n <= 0)
        {
            delete[] text;
            return nullptr;
        }
        got += n;
    }
    text[length] = '\0';  // the stored terminator is not trusted
    return text;
}

// ----- IBStream face -------------------------------------------------------

int32_t FStream::read(void* buffer, int32_t count, int32_t* countRead)
{
    const int64_t n = read(buffer, static_cast<int64_t>(count));
    // No bytes is reported as kResultFalse with countRead untouched; a partial read is a success,
    // so callers must look at the count.
    if (n <= 0)
        return kResultFalse;
    if (countRead)
        *countRead = static_cast<int32_t>(n);
    return kResultOk;
}

int32_t FStream::write(const void* data, int32_t count, int32_t* countWritten)
{
    const int64_t n = write(data, static_cast<int64_t>(count));
    // Unlike read, a partial result fails here, and countWritten is then left as it was.
    if (n < 0 || n < count)
        return kResultFalse;
    if (countWritten)
        *countWritten = static_cast<int32_t>(n);
    return n == count ? kResultOk : kResultFalse;
}

int32_t FStream::seek(int64_t position, int32_t mode, int64_t* newPosition)
{
    // Unknown modes count from the start.
    if (mode != 1 && mode != 2)
        mode = 0;
    const int64_t result = seek(position, mode);
    // Stored on failure too, so the caller then finds the negative result there.
    if (newPosition)
        *newPosition = result;
    return result < 0 ? kResultFalse : kResultOk;
}

int32_t FStream::tell(int64_t* position)
{
    if (!position)
        return kInvalidArgument;
    *position = tell();
    return kResultOk;
}
