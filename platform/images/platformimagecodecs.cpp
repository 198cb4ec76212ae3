/*
 * Converts between PNG or JPEG data in memory and premultiplied ARGB pixels, through libpng's
 * simplified interface and libjpeg. The public decode and encode check their arguments and choose
 * the codec by type identifier; sniff finds it from the leading bytes instead. Decoders check the
 * header's size before they allocate pixels and fill the caller's image only on success. Encoders
 * first turn the pixels into straight colour components. libjpeg's fatal errors come back through
 * longjmp, so its calls sit in two functions of their own whose buffers belong to their callers.
 */
#include "platform/images/platformimagecodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/graphics/platformpixels.h"

namespace PlatformImageCodecs
{

namespace
{

// The order matters: sniff, decode and encode use index 0 as PNG and index 1 as JPEG.
const Codec kCodecs[] = {
    {"public.png", "png", "image/png", "PNGf", "PNG Image", true, true},
    {"public.jpeg", "jpg", "image/jpeg", "JPEG", "JPEG Image", true, true},
};

bool isType(const char* typeIdentifier, const Codec& codec)
{
    return typeIdentifier && std::strcmp(typeIdentifier, codec.typeIdentifier) == 0;
}

uint8_t premultiplied(uint8_t component, uint8_t alpha)
{
    // Adding 127 rounds to the nearest value: component 200 at alpha 128 gives 25727 / 255 = 100.
    // Alpha 255 leaves the component unchanged.
    return uint8_t((uint32_t(component) * alpha + 127) / 255);
}

uint8_t unpremultiplied(uint8_t component, uint8_t alpha)
{
    if (alpha == 0)
        return 0;
    // Half the alpha is added to round to nearest. The 100 stored for 200 at alpha 128 comes back
    // as 25564 / 128 = 199, so a round trip can lose a step.
    const uint32_t value = (uint32_t(component) * 255 + alpha / 2) / alpha;
    // A component above its alpha is not valid premultiplied data and would wrap in 8 bits: 200 at
    // alpha 100 gives 510, held to 255.
    return uint8_t(value > 255 ? 255 : value);
}

// A size from a file's header that may be decoded: each side 1..kMaxSide
// and at most kMaxPixels pixels, counted in 64 bits.
bool acceptedSize(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= uint64_t(kMaxSide) && height <= uint64_t(kMaxSide) &&
           width * height <= uint64_t(kMaxPixels);
}

bool decodePng(const uint8_t* data, size_t size, Image& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size can be judged before the pixel buffer is allocated.
    if (!png_image_begin_read_from_memory(&png, data, size))
        return false;
    if (!acceptedSize(png.width, png.height))
    {
        png_image_free(&png);
        return false;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA with straight alpha, so one
    // loop below serves every kind of PNG.
    png.format = PNG_FORMAT_RGBA;
    // The buffer size in 64 bits: libpng's own size macro counts in 32.
    std::vector<uint8_t> rgba(size_t(uint64_t(png.width) * png.height * 4));
    // A row stride of 0 means tightly packed rows, which the i * 4 indexing below relies on.
    // PNG_IMAGE_FAILED is true for errors but not for mere warnings, so a PNG with a warning is
    // accepted, unlike a JPEG.
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) || PNG_IMAGE_FAILED(png))
    {
        png_image_free(&png);
        return false;
    }
    Image decoded;
    decoded.width = int32_t(png.width);
    decoded.height = int32_t(png.height);
    decoded.pixels.resize(size_t(decoded.width) * size_t(decoded.height));
    for (size_t i = 0; i < decoded.pixels.size(); ++i)
    {
        const uint8_t* p = rgba.data() + i * 4;
        decoded.pixels[i] =
            PlatformPixels::make(p[3], premultiplied(p[0], p[3]), premultiplied(p[1], p[3]), premultiplied(p[2], p[3]));
    }
    image = std::move(decoded);
    return true;
}

// Straight (not premultiplied) red, green, blue and, with four components,
// alpha of every pixel, rows top first.
std::vector<uint8_t> straightComponents(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                        int32_t components)
{
    std::vector<uint8_t> out(size_t(width) * size_t(height) * size_t(components));
    uint8_t* p = out.data();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, p += components)
        {
            // The row offset is computed in 64 bits because y * rowBytes can exceed 32. Padding at
            // the end of a source row is skipped, and the output has none.
            const uint32_t pixel = PlatformPixels::read(pixels + int64_t(y) * rowBytes, x);
            const uint8_t alpha = PlatformPixels::alphaOf(pixel);
            p[0] = unpremultiplied(PlatformPixels::redOf(pixel), alpha);
            p[1] = unpremultiplied(PlatformPixels::greenOf(pixel), alpha);
            p[2] = unpremultiplied(PlatformPixels::blueOf(pixel), alpha);
            // With three components the alpha is dropped, not blended over a background: a
            // half-transparent red becomes full red and a fully transparent pixel becomes black.
            if (components == 4)
                p[3] = alpha;
        }
    return out;
}

bool encodePng(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, std::vector<uint8_t>& out)
{
    const std::vector<uint8_t> rgba = straightComponents(pixels, width, height, rowBytes, 4);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(width);
    png.height = uint32_t(height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    // With no buffer this call only reports the size needed; the second call writes the data.
    if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, rgba.data(), 0, nullptr))
        return false;
    out.resize(size_t(bytes));
    if (!png_image_write_to_memory(&png, out.data(), &bytes, 0, rgba.data(), 0, nullptr))
        return false;
    // The second call sets bytes to the length actually written, so the vector is cut to it.
    out.resize(size_t(bytes));
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the call that started the work.
// Warnings (corrupt data, a premature end of the data, ...) are counted:
// the decoder then fails what libjpeg would patch over.
struct JpegError
{
    // Has to stay the first member: libjpeg hands back a pointer to it, which the two callbacks
    // cast to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned = false;
};

void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr info, int level)
{
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are ignored. Nothing
    // is printed in either case.
    if (level < 0)
        reinterpret_cast<JpegError*>(info->err)->warned = true;
}

jpeg_error_mgr* quietErrors(JpegError& error)
{
    // The standard handlers are filled in first, since jpeg_std_error would overwrite the two
    // replacements.
    jpeg_error_mgr* manager = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegQuiet;
    return manager;
}

// Nothing with a destructor lives between setjmp and a longjmp: the pixel
// buffer belongs to the caller.
bool decodeJpegInto(const uint8_t* data, size_t size, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = quietErrors(error);
    // setjmp returns 0 when called directly and 1 when jpegErrorExit jumps here, so this branch is
    // the cleanup for a fatal error in any libjpeg call below. The handler has to be in place
    // before jpeg_create_decompress, which can already report errors.
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long)size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || error.warned ||
        !acceptedSize(info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to be set between reading the header, which fills in the defaults, and starting the
    // decompression, which acts on it. Greyscale files then also arrive as three components.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    // The output size is checked again because it is what sizes the rows. Three components are
    // required because the stride and decodeJpeg both count 3 bytes a pixel.
    if (info.output_components != 3 || error.warned || !acceptedSize(width, height))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The buffer grows with the rows decoded: a header that claims more than
    // the data holds fails at its first warning, not after a large allocation.
    const size_t stride = size_t(width) * 3;
    while (info.output_scanline < info.output_height && !error.warned)
    {
        const size_t at = size_t(info.output_scanline) * stride;
        rgb.resize(at + stride);
        // Taken after the resize, which may move the buffer. At width 100 the stride is 300, so
        // the third row starts at 600 in a buffer grown to 900.
        JSAMPROW row = rgb.data() + at;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    bool complete = info.output_scanline == info.output_height && !error.warned;
    // Finishing is tried only once all rows are read, as libjpeg treats an early finish as a fatal
    // error. It reads on to the end of the data and may still warn, hence the second look at
    // warned. Destroying works in any state.
    if (complete)
        complete = jpeg_finish_decompress(&info) && !error.warned;
    jpeg_destroy_decompress(&info);
    return complete;
}

bool decodeJpeg(const uint8_t* data, size_t size, Image& image)
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
    if (!decodeJpegInto(data, size, rgb, width, height))
        return false;
    Image decoded;
    decoded.width = int32_t(width);
    decoded.height = int32_t(height);
    decoded.pixels.resize(size_t(uint64_t(width) * height));
    // JPEG has no alpha, so each pixel is opaque, and at alpha 255 straight and premultiplied
    // colours are the same. A successful decode filled width x height x 3 bytes, so the indexes
    // stay in range.
    for (size_t i = 0; i < decoded.pixels.size(); ++i)
        decoded.pixels[i] = PlatformPixels::make(255, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    image = std::move(decoded);
    return true;
}

bool encodeJpegFrom(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, unsigned char*& buffer,
                    unsigned long& bytes)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = quietErrors(error);
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // Starting from a null buffer, libjpeg allocates the memory itself and enlarges it as needed.
    // The references receive the final address and length when compression finishes.
    jpeg_mem_dest(&info, &buffer, &bytes);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that comes first; they also reset the quality, so
    // that comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // libjpeg's row type is not const, but the compressor only reads the row. next_scanline
        // moves on with each row written, which ends the loop.
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + size_t(info.next_scanline) * size_t(width) * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool encodeJpeg(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, std::vector<uint8_t>& out)
{
    const std::vector<uint8_t> rgb = straightComponents(pixels, width, height, rowBytes, 3);
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    const bool encoded = encodeJpegFrom(rgb, width, height, buffer, bytes);
    // Copied into the vector because the buffer came from malloc and has to be returned with free.
    if (encoded)
        out.assign(buffer, buffer + bytes);
    std::free(buffer);
    return encoded;
}

}  // namespace

const Codec* codecs(int32_t& count)
{
    count = int32_t(sizeof kCodecs / sizeof kCodecs[0]);
    return kCodecs;
}

const Codec* findCodec(const char* typeIdentifier)
{
    // A null identifier matches no entry, so the answer is null.
    for (const Codec& codec : kCodecs)
        if (isType(typeIdentifier, codec))
            return &codec;
    return nullptr;
}

const Codec* sniff(const uint8_t* bytes, size_t count)
{
    static const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The count is tested before the bytes are compared, so data shorter than a signature is not
    // read past its end.
    if (bytes && count >= sizeof png && std::memcmp(bytes, png, sizeof png) == 0)
        return &kCodecs[0];
    if (bytes && count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return &kCodecs[1];
    return nullptr;
}

bool decode(const char* typeIdentifier, const uint8_t* data, size_t size, Image& image)
{
    if (!data || size == 0)
        return false;
    // The identifier alone chooses the decoder; the data is not sniffed. PNG data passed as
    // public.jpeg therefore fails inside libjpeg.
    if (isType(typeIdentifier, kCodecs[0]))
        return decodePng(data, size, image);
    if (isType(typeIdentifier, kCodecs[1]))
        return decodeJpeg(data, size, image);
    return false;
}

bool encode(const char* typeIdentifier, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
            std::vector<uint8_t>& out)
{
    // Rows may be longer than width x 4 but not shorter, which also rules out a negative rowBytes.
    // The encoders below rely on these checks and make none of their own.
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || rowBytes < width * 4)
        return false;
    if (isType(typeIdentifier, kCodecs[0]))
        return encodePng(pixels, width, height, rowBytes, out);
    if (isType(typeIdentifier, kCodecs[1]))
        return encodeJpeg(pixels, width, height, rowBytes, out);
    return false;
}

}  // namespace PlatformImageCodecs
