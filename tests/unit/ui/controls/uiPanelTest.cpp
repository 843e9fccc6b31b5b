/*
 * Checks how an Image takes its size from its data. A bitmap header sizes an auto-sized image, and
 * a negative height counts as its absolute value. Turning autoSize off, a zero width, a truncated
 * header or data that does not start with "BM" leaves the 8x9 bounds as set. In every case the
 * data is kept exactly as given.
 */
#include "ui/controls/uiPanel.h"

#include "ui/controls/uiForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace ui = plg::ui;

// The start of a bitmap file: "BM", the rest of the file header, the info header's size,
// width and height.
std::string Bitmapa(std::int32_t w, std::int32_t h) {
  // Two signature bytes and 12 zeros put the info header size at offset 14, the width at 18 and
  // the height at 22, each little-endian; the 28 trailing zeros make 54 bytes, so the 20-byte cut
  // ends inside the width.
  std::string d = "BM" + std::string(12, '\0');
  for (std::int32_t v : {std::int32_t{40}, w, h}) {
    for (int i = 0; i < 4; ++i) {
      d += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
  }
  return d + std::string(28, '\0');
}

TEST(UiImage, ABitmapSizesAnAutoSizedImageOtherDataKeepsItsBounds) {
  struct Case {
    std::string data;
    bool autoSize;
    int width, height;
  };
  const Case cases[] = {
      {Bitmapa(164, 60), true, 164, 60},
      {Bitmapa(20, -30), true, 20, 30}, // rows from the top
      {Bitmapa(164, 60), false, 8, 9},
      {Bitmapa(0, 60), true, 8, 9},
      {Bitmapa(164, 60).substr(0, 20), true, 8, 9},
      {"GIF89a" + Bitmapa(164, 60), true, 8, 9},
  };
  for (const Case& c : cases) {
    ui::Form form("F");
    ui::Image image(&form, "Image");
    image.autoSize = c.autoSize;
    image.SetBounds({3, 4, 8, 9});
    image.SetData(c.data);
    EXPECT_EQ(image.Data(), c.data);
    const ui::Rect r = image.Bounds();
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.width, c.width) << c.data.size();
    EXPECT_EQ(r.height, c.height) << c.data.size();
  }
}

} // namespace
