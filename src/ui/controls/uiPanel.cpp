#include "ui/controls/uiPanel.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

namespace plg::ui {

// ---- ImageList ----

ImageList::ImageList(Control* parent, std::string name, int size, std::vector<std::string> images)
    : Control(parent, std::move(name), Kind::ImageList), size_(size), images_(std::move(images)) {}

std::string ImageList::ImageName(int index) const {
  if (index < 0 || index >= Count()) {
    return std::string();
  }
  return images_[static_cast<std::size_t>(index)];
}

// ---- Image ----

namespace {

// Width and height of a Windows bitmap file (its info header after the 14-byte file header);
// nothing when the data is not one.
std::optional<std::pair<int, int>> VelikostBitmapy(const std::string& data) {
  constexpr std::size_t kHlavicky = 14 + 12;
  if (data.size() < kHlavicky || data[0] != 'B' || data[1] != 'M') {
    return std::nullopt;
  }
  auto i32 = [&data](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
  };
  const std::int32_t w = i32(18);
  const std::int32_t h = i32(22);
  if (w <= 0 || h == 0 || h == std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  return std::pair<int, int>{w, h < 0 ? -h : h}; // a negative height: rows from the top
}

} // namespace

void Image::SetData(std::string data) {
  data_ = std::move(data);
  if (const auto velikost = VelikostBitmapy(data_); velikost && autoSize) {
    Rect r = Bounds();
    r.width = velikost->first;
    r.height = velikost->second;
    SetBounds(r);
  }
  Changed("Picture");
}

} // namespace plg::ui
