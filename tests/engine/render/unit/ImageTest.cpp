/*
 * Checks that images survive being written as PNG and read back, and that bad input yields an
 * error string instead of an image. Pixels are tightly packed RGBA bytes, top-level size fields
 * say how many there must be, and every message starts with the path or name given by the caller.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Image.h"

namespace Engine::Render {
namespace {

TEST(ImageTest, PngRoundTripKeepsEveryPixel) {
    Image image;
    image.Width = 3;
    image.Height = 2;
    image.Pixels = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                    10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
    const auto path = std::filesystem::temp_directory_path() / "quorvel_image_test.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, image, &error)) << error;
    ImageResult loaded = LoadImage(path);
    // The file is removed before the assertion below, which would otherwise leave it behind in the
    // temporary folder when loading fails.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.Loaded) << loaded.Error;
    EXPECT_EQ(loaded.Loaded->Width, 3);
    EXPECT_EQ(loaded.Loaded->Height, 2);
    EXPECT_EQ(loaded.Loaded->Pixels, image.Pixels);
    // Pixel (1, 0) is bytes 4 to 7, that is 0, 255, 0, 128, and each byte is divided by 255.
    EXPECT_EQ(loaded.Loaded->At(1, 0), (Color{0, 1, 0, 128 / 255.0f}));
    EXPECT_EQ(loaded.Loaded->At(3, 0), Color::Clear()); // out of range
}

TEST(ImageTest, BadFilesAreErrorsNamingTheFile) {
    EXPECT_EQ(LoadImage("/nonexistent/coin.png").Error, "/nonexistent/coin.png: cannot open the image");
    const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    const ImageResult bad = DecodeImage(junk, sizeof(junk), "junk.png");
    EXPECT_FALSE(bad.Loaded);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the decoder's own reason in the brackets is left open.
    EXPECT_EQ(bad.Error.rfind("junk.png: cannot decode the image (", 0), 0u) << bad.Error;
    EXPECT_EQ(DecodeImage(nullptr, 0, "empty.png").Error, "empty.png: empty file");
    // A truncated PNG: the signature and nothing after it.
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_FALSE(DecodeImage(signature, sizeof(signature), "cut.png").Loaded);
}

TEST(ImageTest, WritingNothingOrNowhereFails) {
    std::string error;
    EXPECT_FALSE(WritePng("/tmp/quorvel_empty.png", Image{}, &error));
    EXPECT_EQ(error, "/tmp/quorvel_empty.png: nothing to write (empty image)");
    Image bad;
    bad.Width = 2;
    bad.Height = 2;
    bad.Pixels.resize(3); // shorter than 2 × 2 × 4
    EXPECT_FALSE(WritePng("/tmp/quorvel_bad.png", bad, &error));
    Image one;
    one.Width = one.Height = 1;
    one.Pixels = {1, 2, 3, 4};
    EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", one, &error));
    EXPECT_EQ(error, "/nonexistent/dir/x.png: cannot write the PNG");
}

} // namespace
} // namespace Engine::Render
