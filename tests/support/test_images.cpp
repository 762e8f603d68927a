// Test image encoders: libpng's simplified writer and libjpeg's compressor, both into memory.
#include "tests/support/test_images.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace quorvel::testing {

// Makes a gradient picture and turns pictures into PNG or JPEG bytes without touching the disk.
// Both encoders read the pixels as rows of four bytes each, with no padding between rows, and
// return the result as a string.
RgbaImage GradientImage(int width, int height) {
    RgbaImage image(width, height);
    // Dividing by the last index makes the far edge reach 255: a width of 5 gives reds 0, 63, 127,
    // 191, 255. A side of 1 divides by 1 and gives 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y,
                      {static_cast<std::uint8_t>(255 * x / (width > 1 ? width - 1 : 1)),
                       static_cast<std::uint8_t>(255 * y / (height > 1 ? height - 1 : 1)), 96, 255});
    return image;
}

std::string EncodePng(const RgbaImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer the call only works out the size to allocate.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error(png.message);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error(png.message);
    // The second call sets size to the bytes actually written.
    out.resize(size);
    return out;
}

std::string EncodeJpeg(const RgbaImage& image, JpegKind kind, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);  // a fault exits the test program: fine for fixtures we make
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates and grows it; it stays ours to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // Defaults depend on the input colour space, so that comes first; quality, grey and
    // progressive come after, or they would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (kind == JpegKind::Grey) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(image.pixels.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and settles buffer and size, so the copy must wait for it.
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace quorvel::testing
