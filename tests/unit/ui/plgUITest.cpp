/*
 * Tests UI helpers: dialog captions built from the application title and dialog kind, the buttons
 * made from flags and the answer returned, substitution for a legacy font, progress positioning
 * that steps past the target so the bar draws at once, and centring a form in the work area.
 */
#include "ui/plgUI.h"

#include "HeadlessUi.h"
#include "ui/controls/uiControl.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace ui = plg::ui;

TEST_F(Ui, DialogCaptionsFollowTheApplicationTitleAndKind) {
  struct Case {
    const char* title;
    int kind;
    const char* caption;
  } cases[] = {
      {"", plg::kdUpozorneni, "Upozornění"},         {"", plg::kdChyba, "Chyba"},
      {"", plg::kdInformace, "Informace"},           {"", plg::kdPotvrzeni, "Potvrzení"},
      {" Zalmor  ", plg::kdChyba, "Zalmor - Chyba"}, {"   ", plg::kdInformace, "Informace"},
  };
  for (const Case& c : cases) {
    // The title is trimmed and, if anything is left, joined to the kind with " - "; a title of
    // only spaces gives the bare kind.
    tk.applicationTitle = c.title;
    plg::ZobrazDotaz("text", c.kind, plg::tdOK);
    EXPECT_EQ(tk.dialogs.back().caption, c.caption) << c.title << c.kind;
  }
  tk.dialogAnswers = {ui::mrNo};
  EXPECT_EQ(plg::ZobrazDotaz("?", plg::kdPotvrzeni, plg::tdAno | plg::tdNe | plg::tdStorno),
            ui::mrNo);
  const auto& buttons = tk.dialogs.back().buttons;
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].caption, "&Ano");
  EXPECT_EQ(buttons[0].modalResult, ui::mrYes);
  EXPECT_EQ(buttons[1].caption, "&Ne");
  EXPECT_EQ(buttons[2].caption, "&Storno");
  EXPECT_EQ(buttons[2].modalResult, ui::mrCancel);
  // Without a scripted answer the first button is chosen.
  EXPECT_EQ(plg::ZobrazDotaz("?", plg::kdPotvrzeni, plg::tdAno | plg::tdNe), ui::mrYes);
}

// Records every position and maximum the bar takes.
struct BarLog : ui::FormObserver {
  std::vector<std::string> steps;
  void ControlChanged(ui::Control& c, const char* property) override {
    // The cast holds only because the bar is the only control on the observed form.
    const auto& bar = static_cast<ui::ProgressBar&>(c);
    steps.push_back(std::string(property) + " " + std::to_string(bar.Position()) + "/" +
                    std::to_string(bar.Max()));
  }
};

TEST(FontReplacement, MsSansSerifTakesTheFirstInstalledSubstitute) {
  struct Case {
    const char* name;
    std::vector<std::string> installed;
    const char* font;
  } cases[] = {
      {"MS Sans Serif", {"Tahoma", "Microsoft Sans Serif"}, "Microsoft Sans Serif"},
      {"MS Sans Serif", {"Tahoma"}, "Tahoma"},
      {"MS Sans Serif", {}, "MS Sans Serif"},
      {"Arial", {"Tahoma", "Microsoft Sans Serif"}, "Arial"},
  };
  for (const Case& c : cases) {
    const auto installed = [&](const std::string& f) {
      return std::find(c.installed.begin(), c.installed.end(), f) != c.installed.end();
    };
    // Microsoft Sans Serif is preferred over Tahoma whatever the installed order; with neither
    // installed, or for another face, the name comes back unchanged.
    EXPECT_EQ(plg::plgNahradPismo(c.name, installed), c.font) << c.installed.size();
  }
}

TEST_F(Ui, ProgressStepIsDrawnAtOnce) {
  ui::Form form("f");
  ui::ProgressBar bar(&form, "bar");
  bar.SetRange(0, 100);
  BarLog log;
  form.SetObserver(&log);

  // Reaching 40 goes to 41 first and then back, so the bar redraws at the target at once.
  plg::plgNastavPozici(bar, 40);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"Position 41/100", "Position 40/100"}));
  log.steps.clear();
  // Past the maximum, the range is widened to 101 so that 101 and then 100 can be set, and is
  // narrowed back to 100/100 afterwards.
  plg::plgNastavPozici(bar, 150);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"Range 40/101", "Position 101/101",
                                                 "Position 100/101", "Range 100/100"}));
  log.steps.clear();
  plg::plgNastavPozici(bar, 100);
  // Setting the current 100 again reports nothing; -3 is clamped to the minimum 0 in one step.
  plg::plgNastavPozici(bar, -3);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"Position 0/100"}));
}

TEST_F(Ui, CentringUsesTheWorkArea) {
  ui::Form form("f");
  form.SetBounds({0, 0, 500, 300});
  tk.workArea = {100, 50, 1100, 700};
  // Left is 100 + (1100 - 500) / 2 = 400 and top is 50 + (700 - 300) / 2 = 250; the width is
  // unchanged.
  plg::plgVycentruj(form);
  EXPECT_EQ(form.Bounds().left, 400);
  EXPECT_EQ(form.Bounds().top, 250);
  EXPECT_EQ(form.Bounds().width, 500);
}

} // namespace
