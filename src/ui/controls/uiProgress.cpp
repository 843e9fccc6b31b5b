/*
 * Progress bar setters keep min ≤ max and the position inside the range, reporting each change
 * through Changed. The status bar stores its panels and asks OnDrawPanel what an owner-drawn panel
 * shows.
 */
#include "ui/controls/uiProgress.h"

#include <algorithm>
#include <utility>

namespace plg::ui {

// ---- ProgressBar ----

void ProgressBar::SetRange(int min, int max) {
  min_ = min;
  // A max below min collapses the range: SetRange(10, 5) gives 10..10 and moves the position to
  // 10.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Changed("Range");
}

void ProgressBar::SetMax(int max) {
  SetRange(min_, max);
}

void ProgressBar::SetPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (p != position_) {
    position_ = p;
    Changed("Position");
  }
}

void ProgressBar::SetState(State s) {
  if (state_ != s) {
    state_ = s;
    Changed("State");
  }
}

// ---- StatusBar ----

void StatusBar::AddPanel(StatusPanel p) {
  panels_.push_back(std::move(p));
  Changed("Panels");
}

void StatusBar::SetPanelText(int i, std::string text) {
  panels_.at(static_cast<std::size_t>(i)).text = std::move(text);
  Changed("Panels");
}

PanelPaint StatusBar::DrawPanel(int i) const {
  return OnDrawPanel ? OnDrawPanel(i) : PanelPaint{};
}

} // namespace plg::ui
