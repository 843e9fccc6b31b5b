// Progress and state: the progress bar and the status bar with its panels.
#pragma once

#include "ui/controls/uiControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plg::ui {

class ImageList;

class ProgressBar : public Control {
public:
  enum class State { Normal, Paused, Error };
  ProgressBar(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::ProgressBar) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Range changes keep the position inside the range.
  void SetRange(int min, int max);
  void SetMax(int max);
  // Clamped into the range.
  void SetPosition(int p);
  State GetState() const { return state_; }
  void SetState(State s);
  // Fore colour of the bar (0xRRGGBB); 0 is the platform's.
  std::uint32_t color = 0;
  // Smooth (no blocks) and without the percentage text.
  bool smooth = false;

private:
  int min_ = 0, max_ = 100, position_ = 0;
  State state_ = State::Normal;
};

// What an owner-drawn status panel shows: the renderer draws exactly this.
struct PanelPaint {
  int imageIndex = -1;                // picture at the panel's left top corner, -1 none
  bool imageDimmed = false;           // drawn in the image list's selected (dimmed) style
  std::string text;                   // clipped to the panel
  int textLeft = 0;                   // from the panel's left edge
  std::uint32_t textColor = 0x000000; // 0xRRGGBB
};

struct StatusPanel {
  std::string text;
  int width = 50;
  bool ownerDraw = false;
};

class StatusBar : public Control {
public:
  StatusBar(Control* parent, std::string name)
      : Control(parent, std::move(name), Kind::StatusBar) {}
  bool sizeGrip = true;
  // Pictures of owner-drawn panels (PanelPaint::imageIndex).
  ImageList* images = nullptr;
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const StatusPanel& Panel(int i) const { return panels_.at(static_cast<std::size_t>(i)); }
  void AddPanel(StatusPanel p);
  void SetPanelText(int i, std::string text);
  // The picture of an owner-drawn panel; empty PanelPaint when there is no handler.
  PanelPaint DrawPanel(int i) const;
  std::function<PanelPaint(int panel)> OnDrawPanel;

private:
  std::vector<StatusPanel> panels_;
};

} // namespace plg::ui
