/*
 * Checks the shared dialog base under the headless toolkit, which each test installs in SetUp and
 * swaps back in TearDown. Showing a form centres it on the toolkit's work area and may clear its
 * size maxima. A minimize command goes to the application while other system commands act on the
 * window. A font name is replaced according to the fonts the toolkit lists as installed.
 */
#include "forms/plgForm.h"
#include "ui/controls/uiForm.h"
#include "ui/plgUI.h"
#include "ui/uiHeadless.h"

#include <gtest/gtest.h>

namespace {

namespace ui = plg::ui;

class Predek : public ::testing::Test {
protected:
  void SetUp() override { previous_ = ui::NastavToolkit(&tk); }
  void TearDown() override { ui::NastavToolkit(previous_); }
  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
};

// A descendant with its own design maxima.
class Dialog : public plg::TfrmPlgPredek {
public:
  // The maxima are set after the base constructor has run, so they stand in for a descendant's
  // design values.
  Dialog(int maxW, int maxH) : TfrmPlgPredek("Dialog") {
    maxWidth = maxW;
    maxHeight = maxH;
  }
};

TEST_F(Predek, ShownCentredOnTheWorkAreaWithDefaultMaximaDropped) {
  tk.workArea = {100, 50, 1000, 800};
  Dialog d(800, 600);
  tk.ShowForm(d);
  // With the 312×213 form on the area at 100,50 of size 1000×800, left is 100 + 688/2 = 444 and
  // top is 50 + 587/2 = 343 in integer division.
  EXPECT_EQ(d.Bounds().left, 100 + (1000 - 312) / 2);
  EXPECT_EQ(d.Bounds().top, 50 + (800 - 213) / 2);
  // 800×600 is cleared to 0×0 on show, while 900×500 below survives, so only that pair is treated
  // as the default to drop.
  EXPECT_EQ(d.maxWidth, 0);
  EXPECT_EQ(d.maxHeight, 0);

  Dialog own(900, 500);
  tk.ShowForm(own);
  EXPECT_EQ(own.maxWidth, 900);
  EXPECT_EQ(own.maxHeight, 500);
}

TEST_F(Predek, MinimizeSendsTheHostToTheTaskBarOtherCommandsStayWithTheWindow) {
  Dialog d(0, 0);
  // The minimize is counted on the toolkit's application and the dialog itself stays Normal; the
  // maximize that follows leaves the count at 1 and maximizes the window.
  d.SysCommand(ui::SC_MINIMIZE_CMD);
  EXPECT_EQ(tk.applicationMinimized, 1);
  EXPECT_EQ(d.GetWindowState(), ui::Form::WindowState::Normal);
  d.SysCommand(ui::SC_MAXIMIZE_CMD);
  EXPECT_EQ(tk.applicationMinimized, 1);
  EXPECT_EQ(d.GetWindowState(), ui::Form::WindowState::Maximized);
}

TEST_F(Predek, SansSerifReplacedByAnInstalledSuccessor) {
  struct Case {
    std::vector<std::string> fonts;
    const char* name;
    const char* result;
  } cases[] = {
      {{"Microsoft Sans Serif", "Tahoma"}, "MS Sans Serif", "Microsoft Sans Serif"},
      {{"Tahoma"}, "MS Sans Serif", "Tahoma"},
      {{}, "MS Sans Serif", "MS Sans Serif"},
      {{"Tahoma"}, "Arial", "Arial"},
  };
  // The first installed name in the list wins, with Microsoft Sans Serif before Tahoma; with none
  // installed the name is kept, and names other than MS Sans Serif pass through.
  for (const Case& c : cases) {
    tk.fonts = c.fonts;
    EXPECT_EQ(plg::plgNahradPismo(c.name), c.result) << c.name;
  }
}

} // namespace
