/*
 * Adds comparison as a CmObject and a stored form to a byte buffer. The archive methods fetch the
 * archive's stream and leave the work to the stream methods. Reading checks the stored size
 * against the remaining bytes when the stream knows them; otherwise the memory grows with the
 * data.
 */
#include "base/streams/cmbuffer.h"

#include <algorithm>

#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS(CmBuffer, CmObject)

namespace
{

// Growth step while reading a stored block whose size the stream cannot
// vouch for: memory follows the bytes that actually arrive.
constexpr uint32_t kReadStep = 64 * 1024;

}  // namespace

CmBuffer& CmBuffer::assign(const CmBuffer& other)
{
    CmObject::assign(other);
    FTypes::Buffer::assign(other);
    return *this;
}

bool CmBuffer::isEqual(const CmObject& other) const
{
    if (&other == this)
        return true;
    // The class is checked first, since the cast holds only for a CmBuffer or a class derived from
    // it.
    return other.isKindOf("CmBuffer") && FTypes::Buffer::isEqual(static_cast<const CmBuffer&>(other));
}

bool CmBuffer::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && writeToStream(*stream);
}

bool CmBuffer::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && readFromStream(*stream);
}

bool CmBuffer::writeToStream(FStream& stream)
{
    const uint32_t size = getSize();
    if (!stream.writeUInt32(size) || !stream.writeUInt32(getFillPosition()))
        return false;
    return size == 0 || stream.write(getData(), static_cast<int64_t>(size)) == size;
}

bool CmBuffer::readFromStream(FStream& stream)
{
    uint32_t size = 0;
    uint32_t fill = 0;
    if (!stream.readUInt32(size) || !stream.readUInt32(fill))
    {
        resize(0);
        return false;
    }
    const int64_t remaining = stream.getRemainingBytes();
    if (remaining != FStream::kUnknownRemaining && size > remaining)
    {
        resize(0);
        return false;
    }

    // A stream that vouches for the bytes gets the whole block at once;
    // otherwise the block grows (doubling) as the bytes arrive.
    uint32_t got = 0;
    uint32_t capacity = remaining != FStream::kUnknownRemaining ? size : std::min(size, kReadStep);
    if (!resize(capacity))
    {
        resize(0);
        return false;
    }
    while (got < size)
    {
        if (got == capacity)
        {
            // With a stored size of 200000 and an unknown remainder, the capacity goes 65536,
            // 131072, 200000. The 64-bit product keeps doubling from wrapping once the capacity
            // reaches 2 GiB.
            capacity = static_cast<uint32_t>(std::min<uint64_t>(size, 2ull * capacity));
            if (!resize(capacity))
            {
                resize(0);
                return false;
            }
        }
        // A read may deliver less than asked, so the loop continues from got; no progress before
        // size bytes have arrived means a short block.
        const int64_t n = stream.read(getData() + got, static_cast<int64_t>(capacity - got));
        if (n <= 0)
        {
            resize(0);
            return false;
        }
        got += static_cast<uint32_t>(n);
    }
    setFillPosition(std::min(fill, size));
    return true;
}
