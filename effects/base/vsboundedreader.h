#pragma once
// VsBoundedReader: typed reads of effect state from a stream that never pass
// a given end (a sized block's end, kept within the stream's size). Every read
// first checks that its bytes lie before the end; a read that would cross it
// or that fails leaves the value as it was and answers false.

#include <cstdint>
#include <cstring>

#include "plugin/streams/vstfilestream.h"

class VsBoundedReader
{
public:
    // end < 0: the stream's size.
    VsBoundedReader(VstFileStream* stream, int64_t end) : stream(stream)
    {
        const int64_t size = stream->getSize();
        this->end = (end < 0 || end > size) ? size : end;
    }

    bool fits(int64_t length) const { return stream->tell() + length <= end; }
    bool readInt32(int32_t* value) { return fits(4) && stream->readInt32(value); }
    bool readFourCC(uint32_t* value) { return fits(4) && stream->readFourCC(value); }
    bool readFloat(float* value)
    {
        uint32_t bits = 0;
        if (!fits(4) || !stream->readUInt32(&bits))
            return false;
        std::memcpy(value, &bits, sizeof(bits));
        return true;
    }
    // A zero-terminated text into text (size bytes, size >= 1): reads up to
    // size bytes, stopping after the zero; a longer text keeps size - 1
    // characters and the rest stays unread. Always terminated.
    bool readText(char* text, int32_t size)
    {
        std::memset(text, 0, static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
        {
            char c = 0;
            if (!fits(1) || !stream->readChar(&c))
                return false;
            if (c == '\0')
                return true;
            if (i < size - 1)
                text[i] = c;
        }
        return true;
    }
    int64_t getEnd() const { return end; }

private:
    VstFileStream* stream;
    int64_t end = 0;
};
