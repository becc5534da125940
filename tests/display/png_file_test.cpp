#include "display/png_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace odestep {
namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<Rgb> pixels;
};

// Another program's reading of the bytes: a decoder that shares nothing with the encoder.
Decoded Decode(const std::string& png) {
  Decoded decoded;
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgb(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                            static_cast<int>(png.size()), &decoded.width, &decoded.height,
                            &decoded.channels, 3),
      &stbi_image_free);
  if (!rgb) return decoded;
  for (int i = 0; i < decoded.width * decoded.height; ++i) {
    const stbi_uc* p = rgb.get() + 3 * i;
    decoded.pixels.push_back(RgbOf(p[0], p[1], p[2]));
  }
  return decoded;
}

TEST(PngFile, EveryPixelReadsBackAsOpaqueRgb) {
  // Wider than tall, odd sizes, and channels that differ, so that a swapped order or a lost
  // row shows.
  Bitmap bitmap{7, 3, {}};
  for (int32_t i = 0; i < 21; ++i) {
    bitmap.pixels.push_back(RgbOf(static_cast<uint32_t>(12 * i), static_cast<uint32_t>(255 - i),
                                  static_cast<uint32_t>((i * 37) % 256)));
  }
  const std::string png = PngBytes(bitmap);
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png[25], 2) << "colour type: RGB without alpha";
  const Decoded decoded = Decode(png);
  EXPECT_EQ(decoded.width, 7);
  EXPECT_EQ(decoded.height, 3);
  EXPECT_EQ(decoded.channels, 3);
  EXPECT_EQ(decoded.pixels, bitmap.pixels);
}

TEST(PngFile, ABitmapWithoutPixelsHasNoFile) {
  EXPECT_EQ(PngBytes(Bitmap{}), "");
  EXPECT_EQ(PngBytes(Bitmap{0, 5, {}}), "");
}

}  // namespace
}  // namespace odestep
