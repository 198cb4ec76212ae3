#pragma once
// VstMemoryStream: a VstFileStream whose bytes live in memory. State chunks,
// program copies and the clipboard are written into one and read back
// through one; every typed operation of VstFileStream works unchanged on it.
//
// An owning stream grows its buffer in whole steps of the growth block
// (16384 bytes unless set) through the counted allocator, copying the old
// bytes over at each growth; size <= capacity after every write. When an
// allocation fails the stream empties itself and refuses every later write:
// isOpen then answers false, so the typed writes report the failure.
//
// A stream over a caller's buffer never grows and never frees it: writes
// that would pass its capacity are refused. Transfers at a negative position
// (after a seek before the start) fail.

#include <cstdint>

#include "plugin/streams/vstfilestream.h"

class VstMemoryStream : public VstFileStream
{
public:
    static constexpr int64_t kDefaultGrowthBlock = 16384;

    // Owning and empty.
    VstMemoryStream();
    // Reads and writes inside buffer (length bytes, all of them data); the
    // caller keeps it alive for the stream's life.
    VstMemoryStream(void* buffer, int64_t length);
    ~VstMemoryStream() override;

    int64_t tell() override;
    void rewind() override;
    // The new position. From the start and relative seeks may pass the end
    // (a later write extends the data there); from the end never does.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t getSize() override;
    // The count read; 0 at or past the end (the position then rests at the
    // end).
    int64_t read(void* buffer, int64_t length) override;
    // The count written, 0 once failed. A null source reserves the bytes
    // without writing them.
    int64_t write(const void* data, int64_t length) override;
    // No allocation has failed.
    bool isOpen() override;
    // Makes room for size bytes (owning streams); the data stays.
    void reserve(int64_t size) override;
    // Values below 1 are ignored.
    void setGrowthBlock(int64_t size) override;
    int64_t getGrowthBlock() override;

    uint8_t* getBuffer() const { return buffer; }
    int64_t getDataSize() const { return size; }
    int64_t getCapacity() const { return capacity; }
    // Stores the data size as given, without a check or an allocation.
    void setSize(int64_t bytes) { size = bytes; }

private:
    // Grows an owning buffer to hold needed bytes; false when the
    // allocation fails (nothing changed).
    bool grow(int64_t needed);
    // Marks the failure and empties the stream.
    void fail();

    uint8_t* buffer = nullptr;
    int64_t capacity = 0;
    int64_t size = 0;
    int64_t position = 0;
    int64_t growthBlock = kDefaultGrowthBlock;
    bool ownsBuffer = true;
    bool failed = false;
};
