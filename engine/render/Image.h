#pragma once
// RGBA8 images: PNG (and the other formats the image decoder reads) in, PNG out. CPU only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace Engine::Render {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // RGBA8, rows top first, Width × Height × 4 bytes

    bool Empty() const { return Width <= 0 || Height <= 0; }
    // The pixel at column x, row y counted from the top; out of range gives Clear().
    Color At(int x, int y) const;
};

struct [[nodiscard]] ImageResult {
    std::optional<Image> Loaded; // empty on error
    std::string Error;           // "<file>: <reason>"
};

// Any image the decoder reads, converted to RGBA8.
ImageResult LoadImage(const std::filesystem::path& path);
ImageResult DecodeImage(const std::uint8_t* bytes, std::size_t size, const std::string& name);
// False (and `error` filled when given) if the image is empty or the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);

} // namespace Engine::Render
