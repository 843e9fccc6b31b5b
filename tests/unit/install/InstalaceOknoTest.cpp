// The installation window's own logo and the layout around it.
#include "install/plgInstalace.h"
#include "install/plgInstalaceLogo.h"
#include "ui/controls/uiForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace plg;
namespace ui = plg::ui;

std::uint32_t U32(const std::string& d, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])) << (8 * i);
  }
  return v;
}

int Dole(const ui::Control& c) {
  return c.Bounds().top + c.Bounds().height;
}

TEST(InstalaceLogo, AWholeUncompressedBitmapOfItsOwn) {
  const std::string& logo = plgLogoInstalace();
  ASSERT_GT(logo.size(), 54u);
  EXPECT_EQ(logo.substr(0, 2), "BM");
  EXPECT_EQ(U32(logo, 2), logo.size());   // the file's size
  EXPECT_EQ(U32(logo, 10), 54u);          // pixels after the two headers
  EXPECT_EQ(U32(logo, 28) & 0xFFFF, 24u); // bits per pixel
  EXPECT_EQ(U32(logo, 30), 0u);           // no compression
  const std::uint32_t w = U32(logo, 18);
  const std::uint32_t h = U32(logo, 22);
  EXPECT_EQ(logo.size(), 54u + (w * 3 + 3) / 4 * 4 * h);
  // Not a blank sheet: some pixels are not white.
  EXPECT_NE(logo.find_first_not_of('\xFF', 54), std::string::npos);
}

TEST(InstalaceLogo, UnderTheTitleCentredWithEqualMarginsAndTheWindowFixedAroundIt) {
  TfrmInstalace okno(false);
  EXPECT_EQ(okno.ImageLogo.Data(), plgLogoInstalace());
  const ui::Rect logo = okno.ImageLogo.Bounds();
  EXPECT_EQ(logo.width, static_cast<int>(U32(plgLogoInstalace(), 18)));
  EXPECT_EQ(logo.height, static_cast<int>(U32(plgLogoInstalace(), 22)));
  const ui::Rect pruh = okno.PanelProcPruh.Bounds();
  EXPECT_LE(std::abs((logo.left - pruh.left) - (pruh.left + pruh.width - logo.left - logo.width)),
            1);
  const int nad = logo.top - Dole(okno.LabelPrihlaseni);
  const int pod = okno.LabelCoTestuji.Bounds().top - Dole(okno.ImageLogo);
  EXPECT_GT(nad, 0);
  EXPECT_EQ(nad, pod);
  // Below the logo in the design's order, nothing overlapping, all inside the client area.
  EXPECT_LE(Dole(okno.LabelCoTestuji), pruh.top);
  EXPECT_LT(pruh.top + pruh.height, okno.bOK.Bounds().top);
  EXPECT_LE(Dole(okno.bOK), okno.PanelPodklad.Bounds().height);
  EXPECT_EQ(okno.bOK.Bounds().top, okno.bStorno.Bounds().top);
  const ui::Rect r = okno.Bounds();
  EXPECT_EQ(okno.minWidth, r.width);
  EXPECT_EQ(okno.maxWidth, r.width);
  EXPECT_EQ(okno.minHeight, r.height);
  EXPECT_EQ(okno.maxHeight, r.height);
  // No caption bar and no frame: the white panel is the whole window, the gauge and the two
  // buttons stand in its middle.
  EXPECT_EQ(okno.borderStyle, ui::Form::BorderStyle::None);
  EXPECT_EQ(okno.PanelPodklad.Bounds().width, r.width);
  EXPECT_EQ(okno.PanelPodklad.Bounds().height, r.height);
  EXPECT_EQ(pruh.left, r.width - pruh.left - pruh.width);
  EXPECT_LE(std::abs(okno.bOK.Bounds().left -
                     (r.width - okno.bStorno.Bounds().left - okno.bStorno.Bounds().width)),
            1);
}

} // namespace
