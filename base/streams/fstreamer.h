#pragma once
// FStreamer: typed values over four raw byte operations, in an explicit byte
// order. Swap flag 0 stores every multi-byte value least significant byte
// first, 1 most significant byte first, on any processor. Floats are IEEE 754
// single and double precision in the same order; a boolean is a 16-bit 0 or 1.
//
// Typed reads never leave a half-read value: a short read stores 0 (false)
// and returns false. Typed writes return false when the raw write did not take
// the whole value. Array operations stop at the first element that fails.

#include <cstdint>

class FStreamer
{
public:
    // Raw operations. read copies up to count bytes and returns how many (0 at
    // the end, negative on an error where the kind reports one); write
    // returns the number written; seek returns the new position (negative on
    // failure); modes 0 from the start, 1 from the current position, 2 from
    // the end.
    virtual int64_t read(void* buffer, int64_t count) = 0;
    virtual int64_t write(const void* data, int64_t count) = 0;
    virtual int64_t seek(int64_t offset, int32_t mode) = 0;
    virtual int64_t tell() = 0;

    int16_t getSwapFlag() const { return swapFlag; }
    void setSwapFlag(int16_t flag) { swapFlag = flag; }

    bool writeChar(char value);
    bool readChar(char& value);
    bool writeUChar(uint8_t value);
    bool readUChar(uint8_t& value);
    bool writeInt16(int16_t value);
    bool readInt16(int16_t& value);
    bool writeUInt16(uint16_t value);
    bool readUInt16(uint16_t& value);
    bool writeInt32(int32_t value);
    bool readInt32(int32_t& value);
    bool writeUInt32(uint32_t value);
    bool readUInt32(uint32_t& value);
    bool writeInt64(int64_t value);
    bool readInt64(int64_t& value);
    bool writeUInt64(uint64_t value);
    bool readUInt64(uint64_t& value);
    bool writeFloat(float value);
    bool readFloat(float& value);
    bool writeDouble(double value);
    bool readDouble(double& value);
    bool writeBool(bool value);
    bool readBool(bool& value);

    // Elements one after another, no count or header. A count of 0 or less
    // is true at once. A failed read sets that element to 0 and leaves the
    // later ones untouched.
    bool writeInt16Array(const int16_t* values, int32_t count);
    bool readInt16Array(int16_t* values, int32_t count);
    bool writeUInt16Array(const uint16_t* values, int32_t count);
    bool readUInt16Array(uint16_t* values, int32_t count);
    bool writeInt32Array(const int32_t* values, int32_t count);
    bool readInt32Array(int32_t* values, int32_t count);
    bool writeUInt32Array(const uint32_t* values, int32_t count);
    bool readUInt32Array(uint32_t* values, int32_t count);
    bool writeInt64Array(const int64_t* values, int32_t count);
    bool readInt64Array(int64_t* values, int32_t count);
    bool writeUInt64Array(const uint64_t* values, int32_t count);
    bool readUInt64Array(uint64_t* values, int32_t count);
    bool writeFloatArray(const float* values, int32_t count);
    bool readFloatArray(float* values, int32_t count);
    bool writeDoubleArray(const double* values, int32_t count);
    bool readDoubleArray(double* values, int32_t count);

protected:
    FStreamer() = default;
    FStreamer(const FStreamer&) = default;
    FStreamer& operator=(const FStreamer&) = default;
    ~FStreamer() = default;

private:
    template<typename U>
    bool writeBits(U bits);
    template<typename U>
    bool readBits(U& bits);
    template<typename T>
    bool writeArray(const T* values, int32_t count);
    template<typename T>
    bool readArray(T* values, int32_t count);
    template<typename T>
    bool writeValue(T value);
    template<typename T>
    bool readValue(T& value);

    int16_t swapFlag = 0;
};
