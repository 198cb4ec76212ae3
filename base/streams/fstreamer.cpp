/*
 * Turns typed values into bytes of a fixed order and back, on top of the raw read and write that a
 * derived stream provides. A value is first reinterpreted as an unsigned integer of its own width,
 * then split or joined by shifts, so the processor's own byte order never matters. The public
 * methods are thin: their parameter type selects the template, and thereby the stored width. The
 * swap flag is consulted at each multi-byte transfer, so it must be set the same way for writing
 * and for reading back.
 */
#include "base/streams/fstreamer.h"

#include <bit>
#include <type_traits>

namespace
{

// Maps a value type to the unsigned integer of equal size that carries its bits. The general form
// is only declared, so using a type without a specialisation fails to compile instead of storing a
// wrong width.
template<typename T>
struct BitsOf;
template<>
struct BitsOf<int8_t>
{
    using type = uint8_t;
};
template<>
struct BitsOf<uint8_t>
{
    using type = uint8_t;
};
template<>
struct BitsOf<int16_t>
{
    using type = uint16_t;
};
template<>
struct BitsOf<uint16_t>
{
    using type = uint16_t;
};
template<>
struct BitsOf<int32_t>
{
    using type = uint32_t;
};
template<>
struct BitsOf<uint32_t>
{
    using type = uint32_t;
};
template<>
struct BitsOf<int64_t>
{
    using type = uint64_t;
};
template<>
struct BitsOf<uint64_t>
{
    using type = uint64_t;
};
// The widths must match exactly, because std::bit_cast rejects types of different size.
template<>
struct BitsOf<float>
{
    using type = uint32_t;
};
template<>
struct BitsOf<double>
{
    using type = uint64_t;
};

// The value of sizeof(U) stored bytes, least significant first unless swap.
template<typename U>
U bitsFrom(const uint8_t* bytes, bool swap)
{
    // The bytes 12 34 (hex) as a 16-bit value give 0x3412 without swap, where the shifts are 0 and
    // 8, and 0x1234 with it, where they are 8 and 0.
    constexpr int size = sizeof(U);
    U value = 0;
    for (int i = 0; i < size; ++i)
    {
        const int shift = 8 * (swap ? size - 1 - i : i);
        // The byte is widened to U before the shift, since a 64-bit value needs shifts up to 56,
        // more than an int can hold. The outer casts bring narrow types back from int.
        value = static_cast<U>(value | static_cast<U>(static_cast<U>(bytes[i]) << shift));
    }
    return value;
}

}  // namespace

// Mirror of bitsFrom: 0x1234 is stored as 34 12 without the swap flag and as 12 34 with it. The
// whole value goes out in one raw write, and a partly accepted value leaves its first bytes in the
// stream.
template<typename U>
bool FStreamer::writeBits(U bits)
{
    constexpr int size = sizeof(U);
    uint8_t bytes[size];
    for (int i = 0; i < size; ++i)
    {
        const int shift = 8 * (swapFlag ? size - 1 - i : i);
        bytes[i] = static_cast<uint8_t>(bits >> shift);
    }
    return write(bytes, size) == size;
}

// Sets bits on both paths, which lets readValue pass in an uninitialised variable. The bytes of a
// short read stay consumed; the position is not moved back.
template<typename U>
bool FStreamer::readBits(U& bits)
{
    constexpr int size = sizeof(U);
    uint8_t bytes[size];
    if (read(bytes, size) != size)
    {
        bits = 0;
        return false;
    }
    bits = bitsFrom<U>(bytes, swapFlag != 0);
    return true;
}

// The bit pattern is copied, not converted, so negative zero and NaN patterns are handed on as
// they are.
template<typename T>
bool FStreamer::writeValue(T value)
{
    return writeBits(std::bit_cast<typename BitsOf<T>::type>(value));
}

template<typename T>
bool FStreamer::readValue(T& value)
{
    typename BitsOf<T>::type bits;
    const bool complete = readBits(bits);
    value = std::bit_cast<T>(bits);  // 0 bits: 0 or 0.0 on a short read
    return complete;
}

// One raw write per element. Elements before a failed one are already in the stream.
template<typename T>
bool FStreamer::writeArray(const T* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!writeValue(values[i]))
            return false;
    return true;
}

template<typename T>
bool FStreamer::readArray(T* values, int32_t count)
{
    // Whole runs of elements per raw read (an array of pixels or samples
    // would otherwise cost one raw read per element). A run that comes back
    // short keeps the elements it holds whole; the one cut short becomes 0
    // and the later ones stay as they were, as element by element.
    using U = typename BitsOf<T>::type;
    constexpr int32_t size = sizeof(U);
    // A run is 512 elements of 16 bits, 256 of 32 bits or 128 of 64 bits, so the local buffer is
    // 1024 bytes for each of them.
    constexpr int32_t kRun = 1024 / size;
    uint8_t bytes[kRun * size];
    for (int32_t first = 0; first < count;)
    {
        const int32_t n = count - first < kRun ? count - first : kRun;
        const int64_t got = read(bytes, int64_t(n) * size);
        // Ten 32-bit elements ask for 40 bytes; if 18 arrive, whole is 4, elements 0 to 3 are set,
        // element 4 becomes 0 and the call fails. An error result below 0 counts as no elements.
        const int32_t whole = got > 0 ? int32_t(got / size) : 0;
        for (int32_t i = 0; i < whole; ++i)
            values[first + i] = std::bit_cast<T>(bitsFrom<U>(bytes + i * size, swapFlag != 0));
        // Since whole is below n, the element zeroed next is still inside the caller's array.
        if (whole < n)
        {
            values[first + whole] = std::bit_cast<T>(U(0));
            return false;
        }
        first += n;
    }
    return true;
}

// Single bytes have no order, so they bypass the templates and the swap flag and go straight to
// the raw operation.
bool FStreamer::writeChar(char value)
{
    return write(&value, 1) == 1;
}

bool FStreamer::readChar(char& value)
{
    return read(&value, 1) == 1;
}

bool FStreamer::writeUChar(uint8_t value)
{
    return write(&value, 1) == 1;
}

bool FStreamer::readUChar(uint8_t& value)
{
    return read(&value, 1) == 1;
}

// Changing a parameter type here would change the stored width, and with it the format of existing
// data.
bool FStreamer::writeInt16(int16_t value)
{
    return writeValue(value);
}
bool FStreamer::readInt16(int16_t& value)
{
    return readValue(value);
}
bool FStreamer::writeUInt16(uint16_t value)
{
    return writeValue(value);
}
bool FStreamer::readUInt16(uint16_t& value)
{
    return readValue(value);
}
// FStream stores the length prefix of its texts through this pair, so the prefix takes part in
// byte swapping.
bool FStreamer::writeInt32(int32_t value)
{
    return writeValue(value);
}
bool FStreamer::readInt32(int32_t& value)
{
    return readValue(value);
}
bool FStreamer::writeUInt32(uint32_t value)
{
    return writeValue(value);
}
bool FStreamer::readUInt32(uint32_t& value)
{
    return readValue(value);
}
bool FStreamer::writeInt64(int64_t value)
{
    return writeValue(value);
}
bool FStreamer::readInt64(int64_t& value)
{
    return readValue(value);
}
bool FStreamer::writeUInt64(uint64_t value)
{
    return writeValue(value);
}
bool FStreamer::readUInt64(uint64_t& value)
{
    return readValue(value);
}
// 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F, or as 3F 80 00 00 with the swap flag.
bool FStreamer::writeFloat(float value)
{
    return writeValue(value);
}
bool FStreamer::readFloat(float& value)
{
    return readValue(value);
}
bool FStreamer::writeDouble(double value)
{
    return writeValue(value);
}
bool FStreamer::readDouble(double& value)
{
    return readValue(value);
}

bool FStreamer::writeBool(bool value)
{
    // The explicit type is needed: the conditional yields an int, which would otherwise be stored
    // as 4 bytes instead of 2.
    return writeValue<uint16_t>(value ? 1 : 0);
}

bool FStreamer::readBool(bool& value)
{
    uint16_t stored = 0;
    const bool complete = readValue(stored);
    // Any stored value other than 0 reads as true, not just 1, and a short read gives false.
    value = complete && stored != 0;
    return complete;
}

// The array pairs take no length from the stream, so the reader must know the count from
// elsewhere. Writing goes element by element and reading in runs, but the bytes are the same as
// those of the single-value methods.
bool FStreamer::writeInt16Array(const int16_t* values, int32_t count)
{
    return writeArray(values, count);
}
bool FStreamer::readInt16Array(int16_t* values, int32_t count)
{
    return readArray(values, count);
}
bool FStreamer::writeUInt16Array(const uint16_t* values, int32_t count)
{
    return writeArray(values, count);
}
bool FStreamer::readUInt16Array(uint16_t* values, int32_t count)
{
    return readArray(values, count);
}
bool FStreamer::writeInt32Array(const int32_t* values, int32_t count)
{
    return writeArray(values, count);
}
bool FStreamer::readInt32Array(int32_t* values, int32_t count)
{
    return readArray(values, count);
}
bool FStreamer::writeUInt32Array(const uint32_t* values, int32_t count)
{
    return writeArray(values, count);
}
bool FStreamer::readUInt32Array(uint32_t* values, int32_t count)
{
    return readArray(values, count);
}
bool FStreamer::writeInt64Array(const int64_t* values, int32_t count)
{
    return writeArray(values, count);
}
bool FStreamer::readInt64Array(int64_t* values, int32_t count)
{
    return readArray(values, count);
}
bool FStreamer::writeUInt64Array(const uint64_t* values, int32_t count)
{
    return writeArray(values, count);
}
bool FStreamer::readUInt64Array(uint64_t* values, int32_t count)
{
    return readArray(values, count);
}
bool FStreamer::writeFloatArray(const float* values, int32_t count)
{
    return writeArray(values, count);
}
// The caller's array must hold count elements; after a failure only those before the zeroed one
// came from the stream.
bool FStreamer::readFloatArray(float* values, int32_t count)
{
    return readArray(values, count);
}
bool FStreamer::writeDoubleArray(const double* values, int32_t count)
{
    return writeArray(values, count);
}
bool FStreamer::readDoubleArray(double* values, int32_t count)
{
    return readArray(values, count);
}
