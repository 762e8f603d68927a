// PNG reading and writing through libpng's simplified interface, which reports errors without longjmp.
#include "engine/backend/png_image.h"

#include <cstring>
#include <system_error>

#if QUORVEL_HAVE_PNG
#include <png.h>
#endif

namespace quorvel {

namespace {

// Turns PNG files into 8-bit RGBA pixels and back, in two builds of the same Png functions: one
// calls libpng, the other fails with a message. A read goes from header to size check to pixel
// decode. A write goes into a side file that is renamed over the target at the end. Failures come
// back as an empty result or false, with the reason handed over through SetError, which does
// nothing when the caller passed a null pointer.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// The buffer is checked as well as the point, because size and pixels are public fields that can
// change apart. In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
std::array<std::uint8_t, 4> RgbaImage::At(int x, int y) const {
    if (!Contains(x, y) || pixels.size() < static_cast<std::size_t>(width) * height * 4) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

// A point outside the picture, or a buffer too short for its size, leaves the pixels as they are.
void RgbaImage::Set(int x, int y, std::array<std::uint8_t, 4> rgba) {
    if (!Contains(x, y) || pixels.size() < static_cast<std::size_t>(width) * height * 4) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    std::memcpy(&pixels[i], rgba.data(), 4);
}

#if QUORVEL_HAVE_PNG

bool Png::available() {
    return true;
}

std::optional<RgbaImage> Png::Read(const std::filesystem::path& file, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng compares this field with its own version, so it has to be set after the clearing and
    // before the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        SetError(error, "cannot read '" + file.string() + "': " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    // Checked while only the header has been read: 16384 x 16384 pixels at 4 bytes each already
    // take 1 GiB.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(kMaxSide) ||
        png.height > static_cast<png_uint_32>(kMaxSide)) {
        std::string text = "'";
        text += file.string();
        text += "' is " + std::to_string(png.width) + " x " + std::to_string(png.height);
        text += " pixels; at most " + std::to_string(kMaxSide) + " each way is read";
        SetError(error, std::move(text));
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    // A row stride of 0 means rows packed without gaps, top row first, which is how RgbaImage
    // keeps them.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        SetError(error, "cannot decode '" + file.string() + "': " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool Png::Write(const std::filesystem::path& file, const RgbaImage& image, std::string* error, bool opaque) {
    // The buffer must match the size exactly, since libpng gets only a pointer and works out the
    // length from width and height.
    if (image.empty() || image.width > kMaxSide || image.height > kMaxSide ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        SetError(error, "no picture to write to '" + file.string() + "' (" + std::to_string(image.width) +
                            " x " + std::to_string(image.height) + ")");
        return false;
    }
    std::error_code ec;
    // The result is not looked at here: without the folder, the write below fails and gives the
    // reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".part";
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgb;
    if (opaque) {
        rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        for (std::size_t i = 0, j = 0; i < image.pixels.size(); i += 4, j += 3) {
            rgb[j] = image.pixels[i];
            rgb[j + 1] = image.pixels[i + 1];
            rgb[j + 2] = image.pixels[i + 2];
        }
    }
    if (!png_image_write_to_file(&png, temporary.c_str(), 0, opaque ? rgb.data() : image.pixels.data(), 0,
                                 nullptr)) {
        SetError(error, "cannot write '" + file.string() + "': " + png.message);
        png_image_free(&png);
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        SetError(error, "cannot write '" + file.string() + "': " + ec.message());
        // This call overwrites ec, so the message above has to be built first.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

#else

bool Png::available() {
    return false;
}

std::optional<RgbaImage> Png::Read(const std::filesystem::path& file, std::string* error) {
    SetError(error, "cannot read '" + file.string() + "': this build has no PNG support");
    return std::nullopt;
}

bool Png::Write(const std::filesystem::path& file, const RgbaImage&, std::string* error, bool) {
    SetError(error, "cannot write '" + file.string() + "': this build has no PNG support");
    return false;
}

#endif

}  // namespace quorvel
