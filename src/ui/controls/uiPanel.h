// Containers and pictures: the panel, the image, the label and the image list whose pictures
// the other controls index.
#pragma once

#include "ui/controls/uiControl.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

// Indexes into a list of pictures of one size; the pictures themselves are the renderer's.
class ImageList : public Control {
public:
  ImageList(Control* parent, std::string name, int size, std::vector<std::string> images);
  int Size() const { return size_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Name of the picture at the index ("ok", "warning", ...), empty when out of range.
  std::string ImageName(int index) const;

private:
  int size_;
  std::vector<std::string> images_;
};

class Label : public Control {
public:
  Label(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Label) {}
  bool centered = false;
  bool wordWrap = false;
  // The control the label's accelerator focuses.
  Control* focusControl = nullptr;
};

// A container that groups controls; hiding it hides them. `bold` sets the font of its own
// caption.
class Panel : public Control {
public:
  Panel(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Panel) {}
  bool parentBackground = true;
  bool lowered = false;
  std::uint32_t color = 0xFFFFFF; // 0xRRGGBB
};

// A picture: encoded image data (empty = nothing shown). With autoSize, the data of a Windows
// bitmap file gives the control its size.
class Image : public Control {
public:
  Image(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Image) {}
  bool autoSize = true;
  bool transparent = true;
  // The picture of an image list shown when there is no data (drawn in the list's size).
  const ImageList* images = nullptr;
  int imageIndex = -1;
  // A picture of the renderer's own set ("info", "plugin") shown when there is neither.
  std::string pictureName;
  const std::string& Data() const { return data_; }
  void SetData(std::string data);

private:
  std::string data_;
};

} // namespace plg::ui
