/*
 * Keeps a growable row of bits packed into 32-bit words, bit i sitting in word i / 32 at position
 * i % 32. Setting or clearing a bit past the end grows the set through resize(), while reading one
 * there yields 0. Bits of the last word beyond bitCount may hold anything, so counting and
 * searching mask them off. New blocks are filled first and then handed to adopt(), which frees the
 * old one. The archive and attribute forms both store the bit count and the words as bytes, lowest
 * byte first.
 */
#include "base/containers/cmbitset.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS(CmBitSet, CmObject)

namespace
{

// Words decoded per raw read, and the first block for a stream that cannot
// tell its size; such a block then doubles as the words arrive.
constexpr int32_t kReadStepWords = 1024;

// Built by shifts, so the result does not depend on the host's byte order: bytes 78 56 34 12 (hex)
// give 0x12345678.
uint32_t wordFromBytes(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void wordToBytes(uint32_t w, uint8_t* b)
{
    b[0] = uint8_t(w);
    b[1] = uint8_t(w >> 8);
    b[2] = uint8_t(w >> 16);
    b[3] = uint8_t(w >> 24);
}

// Reads exactly count bytes, however the stream splits them.
bool readFully(FStream& stream, uint8_t* buffer, int64_t count)
{
    while (count > 0)
    {
        const int64_t n = stream.read(buffer, count);
        // A read of 0 or less before the count is used up means the data is short, and what was
        // read so far is not reported.
        if (n <= 0)
            return false;
        buffer += n;
        count -= n;
    }
    return true;
}

}  // namespace

CmBitSet::CmBitSet(int32_t bitCount)
{
    resize(bitCount);
}

CmBitSet::CmBitSet(const CmBitSet& other) : CmObject(other)
{
    assign(other);
}

CmBitSet& CmBitSet::assign(const CmBitSet& other)
{
    if (&other == this)
        return *this;
    CmObject::assign(other);
    // With equal word counts the present block is reused and nothing can fail from here on.
    if (other.wordCount != wordCount)
    {
        uint32_t* block = nullptr;
        if (other.wordCount > 0)
        {
            // Allocated before the old block is freed, so running out of memory leaves the old
            // bits in place.
            block = static_cast<uint32_t*>(std::malloc(size_t(other.wordCount) * sizeof(uint32_t)));
            if (!block)
                return *this;
        }
        // The bit count stays 0 until the words have been copied below.
        adopt(block, 0, other.wordCount);
    }
    if (wordCount > 0)
        std::memcpy(words, other.words, size_t(wordCount) * sizeof(uint32_t));
    bitCount = other.bitCount;
    return *this;
}

CmBitSet::~CmBitSet()
{
    std::free(words);
}

// Takes ownership of the block, which must come from the malloc family because it is later passed
// to free(). The caller supplies matching counts; nothing is copied.
void CmBitSet::adopt(uint32_t* block, int32_t newBitCount, int32_t newWordCount)
{
    std::free(words);
    words = block;
    bitCount = newBitCount;
    wordCount = newWordCount;
}

uint32_t CmBitSet::validBits(int32_t w) const
{
    // With 40 bits the tail is 8, so word 1 is masked with 0xFF. A tail of 0 means the last word
    // is fully used; masking then would wipe it, as (1 << 0) - 1 is 0.
    const int32_t tail = bitCount % kBitsPerWord;
    if (w == wordCount - 1 && tail != 0)
        return words[w] & ((uint32_t(1) << tail) - 1);
    return words[w];
}

int32_t CmBitSet::getBit(int32_t index) const
{
    if (index < 0 || index >= bitCount || !words)
        return 0;
    return (words[index / kBitsPerWord] >> (index % kBitsPerWord)) & 1;
}

void CmBitSet::setBit(int32_t index)
{
    // The highest index a 32-bit bit count can hold is INT32_MAX - 1.
    if (index < 0 || index == INT32_MAX)
        return;
    if (index >= bitCount)
        resize(index + 1);
    // resize() reports nothing, so the bound is tested again: after a failed allocation the index
    // is still outside and the call has no effect. On an empty set, index 40 resizes to 41 bits
    // and sets bit 8 of word 1.
    if (index < bitCount)
        words[index / kBitsPerWord] |= uint32_t(1) << (index % kBitsPerWord);
}

void CmBitSet::clearBit(int32_t index)
{
    if (index < 0 || index == INT32_MAX)
        return;
    // Clearing past the end still extends the set, with zero bits up to and including the index.
    if (index >= bitCount)
        resize(index + 1);
    if (index < bitCount)
        words[index / kBitsPerWord] &= ~(uint32_t(1) << (index % kBitsPerWord));
}

void CmBitSet::toggleBit(int32_t index)
{
    // An index past the end reads as 0 and so goes to setBit(), which grows the set; a negative
    // one is ignored there.
    if (getBit(index))
        clearBit(index);
    else
        setBit(index);
}

void CmBitSet::clearAll()
{
    if (words)
        std::memset(words, 0, size_t(wordCount) * sizeof(uint32_t));
}

void CmBitSet::setAll()
{
    // Fills whole words, including the positions beyond bitCount in the last one; the bit count
    // does not change.
    if (words)
        std::memset(words, 0xFF, size_t(wordCount) * sizeof(uint32_t));
}

void CmBitSet::resize(int32_t newBitCount)
{
    if (newBitCount < 0)
        return;
    if (newBitCount == 0)
    {
        adopt(nullptr, 0, 0);
        return;
    }
    const int32_t newWordCount = wordsFor(newBitCount);
    if (newWordCount == wordCount)
    {
        // Shrinking inside the same words clears the bits cut off: going from 40 to 35 bits clears
        // 35 to 39, so growing back shows zeros. When growing, the loop does not run.
        for (int32_t i = newBitCount; i < bitCount; i++)
            words[i / kBitsPerWord] &= ~(uint32_t(1) << (i % kBitsPerWord));
        bitCount = newBitCount;
        return;
    }
    // Zeroed memory makes the added words read as clear bits. If it cannot be had, the set keeps
    // its old size and content.
    auto* block = static_cast<uint32_t*>(std::calloc(size_t(newWordCount), sizeof(uint32_t)));
    if (!block)
        return;
    if (words)
        std::memcpy(block, words, size_t(std::min(wordCount, newWordCount)) * sizeof(uint32_t));
    adopt(block, newBitCount, newWordCount);
}

int32_t CmBitSet::countSet(int32_t count) const
{
    // -1 stands for the whole set; other negative counts give 0, and counts past the end are cut
    // to bitCount.
    if (count == -1)
        count = bitCount;
    count = std::min(count, bitCount);
    if (count <= 0)
        return 0;
    const int32_t fullWords = count / kBitsPerWord;
    int32_t set = 0;
    for (int32_t w = 0; w < fullWords; w++)
        set += std::popcount(words[w]);
    // A count of 40 takes word 0 whole and the low 8 bits of word 1. Without a tail,
    // words[fullWords] must not be touched, since it can lie just past the block.
    if (const int32_t tail = count % kBitsPerWord)
        set += std::popcount(words[fullWords] & ((uint32_t(1) << tail) - 1));
    return set;
}

bool CmBitSet::isEmpty() const
{
    // Empty means that no bit is set, so a set of 100 clear bits is empty too.
    return findFirstSet() == kNotFound;
}

int32_t CmBitSet::findFirstSet() const
{
    for (int32_t w = 0; w < wordCount; w++)
    {
        if (const uint32_t bits = validBits(w))
            return w * kBitsPerWord + std::countr_zero(bits);
    }
    return kNotFound;
}

int32_t CmBitSet::findLastSet() const
{
    for (int32_t w = wordCount - 1; w >= 0; w--)
    {
        // Bits 0x50 in word 1 have 25 leading zeros, giving 32 + (31 - 25) = 38.
        if (const uint32_t bits = validBits(w))
            return w * kBitsPerWord + (kBitsPerWord - 1 - std::countl_zero(bits));
    }
    return kNotFound;
}

int32_t CmBitSet::findFirstClear() const
{
    if (bitCount == 0)
        return kNotFound;
    for (int32_t w = 0; w < wordCount; w++)
    {
        // Inverting turns the search for a clear bit into one for a set bit. The tail mask then
        // drops unused positions: 3 bits holding 0x7 leave nothing, so no clear bit is reported.
        uint32_t clear = ~words[w];
        const int32_t tail = bitCount % kBitsPerWord;
        if (w == wordCount - 1 && tail != 0)
            clear &= (uint32_t(1) << tail) - 1;
        if (clear)
            return w * kBitsPerWord + std::countr_zero(clear);
    }
    return -1;
}

bool CmBitSet::differs(const CmBitSet& other) const
{
    if (bitCount != other.bitCount || wordCount != other.wordCount)
        return true;
    return wordCount > 0 && std::memcmp(words, other.words, size_t(wordCount) * sizeof(uint32_t)) != 0;
}

bool CmBitSet::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt32(bitCount))
        return false;
    uint8_t bytes[kReadStepWords * 4];
    // Words go out through a stack buffer in steps of up to 1024. A failed write returns false
    // with the earlier steps already in the stream.
    for (int32_t w = 0; w < wordCount && bitCount > 0;)
    {
        const int32_t n = std::min(kReadStepWords, wordCount - w);
        for (int32_t i = 0; i < n; i++)
            wordToBytes(words[w + i], bytes + 4 * i);
        if (stream->write(bytes, int64_t(n) * 4) != int64_t(n) * 4)
            return false;
        w += n;
    }
    return true;
}

bool CmBitSet::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t storedBits = 0;
    if (!stream || !stream->readInt32(storedBits))
        return false;
    // A negative count leaves the set as it was, and no words are read.
    if (storedBits < 0)
        return true;
    if (storedBits == 0)
    {
        resize(0);
        return true;
    }

    // A stream that vouches for its size must hold every word; one that
    // cannot tell gets a block that at most doubles what already arrived, so
    // a forged count never sizes a huge block up front.
    const int32_t storedWords = wordsFor(storedBits);
    const int64_t remaining = stream->getRemainingBytes();
    if (remaining != FStream::kUnknownRemaining && remaining < int64_t(storedWords) * 4)
        return false;
    int32_t capacity = remaining != FStream::kUnknownRemaining ? storedWords : std::min(storedWords, kReadStepWords);
    auto* block = static_cast<uint32_t*>(std::malloc(size_t(capacity) * sizeof(uint32_t)));
    if (!block)
        return false;

    uint8_t bytes[kReadStepWords * 4];
    for (int32_t got = 0; got < storedWords;)
    {
        if (got == capacity)
        {
            // Doubling in 64 bits cannot overflow, and the cap ends it at the stored size: 3000
            // words go through 1024, 2048 and 3000.
            capacity = int32_t(std::min<int64_t>(storedWords, int64_t(capacity) * 2));
            auto* grown = static_cast<uint32_t*>(std::realloc(block, size_t(capacity) * sizeof(uint32_t)));
            if (!grown)
            {
                std::free(block);
                return false;
            }
            block = grown;
        }
        // Bounded by the capacity as well as by the buffer, so the decoded words fit the block
        // before it grows again.
        const int32_t n = std::min(kReadStepWords, capacity - got);
        if (!readFully(*stream, bytes, int64_t(n) * 4))
        {
            std::free(block);
            return false;
        }
        for (int32_t i = 0; i < n; i++)
            block[got + i] = wordFromBytes(bytes + 4 * i);
        got += n;
    }
    // The old bits are replaced only once every word has arrived; the failure returns above leave
    // them untouched.
    adopt(block, storedBits, storedWords);
    return true;
}

bool CmBitSet::writeToAttributes(FAttributes& attributes)
{
    // An empty set writes no attributes, and the reader takes a missing Bitsize as 0.
    if (bitCount <= 0)
        return true;
    std::vector<uint8_t> bytes(size_t(wordCount) * 4);
    for (int32_t w = 0; w < wordCount; w++)
        wordToBytes(words[w], bytes.data() + 4 * size_t(w));
    attributes.setInt64("Bitsize", bitCount);
    return attributes.setBinaryData("Bits", bytes.data(), uint32_t(bytes.size()), true);
}

bool CmBitSet::readFromAttributes(FAttributes& attributes)
{
    int64_t stored = 0;
    if (!attributes.findInt64("Bitsize", &stored))
        stored = 0;
    if (stored < 0 || stored > INT32_MAX)
        return false;
    resize(int32_t(stored));
    // A mismatch shows that resize() could not get its memory.
    if (bitCount != stored)
        return false;
    if (bitCount == 0)
        return true;
    const uint32_t size = attributes.getBinarySize("Bits");
    if (size == 0)
        return true;
    std::vector<uint8_t> bytes(size);
    if (!attributes.getBinaryData("Bits", bytes.data(), size))
        return false;
    // Limited to the words the block has, so surplus bytes are ignored; a trailing part of a word
    // is dropped too, 10 bytes counting as 2 words.
    const int32_t storedWords = int32_t(std::min<uint32_t>(size / 4, uint32_t(wordCount)));
    for (int32_t w = 0; w < storedWords; w++)
        words[w] = wordFromBytes(bytes.data() + 4 * size_t(w));
    return true;
}
