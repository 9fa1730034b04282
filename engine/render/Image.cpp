/*
 * Converts between encoded image files and RGBA8 pixels in memory, using stb_image to read and
 * stb_image_write to encode PNG. Loading from a path reads the whole file and hands its bytes to
 * the in-memory decoder, so both routes share the same checks and messages. Saving encodes to a
 * string first and opens the target file only after that has worked, so a failed encode leaves an
 * existing file as it was.
 */
#include "engine/render/Image.h"

#include <fstream>
#include <iterator>

// The decoders live in this file only, with internal linkage, so no other module's copy clashes.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine::Render {

Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return Color::Clear();
    // Four bytes a pixel: in an image 4 wide, column 1 of row 2 starts at byte (2 × 4 + 1) × 4 =
    // 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 4;
    return {Pixels[i] / 255.0f, Pixels[i + 1] / 255.0f, Pixels[i + 2] / 255.0f, Pixels[i + 3] / 255.0f};
}

ImageResult DecodeImage(const std::uint8_t* bytes, std::size_t size, const std::string& name) {
    ImageResult result;
    if (bytes == nullptr || size == 0) {
        result.Error = name + ": empty file";
        return result;
    }
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (size > 0x7fffffff) {
        result.Error = name + ": file too large";
        return result;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file holds; channels receives the file's own
    // count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        result.Error = name + ": cannot decode the image (" + stbi_failure_reason() + ")";
        return result;
    }
    Image image;
    image.Width = w;
    image.Height = h;
    image.Pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    result.Loaded = std::move(image);
    return result;
}

ImageResult LoadImage(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, path.string() + ": cannot open the image"};
    // The extra parentheses stop this from parsing as a function declaration. An empty file gives
    // no bytes, which DecodeImage reports.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return DecodeImage(bytes.data(), bytes.size(), path.string());
}

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
    // The encoder is given no buffer size, so the byte count must match the dimensions or it could
    // read past the end.
    if (image.Empty() || image.Pixels.size() != static_cast<std::size_t>(image.Width) *
                                                    static_cast<std::size_t>(image.Height) * 4) {
        if (error) *error = path.string() + ": nothing to write (empty image)";
        return false;
    }
    // Encoded in memory, then written and closed here: a full disk or a write error shows at the
    // flush or close, which the encoder's own file writing never looks at.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, image.Width, image.Height, 4, image.Pixels.data(),
                               image.Width * 4) == 0) {
        if (error) *error = path.string() + ": cannot encode the PNG";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = path.string() + ": cannot write the PNG";
        return false;
    }
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        if (error)
            *error = path.string() + ": cannot write the PNG (" + std::to_string(png.size()) +
                     " bytes; disk full?)";
        return false;
    }
    return true;
}

} // namespace Engine::Render
