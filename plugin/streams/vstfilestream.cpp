/*
 * Turns typed and raw transfers into calls on one I/O handle, which open obtains from the active
 * file system and close deletes. The typed methods end in the virtual read and write, so a
 * subclass that overrides those two and isOpen keeps them all working. With read-ahead on, the
 * handle runs ahead of the caller by the buffered count, and tell, seek, write and flush correct
 * for that. Code that moves the handle must therefore either settle that count first or set an
 * absolute position.
 */
#include "plugin/streams/vstfilestream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "plugin/streams/ivstfilestream.h"
#include "plugin/streams/ivstfilesystem.h"

namespace
{
void reverseBytes(uint8_t* bytes, int32_t size)
{
    std::reverse(bytes, bytes + size);
}
}  // namespace

VstFileStream::VstFileStream(const VstPath* source)
{
    if (source)
        path.setRawString(source->getString());
}

VstFileStream::~VstFileStream()
{
    close();
    delete[] readAhead;
}

void VstFileStream::setPath(const VstPath* other)
{
    if (other)
        path.setRawString(other->getString());
}

// An existing handle is kept and mode is then ignored; changing the mode takes a close first.
bool VstFileStream::open(int32_t mode)
{
    if (!handle)
        handle = getActiveFileSystem()->openStream(this, mode);
    return handle != nullptr;
}

void VstFileStream::close()
{
    delete handle;
    handle = nullptr;
    // The unread bytes belonged to the deleted handle. The window's memory stays for the next
    // open.
    buffered = 0;
}

int64_t VstFileStream::tell()
{
    // With the handle at 65536 and 65436 bytes unread, the caller stands at 100. Closed, buffered
    // is 0 and the answer is -1.
    return (handle ? handle->tell() : -1) - buffered;
}

void VstFileStream::dropReadAhead()
{
    // Must run before buffered is cleared, since the count is the only record of how far the
    // handle is ahead.
    if (buffered > 0 && handle)
        handle->seek(handle->tell() - buffered, 0);
    buffered = 0;
}

void VstFileStream::rewind()
{
    // No move back is needed here, because the handle's rewind sets an absolute position.
    buffered = 0;
    if (handle)
        handle->rewind();
}

int64_t VstFileStream::seek(int64_t offset, int32_t mode)
{
    if (buffered > 0)
    {
        int64_t current = tell();
        int64_t target = offset;
        if (mode == 1)
            target = current + offset;
        else if (mode == 2)
            target = getSize() + offset;
        // Only the unread part of the window counts, so a step backwards goes to the handle.
        // Example: at 100 with 65436 bytes unread, a seek to 200 stays inside and leaves 100 +
        // 65436 - 200 = 65336 unread.
        if (target >= current && target <= current + buffered)
        {
            buffered = current + buffered - target;
            return offset;
        }
        // A relative seek counts from the logical position.
        if (mode == 1)
            dropReadAhead();
        // Seeks from the start or the end don't depend on where the handle stands, so the unread
        // bytes can simply be forgotten.
        buffered = 0;
    }
    return handle ? handle->seek(offset, mode) : -1;
}

void VstFileStream::flush()
{
    dropReadAhead();
    if (handle)
        handle->flush();
}

int64_t VstFileStream::getSize()
{
    return handle ? handle->getSize() : 0;
}

int64_t VstFileStream::writeString(const char* text, bool withTerminator)
{
    if (!text)
        return 0;
    int64_t length = int64_t(std::strlen(text)) + (withTerminator ? 1 : 0);
    return write(text, length);
}

// Answers bytes, not items: 3 items of 4 bytes give 12 when all are written.
int64_t VstFileStream::writeItems(const void* data, int64_t count, int64_t size)
{
    return write(data, count * size);
}

bool VstFileStream::writeExact(const void* data, int64_t length)
{
    return isOpen() && writeItems(data, 1, length) == length;
}

bool VstFileStream::writeSwapped(const void* value, int32_t size)
{
    if (!isOpen())
        return false;
    // Swapping works on a copy, so the caller's value stays as it was. The array limits size to 8,
    // which the callers here keep to with 2, 4 and 8.
    uint8_t bytes[8];
    std::memcpy(bytes, value, size_t(size));
    if (swapBytes)
        reverseBytes(bytes, size);
    return write(bytes, size) == size;
}

bool VstFileStream::readSwapped(void* value, int32_t size)
{
    if (!isOpen())
        return false;
    // Reading into a local array first is what keeps the caller's variable untouched after a short
    // read.
    uint8_t bytes[8];
    if (read(bytes, size) != size)
        return false;
    if (swapBytes)
        reverseBytes(bytes, size);
    std::memcpy(value, bytes, size_t(size));
    return true;
}

bool VstFileStream::writeInt64(int64_t value)
{
    return writeSwapped(&value, 8);
}

bool VstFileStream::writeInt32(int32_t value)
{
    return writeSwapped(&value, 4);
}

bool VstFileStream::writeUInt32(uint32_t value)
{
    return writeSwapped(&value, 4);
}

bool VstFileStream::writeFourCC(uint32_t code)
{
    // With swapping on, 0x41424344 lies in memory as 44 43 42 41 on a little-endian host and is
    // written as 41 42 43 44, "ABCD".
    return writeSwapped(&code, 4);
}

bool VstFileStream::writeInt16(int16_t value)
{
    return writeSwapped(&value, 2);
}

bool VstFileStream::writeUInt16(uint16_t value)
{
    return writeSwapped(&value, 2);
}

bool VstFileStream::writeLine(const char* text)
{
    if (!isOpen())
        return false;
    // A null text writes nothing here, so the call then produces an empty line.
    writeString(text, false);
    return write("\n", 1) == 1;
}

int32_t VstFileStream::readLine(char* buffer, int32_t maximum)
{
    if (!buffer || maximum <= 0)
        return 0;
    int32_t length = 0;
    char c = 0;
    // Any result but 1 ends the line, so the end of the data and a read error both return the
    // characters gathered so far.
    while (read(&c, 1) == 1 && c != 0 && c != '\n' && c != '\r')
    {
        buffer[length++] = c;
        if (length >= maximum)
        {
            // Full: the last character gives way to the terminator.
            --length;
            break;
        }
    }
    buffer[length] = 0;
    return length;
}

int64_t VstFileStream::readItems(void* buffer, int64_t count, int64_t size)
{
    return read(buffer, count * size);
}

bool VstFileStream::readExact(void* buffer, int64_t length)
{
    return isOpen() && readItems(buffer, 1, length) == length;
}

bool VstFileStream::writeChar(char value)
{
    return isOpen() && write(&value, 1) == 1;
}

bool VstFileStream::readChar(char* value)
{
    return isOpen() && value && read(value, 1) == 1;
}

bool VstFileStream::writeUChar(uint8_t value)
{
    return isOpen() && write(&value, 1) == 1;
}

bool VstFileStream::readUChar(uint8_t* value)
{
    return isOpen() && value && read(value, 1) == 1;
}

bool VstFileStream::readInt64(int64_t* value)
{
    // The null check comes first, so a refused call consumes no bytes.
    return value && readSwapped(value, 8);
}

bool VstFileStream::readInt32(int32_t* value)
{
    return value && readSwapped(value, 4);
}

bool VstFileStream::readUInt32(uint32_t* value)
{
    return value && readSwapped(value, 4);
}

bool VstFileStream::readFourCC(uint32_t* code)
{
    return code && readSwapped(code, 4);
}

bool VstFileStream::readInt16(int16_t* value)
{
    if (!value || !isOpen() || read(value, 2) != 2)
        return false;
    // The unsigned casts keep the right shift from copying the sign bit down: 0x80FF becomes
    // 0xFF80.
    if (swapBytes)
        *value = int16_t(uint16_t(*value) << 8 | uint16_t(*value) >> 8);
    return true;
}

bool VstFileStream::readUInt16(uint16_t* value)
{
    if (!value || !isOpen() || read(value, 2) != 2)
        return false;
    if (swapBytes)
        *value = uint16_t(*value << 8 | *value >> 8);
    return true;
}

bool VstFileStream::readLineCheck(char* buffer, int32_t maximum)
{
    // An empty line also gives false, so false alone does not mean the end of the data.
    return readLine(buffer, maximum) > 0;
}

int64_t VstFileStream::read(void* buffer, int64_t length)
{
    // Without a window the handle's own answer passes through, negative errors included.
    if (!readAhead)
        return handle ? handle->read(buffer, length) : -1;
    if (!handle || !buffer)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int64_t total = 0;
    while (length > 0)
    {
        if (buffered > 0)
        {
            int64_t count = std::min(length, buffered);
            // The unread bytes end at the window's end, so their start follows from the count
            // alone: with 96 left, copying begins at offset 65440.
            std::memcpy(out + total, readAhead + kReadAheadSize - buffered, size_t(count));
            buffered -= count;
            length -= count;
            total += count;
            continue;
        }
        // Reached only with the window empty, so the handle stands at the logical position. A
        // request for 100000 bytes with 1000 buffered copies those, then reads 99000 directly.
        if (length > kReadAheadSize)
        {
            int64_t direct = handle->read(out + total, length);
            // An error after some bytes were copied reports those bytes; the negative result is
            // returned only when nothing was delivered.
            return direct < 0 ? (total > 0 ? total : direct) : total + direct;
        }
        // A short fill is placed at the window's tail to keep its end fixed: 100 remaining bytes
        // go to offsets 65436 to 65535.
        int64_t fill = std::min(handle->getSize() - handle->tell(), kReadAheadSize);
        if (fill <= 0 || handle->read(readAhead + kReadAheadSize - fill, fill) != fill)
            return 0;
        buffered = fill;
    }
    return total;
}

int64_t VstFileStream::write(const void* data, int64_t length)
{
    if (!handle)
        return -1;
    // Without this the data would land after the bytes read ahead instead of at the caller's
    // position.
    dropReadAhead();
    return handle->write(data, length);
}

bool VstFileStream::isOpen()
{
    return handle != nullptr;
}

void VstFileStream::setReadAhead(bool on)
{
    // Done before the window can be freed, because its unread bytes have to be given back to the
    // handle's position.
    dropReadAhead();
    // When the allocation fails readAhead stays null, and reads go straight to the handle.
    if (on && !readAhead)
        readAhead = new (std::nothrow) uint8_t[kReadAheadSize]();
    else if (!on)
    {
        delete[] readAhead;
        readAhead = nullptr;
    }
}

void VstFileStream::reserve(int64_t) {}

int64_t VstFileStream::getReserveSize()
{
    return kDefaultReserveSize;
}

void VstFileStream::setGrowthBlock(int64_t) {}

int64_t VstFileStream::getGrowthBlock()
{
    return kDefaultReserveSize;
}

bool VstFileStream::copyFromStream(VstFileStream* source, UProgressHook* progress)
{
    if (!handle && !open(kWrite))
        return false;
    bool copied = handle->copyFrom(source, progress);
    // Closes after a failed copy too, and also when the caller had opened the stream. Native
    // handles always answer false here.
    close();
    return copied;
}

bool VstFileStream::copyToStream(VstFileStream* destination, UProgressHook* progress)
{
    if (!handle && !open(kRead))
        return false;
    // Only this stream is closed afterwards; the destination is left to the handle and the caller.
    bool copied = handle->copyTo(destination, progress);
    close();
    return copied;
}
