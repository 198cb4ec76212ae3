#pragma once
// The platform's image codecs: PNG on libpng and JPEG on libjpeg-turbo.
// Each codec describes itself (a type identifier, the file extension, MIME
// type, Mac type code, a description and whether it reads and writes).
// Decoding produces premultiplied ARGB32 pixels (platformpixels.h) and
// encoding takes them; both work on memory, so the callers decide where the
// bytes come from. Images wider or taller than kMaxSide, or of more than
// kMaxPixels pixels, are refused from their header, before any pixel buffer
// is allocated: a file of a few bytes cannot ask for gigabytes.
//
// There are no picture ('PICT') codecs on this platform.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PlatformImageCodecs
{

constexpr int32_t kMaxSide = 32768;
// 8192 x 8192: a decoded image takes at most 256 MiB (four bytes a pixel).
constexpr int64_t kMaxPixels = int64_t(8192) * 8192;

struct Codec
{
    const char* typeIdentifier;  // "public.png", "public.jpeg"
    const char* extension;       // without the dot
    const char* mimeType;
    const char* macType;  // four characters
    const char* description;
    bool canRead;
    bool canWrite;
};

// The codecs in a fixed order; count receives how many.
const Codec* codecs(int32_t& count);
// The codec of typeIdentifier, or null.
const Codec* findCodec(const char* typeIdentifier);
// The codec whose signature starts bytes, or null.
const Codec* sniff(const uint8_t* bytes, size_t count);

struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width x height, rows top first
};

// Decodes data with the codec of typeIdentifier; false (image left alone)
// for an unknown codec, a malformed or truncated file (any libpng error and
// any libjpeg warning, such as corrupt data or a premature end) or a
// refused size.
bool decode(const char* typeIdentifier, const uint8_t* data, size_t size, Image& image);
// Encodes width x height pixels (rows of rowBytes bytes) into out; false
// when the codec cannot write or encoding fails. JPEG drops alpha.
bool encode(const char* typeIdentifier, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
            std::vector<uint8_t>& out);

}  // namespace PlatformImageCodecs
