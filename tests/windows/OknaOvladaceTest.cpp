// Controls as real Win32 windows: edits, check boxes, radio items, pages and combo boxes in
// step with their models both ways.
#include "OknaTest.h"

namespace {

using namespace okna;

// Typing into an edit, ticking a check box, choosing a radio item and a tab reach the models
// through window messages; the models' changes reach the windows. A page without a tab has none.
TEST_F(OknaTest, EditsCheckBoxesAndPagesSyncBothWays) {
  plg::ui::Form form("TfrmVstupy");
  form.SetCaption("Zkouška vstupů");
  form.SetBounds({0, 0, 420, 320});
  plg::ui::PageControl stranky(&form, "Stranky");
  stranky.SetBounds({5, 5, 390, 260});
  plg::ui::TabSheet prvni(stranky, "Prvni");
  prvni.SetCaption("První");
  plg::ui::TabSheet skryta(stranky, "Skryta");
  skryta.SetCaption("Skrytá");
  // The hidden page stays in the model but gets no tab, so the tab control reports two tabs and
  // its tab index 1 is "Druhá".
  skryta.tabVisible = false;
  plg::ui::TabSheet druha(stranky, "Druha");
  druha.SetCaption("Druhá");
  plg::ui::Edit jmeno(&prvni, "Jmeno");
  jmeno.SetBounds({10, 10, 150, 21});
  plg::ui::Edit heslo(&prvni, "Heslo");
  heslo.SetBounds({10, 40, 150, 21});
  // The native edit is expected to report '*' through EM_GETPASSWORDCHAR, and reading its text
  // still gives "tajne" rather than asterisks.
  heslo.SetPasswordChar("*");
  heslo.SetText("tajne");
  plg::ui::ComboEdit vyber(&prvni, "Vyber");
  vyber.SetBounds({10, 70, 150, 21});
  int kliky = 0;
  // Expected to count two presses: the click on the combo edit's button and the Ctrl+Enter below.
  vyber.OnButtonClick = [&] { ++kliky; };
  plg::ui::CheckBox aktivni(&druha, "Aktivni");
  aktivni.SetCaption("Aktivní");
  aktivni.SetBounds({10, 10, 150, 17});
  plg::ui::RadioGroup volba(&druha, "Volba");
  volba.SetCaption("Volba");
  volba.SetBounds({10, 40, 150, 70});
  volba.items = {"Ano", "Ne"};
  volba.SetItemIndex(0);
  int zmenyStranky = 0;
  // Expected to count one change: the user's click on the second tab; the later SetActivePage from
  // the program leaves the count at 1.
  stranky.OnChange = [&] { ++zmenyStranky; };

  int krok = 0;
  HWND h = nullptr, zalozky = nullptr, edit = nullptr, zaskrtavatko = nullptr;
  std::string textOkna, napsano, hesloText;
  int pocetZalozek = 0;
  // These start at -1 so that a value never read cannot pass as BST_UNCHECKED or index 0, both of
  // which are 0.
  LRESULT hesloZnak = 0, stavPoZmene = -1, vybranaPoZmene = -1, anoPoZmene = -1, nePoZmene = -1;
  Hrac uzivatel([&] {
    switch (krok) {
    case 0: {
      h = OknoSTitulkem("Zkouška vstupů");
      if (h == nullptr) {
        return true;
      }
      zalozky = Potomek(h, "SysTabControl32");
      const auto edity = Potomci(h, "Edit");
      zaskrtavatko = Tlacitko(h, "Aktivní");
      EXPECT_EQ(edity.size(), 3U);
      // Returning false here ends the walk at once instead of waiting; the EXPECT above has
      // already recorded the failure.
      if (zalozky == nullptr || edity.size() != 3 || zaskrtavatko == nullptr) {
        return false;
      }
      HWND hesloOkno = nullptr, vyberOkno = nullptr;
      // The combo edit is the one with a Button child, the password edit has a nonzero password
      // character, and the remaining one is the plain name edit.
      for (HWND e : edity) {
        if (Potomek(e, "Button") != nullptr) {
          vyberOkno = e;
        } else if (SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0) != 0) {
          hesloOkno = e;
        } else {
          edit = e;
        }
      }
      if (edit == nullptr || hesloOkno == nullptr || vyberOkno == nullptr) {
        ADD_FAILURE() << "the three edits are not told apart";
        return false;
      }
      pocetZalozek = static_cast<int>(SendMessageW(zalozky, TCM_GETITEMCOUNT, 0, 0));
      hesloZnak = SendMessageW(hesloOkno, EM_GETPASSWORDCHAR, 0, 0);
      hesloText = Text(hesloOkno);
      // Each UTF-16 unit goes to the edit as WM_CHAR, three for "Žal"; the model text read right
      // after must already hold it.
      for (wchar_t znak : std::wstring(L"Žal")) {
        SendMessageW(edit, WM_CHAR, znak, 0);
      }
      napsano = jmeno.Text();
      Stiskni(Potomek(vyberOkno, "Button"));
      {
        // Ctrl+Enter in the combo edit presses its button too; plain Enter there does not.
        BYTE klavesy[256] = {};
        GetKeyboardState(klavesy);
        // The Ctrl state is saved here and restored below so that later keys in this thread are
        // not taken as Ctrl chords.
        const BYTE ctrl = klavesy[VK_CONTROL];
        klavesy[VK_CONTROL] = 0x80;
        SetKeyboardState(klavesy);
        PostMessageW(vyberOkno, WM_KEYDOWN, VK_RETURN, 1);
        // The posted key must be handled while Ctrl is still down in the keyboard state, hence
        // pumping before the restore.
        plg::ui::AktualniToolkit().ProcessMessages();
        klavesy[VK_CONTROL] = ctrl;
        SetKeyboardState(klavesy);
      }
      // A click on the second tab.
      RECT r{};
      // TCM_GETITEMRECT gives client coordinates, so the midpoint of tab 1 can be sent as the
      // mouse position of the button messages.
      SendMessageW(zalozky, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
      const LPARAM bod = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      SendMessageW(zalozky, WM_LBUTTONDOWN, MK_LBUTTON, bod);
      SendMessageW(zalozky, WM_LBUTTONUP, 0, bod);
      krok = 1;
      return true;
    }
    case 1:
      // Waits until the tab click has switched the model's page and the check box's window has
      // been shown.
      if (stranky.ActivePage() != &druha || !IsWindowVisible(zaskrtavatko)) {
        return true;
      }
      Stiskni(zaskrtavatko);
      Stiskni(Tlacitko(h, "Ne"));
      krok = 2;
      return true;
    case 2:
      // Waits until both clicks have reached the models: the box ticked and "Ne" (index 1) chosen.
      if (!aktivni.Checked() || volba.ItemIndex() != 1) {
        return true;
      }
      // The program's choice must move the native check marks back: "Ano" checked, "Ne" unchecked.
      volba.SetItemIndex(0);
      anoPoZmene = SendMessageW(Tlacitko(h, "Ano"), BM_GETCHECK, 0, 0);
      nePoZmene = SendMessageW(Tlacitko(h, "Ne"), BM_GETCHECK, 0, 0);
      // The program's changes.
      aktivni.SetChecked(false);
      jmeno.SetText("Nové");
      stranky.SetActivePage(&prvni);
      stavPoZmene = SendMessageW(zaskrtavatko, BM_GETCHECK, 0, 0);
      vybranaPoZmene = SendMessageW(zalozky, TCM_GETCURSEL, 0, 0);
      textOkna = Text(edit);
      // Ending the modal loop here is what makes ShowModal return mrOk below.
      form.SetModalResult(plg::ui::mrOk);
      return false;
    default:
      return false;
    }
  });
  EXPECT_EQ(form.ShowModal(), plg::ui::mrOk);
  ASSERT_FALSE(uzivatel.Vyprselo());
  EXPECT_EQ(pocetZalozek, 2);
  EXPECT_EQ(hesloZnak, L'*');
  EXPECT_EQ(kliky, 2);
  EXPECT_EQ(zmenyStranky, 1);
  EXPECT_EQ(stavPoZmene, BST_UNCHECKED);
  EXPECT_EQ(vybranaPoZmene, 0);
  EXPECT_EQ(anoPoZmene, BST_CHECKED);
  EXPECT_EQ(nePoZmene, BST_UNCHECKED);
  EXPECT_EQ(textOkna, "Nové");
  EXPECT_EQ(napsano, "Žal");
  EXPECT_EQ(hesloText, "tajne");
}

// A combo box shows the model's items and choice; the user's choice with the keyboard reaches
// the model, the program's new items reach the window.
TEST_F(OknaTest, ComboBoxItemsAndChoiceSyncBothWays) {
  plg::ui::Form form("TfrmVolba");
  form.SetCaption("Zkouška volby");
  form.SetBounds({0, 0, 300, 200});
  plg::ui::ComboBox volba(&form, "Volba");
  volba.SetBounds({10, 10, 150, 21});
  // The model holds three items and chooses the first before the window exists, so the window must
  // show both.
  volba.SetItems({"Rozpracovaný", "Hotový", "(bez stavu)"});
  volba.SetItemIndex(0);
  int zmeny = 0;
  volba.OnChange = [&] { ++zmeny; };
  int krok = 0;
  HWND combo = nullptr;
  std::string prvni;
  LRESULT pocet = 0, poZmene = 0, vybranaPoZmene = 0;
  Hrac uzivatel([&] {
    if (krok == 0) {
      HWND h = OknoSTitulkem("Zkouška volby");
      combo = h != nullptr ? Potomek(h, "ComboBox") : nullptr;
      if (combo == nullptr) {
        return true;
      }
      pocet = SendMessageW(combo, CB_GETCOUNT, 0, 0);
      // 64 wide characters are enough for these item texts; CB_GETLBTEXT fills the buffer for the
      // currently selected index.
      std::wstring text(64, L'\0');
      SendMessageW(combo, CB_GETLBTEXT, SendMessageW(combo, CB_GETCURSEL, 0, 0),
                   reinterpret_cast<LPARAM>(text.data()));
      prvni = automat::U(text.c_str());
      SetFocus(combo);
      // Down moves the selection from index 0 to 1, which the callback then waits for in the
      // model; OnChange fires once.
      Klavesa(combo, VK_DOWN);
      krok = 1;
      return true;
    }
    if (volba.ItemIndex() != 1) {
      return true;
    }
    // Replacing the items leaves the window with two entries and no selection, so CB_GETCURSEL
    // gives CB_ERR.
    volba.SetItems({"Ano", "Ne"});
    poZmene = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    vybranaPoZmene = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    form.SetModalResult(plg::ui::mrOk);
    return false;
  });
  EXPECT_EQ(form.ShowModal(), plg::ui::mrOk);
  ASSERT_FALSE(uzivatel.Vyprselo());
  EXPECT_EQ(pocet, 3);
  EXPECT_EQ(prvni, "Rozpracovaný");
  EXPECT_EQ(zmeny, 1);
  EXPECT_EQ(poZmene, 2);
  EXPECT_EQ(vybranaPoZmene, CB_ERR);
}

// A group box paints only its frame and caption: the space between the choices of a radio
// group takes the background of the window it stands on, and never keeps what the surface
// held before (black on a new one).
TEST_F(OknaTest, RadioGroupFillsTheSpaceBetweenItsChoices) {
  plg::ui::Form form("TfrmVolba");
  form.SetCaption("Zkouška voleb");
  form.SetBounds({0, 0, 300, 160});
  plg::ui::RadioGroup volba(&form, "Volba");
  volba.SetCaption("Priorita");
  volba.SetBounds({10, 10, 260, 60});
  volba.items = {"Nízká", "Vysoká"};
  volba.columns = 2;
  volba.SetEnabled(false);
  COLORREF vRohu = CLR_INVALID;
  Hrac uzivatel([&] {
    HWND h = OknoSTitulkem("Zkouška voleb");
    // A group box is a Button-class window, so it is found by its caption "Priorita".
    HWND skupina = h != nullptr ? Tlacitko(h, "Priorita") : nullptr;
    if (skupina == nullptr) {
      return true;
    }
    RECT r;
    GetClientRect(skupina, &r);
    HDC obrazovka = GetDC(skupina);
    HDC dc = CreateCompatibleDC(obrazovka);
    // The off-screen bitmap is filled black first, so any pixel the erase leaves untouched stays
    // black and fails the check.
    HBITMAP bmp = CreateCompatibleBitmap(obrazovka, r.right, r.bottom);
    HGDIOBJ stara = SelectObject(dc, bmp);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // WM_ERASEBKGND is sent with the memory DC, so only the control's own erase paints the bitmap.
    SendMessageW(skupina, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    vRohu = GetPixel(dc, 3, r.bottom - 4); // inside the frame, below the choices
    // The old bitmap is selected back before the new one is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject(dc, stara);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(skupina, obrazovka);
    form.SetModalResult(plg::ui::mrOk);
    return false;
  });
  EXPECT_EQ(form.ShowModal(), plg::ui::mrOk);
  ASSERT_FALSE(uzivatel.Vyprselo());
  // The corner must match the button face colour of the window behind the group, not the black
  // fill.
  EXPECT_EQ(vRohu, GetSysColor(COLOR_BTNFACE));
}

} // namespace
