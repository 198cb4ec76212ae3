#pragma once

#include <cstdint>

#include "base/object/cmobject.h"

// A resizable set of bits addressed by index, kept in 32-bit words: bit i is
// bit (i mod 32) of word i / 32, bit 0 the least significant. Setting or
// clearing a bit beyond the size grows the set to hold it.
//
// The bits of the last word at or beyond the bit count are unused. They may
// hold 1s (after setAll(), or after a shrink to fewer words) and show again
// when the set grows within that word. The bit queries, counts and searches
// ignore them; copies, differs() and the stored forms carry whole words.
//
// Negative indexes are ignored by every writing operation and read as 0.
// Searches answer -2 when there is no bit to find.
class CmBitSet : public CmObject
{
    CM_DECLARE_CLASS(CmBitSet, CmObject)
public:
    static constexpr int32_t kNotFound = -2;
    static constexpr int32_t kBitsPerWord = 32;

    CmBitSet() = default;
    // resize(bitCount).
    explicit CmBitSet(int32_t bitCount);
    // constructCopy: the other's bit count and its words, unused bits included.
    CmBitSet(const CmBitSet& other);
    // Nothing for itself; otherwise as the copy (a set of another word count
    // is emptied first). Unchanged when the words cannot be allocated.
    CmBitSet& assign(const CmBitSet& other);
    CmBitSet& operator=(const CmBitSet& other) { return assign(other); }
    ~CmBitSet() override;

    int32_t getBitCount() const { return bitCount; }
    int32_t getWordCount() const { return wordCount; }
    // The words, word count of them; null when there are none.
    const uint32_t* getWords() const { return words; }

    // 1 when 0 <= index < bit count and the bit is set, else 0.
    int32_t getBit(int32_t index) const;
    // Grow to index + 1 bits when index is beyond the size, then set, clear or
    // flip the bit. A bit that was beyond the size counts as clear, so
    // toggleBit() sets it.
    void setBit(int32_t index);
    void clearBit(int32_t index);
    void toggleBit(int32_t index);
    // Every word 0; the bit count stays.
    void clearAll();
    // Every word all 1s, unused bits of the last word included.
    void setAll();
    // 0 frees the words. Within the same word count the words stay: a shrink
    // clears the bits it gives up, a growth shows what the last word held.
    // Otherwise a new zeroed block takes the first min(old, new) words whole.
    // A negative count or a failed allocation leaves the set unchanged.
    void resize(int32_t newBitCount);

    // Set bits among the indexes 0 ... count - 1 below the bit count; -1
    // counts the whole set, a count <= 0 gives 0.
    int32_t countSet(int32_t count) const;
    // No valid bit is set.
    bool isEmpty() const;
    // Lowest / highest set index, or -2.
    int32_t findFirstSet() const;
    int32_t findLastSet() const;
    // -2 for a set of 0 bits, -1 when every valid bit is set, else the lowest
    // clear index.
    int32_t findFirstClear() const;
    // Bit counts differ, or any word differs (unused bits count).
    bool differs(const CmBitSet& other) const;

    // Archive form: the bit count (int32, the stream's byte order), then the
    // words when the count is above 0, each as 4 bytes least significant
    // first whatever the stream's swap flag.
    bool writeToArchive(FArchive& archive) override;
    // Reads that form. A negative stored count leaves the set alone. A count
    // whose words the stream cannot supply, or a short read, answers false
    // and leaves the set unchanged.
    bool readFromArchive(FArchive& archive) override;

    // Attribute form, written only for a set of more than 0 bits: "Bitsize"
    // (integer, the bit count) and "Bits" (binary, copied: the words, each as
    // 4 bytes least significant first).
    bool writeToAttributes(FAttributes& attributes) override;
    // Resizes to "Bitsize" (0 when absent), then fills the words from "Bits"
    // as far as both the set and the stored bytes reach. False, the set
    // unchanged, for a "Bitsize" outside 0 ... INT32_MAX; false when the
    // stored bytes cannot be fetched.
    bool readFromAttributes(FAttributes& attributes) override;

protected:
    // Words of a set of this many bits.
    static int32_t wordsFor(int32_t bitCount) { return bitCount / kBitsPerWord + (bitCount % kBitsPerWord ? 1 : 0); }

private:
    // Replaces the words by the block (taken over) and sets both counts.
    void adopt(uint32_t* block, int32_t newBitCount, int32_t newWordCount);
    // The valid bits of word w (unused bits of the last word masked out).
    uint32_t validBits(int32_t w) const;

    int32_t bitCount = 0;
    int32_t wordCount = 0;
    uint32_t* words = nullptr;
};
