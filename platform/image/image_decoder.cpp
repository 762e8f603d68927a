// PNG through libpng's simplified interface, JPEG through libjpeg with its faults made fatal; both
// only after the header's declared size passed the limits.
#include "platform/image/image_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#if QUORVEL_HAVE_PNG
#include <png.h>
#endif
#include <jpeglib.h>

namespace quorvel {

namespace {

// Turns PNG or JPEG bytes into RGBA pixels, choosing the decoder by the leading bytes. Decode
// first has ReadHeader find the declared size with the parsers here, then checks it against the
// limits, and only then hands the same bytes to libpng or libjpeg. Those libraries parse the
// header again, so each decode function compares their size with the checked one before it
// allocates pixels. No state is kept between calls; a failure gives none, with the reason in the
// optional error string.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The caller must have checked that four bytes are there. Each is widened before the shift, since
// a high byte moved up 24 bits would not fit an int. The bytes 00 00 08 00 give 2048.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
int BigEndian16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::optional<ImageHeader> PngHeader(std::span<const std::uint8_t> b, std::string* error) {
    // Signature, then the header chunk first: length 13, "IHDR", width, height.
    if (b.size() < 24 || BigEndian32(&b[8]) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) {
        SetError(error, "a PNG without its header chunk");
        return std::nullopt;
    }
    // The 24 bytes required above are 8 of signature, 4 of length, 4 of chunk name and 4 each for
    // width and height, which puts the sizes at offsets 16 and 20.
    const std::uint32_t w = BigEndian32(&b[16]);
    const std::uint32_t h = BigEndian32(&b[20]);
    // A value above 0x7FFFFFFF would turn negative as an int and then slip under the upper bounds
    // in FitsLimits.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        SetError(error, "a PNG that declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
        return std::nullopt;
    }
    return ImageHeader{ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
}

// Start-of-frame markers: C0 to CF except C4 (tables), C8 (reserved) and CC (arithmetic conditioning).
bool IsFrameMarker(std::uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks from segment to segment by their lengths until it meets a frame header. Every break leads
// to the one error at the end.
std::optional<ImageHeader> JpegHeader(std::span<const std::uint8_t> b, std::string* error) {
    std::size_t at = 2;  // after the start-of-image marker
    while (true) {
        // A marker is 0xFF (any number of fill bytes) and a code.
        if (at >= b.size() || b[at] != 0xFF) break;
        while (at < b.size() && b[at] == 0xFF)
            ++at;
        if (at >= b.size()) break;
        const std::uint8_t marker = b[at++];
        // These have no length field; reading one would take the next marker's bytes for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a segment
        if (marker == 0xD9 || marker == 0xDA) break;                         // image end or scan data
        if (at + 2 > b.size()) break;
        const int length = BigEndian16(&b[at]);
        // The length counts its own two bytes, so anything below 2 is malformed, and the walk
        // moves on with each segment. With the length at offset 4 and a value of 16, the next
        // marker is expected at 20.
        if (length < 2 || at + static_cast<std::size_t>(length) > b.size()) break;
        if (IsFrameMarker(marker)) {
            // Seven bytes cover the length (2), the sample precision (1), the height (2) and the
            // width (2). Height comes before width, unlike in PNG.
            if (length < 7) break;
            const int h = BigEndian16(&b[at + 3]);
            const int w = BigEndian16(&b[at + 5]);
            if (w == 0 || h == 0) {
                SetError(error,
                         "a JPEG that declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
                return std::nullopt;
            }
            return ImageHeader{ImageFormat::Jpeg, w, h};
        }
        at += static_cast<std::size_t>(length);
    }
    SetError(error, "a JPEG without a frame header");
    return std::nullopt;
}

bool FitsLimits(int w, int h, const ImageLimits& limits, std::string* error) {
    // The product is taken in 64 bits because two JPEG sides of 65535 overflow an int. Under the
    // default limits 2048 x 2048 just passes, while 2049 x 1 fails on its side.
    if (w <= limits.maxSide && h <= limits.maxSide && std::int64_t{w} * h <= limits.maxPixels) return true;
    SetError(error, "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                        std::to_string(limits.maxSide) + " each way and " + std::to_string(limits.maxPixels) +
                        " in all are decoded");
    return false;
}

std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes, const ImageHeader& header,
                                   std::string* error) {
#if QUORVEL_HAVE_PNG
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        SetError(error, std::string("a broken PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    // The buffer below is sized from the checked header, so libpng must agree with that size
    // before it writes into it.
    if (png.width != static_cast<png_uint_32>(header.width) ||
        png.height != static_cast<png_uint_32>(header.height)) {
        SetError(error, "a PNG whose size changed while it was read");
        png_image_free(&png);
        return std::nullopt;
    }
    // libpng converts grey, palette and 16-bit images to this layout. The row stride of 0 passed
    // below means tightly packed rows, width times 4 bytes.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image(header.width, header.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        SetError(error, std::string("a broken PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
#else
    (void)bytes;
    (void)header;
    SetError(error, "this build has no PNG support");
    return std::nullopt;
#endif
}

// libjpeg reports faults by calling error_exit, which must not return: it jumps back to the frame that
// set the jump point. Warnings (corrupt data that libjpeg would fill in) are made fatal the same way.
constexpr int kMaxJpegScans = 100;  // a progressive image has a dozen; thousands only cost time
// 128 MiB for libjpeg's own working buffers; the pixels in RgbaImage are not counted in it.
constexpr long kMaxJpegMemory = 128L << 20;

// manager must stay the first member: the callbacks get a pointer to it from libjpeg and cast that
// to the whole JpegFault.
struct JpegFault {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* fault = reinterpret_cast<JpegFault*>(info->err);
    (*info->err->format_message)(info, fault->message);
    std::longjmp(fault->jump, 1);
}

// libjpeg passes -1 for a warning about corrupt data and 0 or more for trace messages, which are
// ignored here.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) JpegFail(info);
}

// Each scan can cost a pass over the whole image, so a small file with very many scans could run
// for long. Scan 100 still goes through; scan 101 jumps out.
void JpegProgress(j_common_ptr info) {
    if (!info->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number <= kMaxJpegScans) return;
    auto* fault = reinterpret_cast<JpegFault*>(info->err);
    std::snprintf(fault->message, sizeof fault->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(fault->jump, 1);
}

// Only C objects live in this frame, since the jump back skips destructors of everything in between;
// the pixels go to an object of the caller's. False with the reason in message.
bool DecodeJpegInto(const std::uint8_t* data, std::size_t size, const ImageHeader& header, RgbaImage* out,
                    char* message) {
    jpeg_decompress_struct info;
    JpegFault fault;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = &JpegProgress;
    // jpeg_std_error fills in the default handlers, so the two replacements must come after it.
    info.err = jpeg_std_error(&fault.manager);
    fault.manager.error_exit = &JpegFail;
    fault.manager.emit_message = &JpegMessage;
    fault.message[0] = '\0';
    // Returns 0 when first called and 1 after a jump. It must be set before the first libjpeg
    // call, since any of them may fail and jump here.
    if (setjmp(fault.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", fault.message);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegMemory;
    // Set after jpeg_create_decompress, which clears the structure apart from its error manager.
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width != static_cast<JDIMENSION>(header.width) ||
        info.image_height != static_cast<JDIMENSION>(header.height)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "a JPEG whose size changed while it was read");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // jpeg_read_header sets the default colour space, so the choice has to come after it and
    // before jpeg_start_decompress.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The rows below are written at 4 bytes a pixel and the image's own width; any other output
    // shape would not match the buffer.
    if (info.output_components != 4 || info.output_width != info.image_width ||
        info.output_height != info.image_height) {
        std::snprintf(message, JMSG_LENGTH_MAX, "a JPEG that does not decode to RGBA at its own size");
        jpeg_destroy_decompress(&info);
        return false;
    }
    *out = RgbaImage(header.width, header.height);
    const std::size_t stride = static_cast<std::size_t>(header.width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels.data() + static_cast<std::size_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // This reads on to the end-of-image marker, so a file cut off after its last row still raises
    // a warning and fails.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<ImageHeader> ImageDecoder::ReadHeader(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return PngHeader(bytes, error);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return JpegHeader(bytes, error);
    SetError(error, bytes.empty() ? "no image data" : "neither a PNG nor a JPEG image");
    return std::nullopt;
}

std::optional<RgbaImage> ImageDecoder::Decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                              std::string* error) {
    std::optional<ImageHeader> header = ReadHeader(bytes, error);
    if (!header || !FitsLimits(header->width, header->height, limits, error)) return std::nullopt;
    if (header->format == ImageFormat::Png) return DecodePng(bytes, *header, error);
    // Owned by this frame, which the jump does not cross, so its memory is released normally even
    // when decoding fails halfway.
    RgbaImage image;
    char message[JMSG_LENGTH_MAX] = {};
    if (!DecodeJpegInto(bytes.data(), bytes.size(), *header, &image, message)) {
        SetError(error, std::string("a broken JPEG: ") + message);
        return std::nullopt;
    }
    return image;
}

}  // namespace quorvel
