// The installation's windows as real Win32 windows: the alteration window's tree and menu,
// the installation window's logo and the automatic import window's icon.
#include "OknaTest.h"

namespace {

using namespace okna;

// system key), a click on a leaf's box unticks it in the model and its statement is left out
// of the run.
TEST_F(OknaTest, AlterationTreeCheckBoxesReachTheRun) {
  plgtest::RecordingZalmor host;
  std::vector<std::string> prikazy = {"ALTER A", "CREATE INDEX B", "CREATE PROCEDURE C"};
  plg::TsqAlterForm okno(plg::Zalmor(&host), prikazy, false);
  okno.NaplnStromy(
      {{"TabA", {{"SloupecA", {{"Nový sloupec", "ALTER A"}, {"Nový index", "CREATE INDEX B"}}}}}},
      {{"ep_C", {{"Nová procedura", "CREATE PROCEDURE C"}}}});
  const plg::ui::TreeNode* index = okno.TreeView1.AllNodes()[4];
  ASSERT_EQ(index->text, "Nový index");
  std::vector<std::string> predtim, potom;
  int krok = 0;
  Hrac uzivatel([&] {
    HWND h = OknoSTitulkem(plg::plgHlaska(39));
    if (h == nullptr) {
      return true;
    }
    HWND strom = Potomek(h, "SysTreeView32");
    switch (krok) {
    case 0:
      predtim = Strom(strom);
      KlavesaAlt(strom, 'C');
      krok = 1;
      return true;
    case 1:
      if (!okno.TreeView1.CheckBoxes()) {
        return true;
      }
      EXPECT_TRUE(KlikniZaskrtavatko(strom, "Nový index"));
      krok = 2;
      return true;
    default:
      if (index->checked) {
        return true;
      }
      potom = Strom(strom);
      Stiskni(Tlacitko(h, plg::plgHlaska(43)));
      return false;
    }
  });
  EXPECT_EQ(okno.ShowModal(), plg::ui::mrOk);
  ASSERT_FALSE(uzivatel.Vyprselo());
  ASSERT_GE(predtim.size(), 2U);
  EXPECT_EQ(predtim[0].front(), '*'); // the plugin's root in bold
  EXPECT_THAT(predtim, testing::Contains("  TabA"));
  EXPECT_THAT(potom, testing::Contains("      [ ] Nový index"));
  EXPECT_THAT(potom, testing::Contains("      [x] Nový sloupec"));
  EXPECT_THAT(host.sql, ElementsAre("ALTER A", "CREATE PROCEDURE C"));
}

// "Odznač vše" from the tree's popup menu (a right click) unticks every statement's leaf: the
// run then executes nothing.
TEST_F(OknaTest, AlterationPopupMenuUnticksEveryStatement) {
  plgtest::RecordingZalmor host;
  std::vector<std::string> prikazy = {"ALTER A", "CREATE PROCEDURE C"};
  plg::TsqAlterForm okno(plg::Zalmor(&host), prikazy, false);
  okno.NaplnStromy({{"TabA", {{"SloupecA", {{"Nový sloupec", "ALTER A"}}}}}},
                   {{"ep_C", {{"Nová procedura", "CREATE PROCEDURE C"}}}});
  int krok = 0;
  Hrac uzivatel([&] {
    HWND h = OknoSTitulkem(plg::plgHlaska(39));
    if (h == nullptr) {
      return true;
    }
    HWND strom = Potomek(h, "SysTreeView32");
    if (krok == 0) {
      KlavesaAlt(strom, 'C');
      krok = 1;
    } else if (krok == 1 && okno.TreeView1.CheckBoxes()) {
      PostMessageW(strom, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 8));
      PostMessageW(strom, WM_RBUTTONUP, 0, MAKELPARAM(60, 8));
      krok = 2;
    } else if (krok == 2) {
      // The menu is open: its last item ("Odznač vše") chosen with the keyboard.
      for (HWND m : OknaVlakna()) {
        if (TridaOkna(m) == "#32768") {
          Klavesa(m, VK_UP);
          Klavesa(m, VK_RETURN);
          krok = 3;
        }
      }
    } else if (krok == 3) {
      for (const plg::ui::TreeNode* n : okno.TreeView1.AllNodes()) {
        if (n->hasData && n->checked) {
          return true;
        }
      }
      Stiskni(Tlacitko(h, plg::plgHlaska(43)));
      return false;
    }
    return true;
  });
  EXPECT_EQ(okno.ShowModal(), plg::ui::mrOk);
  ASSERT_FALSE(uzivatel.Vyprselo());
  EXPECT_TRUE(host.sql.empty());
  EXPECT_TRUE(prikazy.empty());
}

// The size of the bitmap a picture control shows; 0 × 0 when it shows none.
SIZE VelikostObrazku(HWND obrazek) {
  auto bmp = reinterpret_cast<HBITMAP>(SendMessageW(obrazek, STM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP b{};
  if (bmp == nullptr || GetObjectW(bmp, sizeof b, &b) == 0) {
    return {0, 0};
  }
  return {b.bmWidth, b.bmHeight};
}

// The installation window draws its own logo under the title, its background the panel's; the
// automatic import window draws the plugin icon of the 32-pixel list.
TEST_F(OknaTest, LogoAndIconArePicturesOfTheirSize) {
  plg::ui::Toolkit& toolkit = plg::ui::AktualniToolkit();
  plg::TfrmInstalace instalace(false);
  toolkit.ShowForm(instalace);
  // The installation window has neither caption bar nor frame: its client area is the window.
  HWND okno = plg::ui::OknoFormulare(instalace);
  EXPECT_EQ(GetWindowLongPtrW(okno, GWL_STYLE) & WS_CAPTION, 0);
  RECT vnejsi{}, klient{};
  GetWindowRect(okno, &vnejsi);
  GetClientRect(okno, &klient);
  EXPECT_EQ(vnejsi.right - vnejsi.left, klient.right);
  EXPECT_EQ(vnejsi.bottom - vnejsi.top, klient.bottom);
  const auto obrazky = Potomci(okno, "Static");
  HWND logo = nullptr;
  for (HWND h : obrazky) {
    if (VelikostObrazku(h).cx == instalace.ImageLogo.Bounds().width) {
      logo = h;
    }
  }
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(VelikostObrazku(logo).cy, instalace.ImageLogo.Bounds().height);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ puvodni = SelectObject(
      dc, reinterpret_cast<HBITMAP>(SendMessageW(logo, STM_GETIMAGE, IMAGE_BITMAP, 0)));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  SelectObject(dc, puvodni);
  DeleteDC(dc);
  toolkit.HideForm(instalace);

  plgtest::RecordingZalmor host;
  plg::TfrmPlgAutoImport import(plg::Zalmor(&host), 0);
  toolkit.ShowForm(import);
  bool ikona = false;
  for (HWND h : Potomci(plg::ui::OknoFormulare(import), "Static")) {
    const SIZE s = VelikostObrazku(h);
    ikona = ikona || (s.cx == 32 && s.cy == 32);
  }
  EXPECT_TRUE(ikona);
  toolkit.HideForm(import);
}

} // namespace
