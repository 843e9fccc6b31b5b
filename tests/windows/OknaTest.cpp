// The plugin's windows as real Win32 windows: the result list, the save dialog, the message
// dialogs and the application-wide error handler.
#include "OknaTest.h"

HWND okna::OknoSTitulkem(const std::string& zacatek) {
  for (HWND h : automat::OknaVlakna()) {
    if (automat::Text(h).rfind(zacatek, 0) == 0) {
      return h;
    }
  }
  return nullptr;
}

namespace {

using namespace okna;

// while the list is open; Esc and the close box do nothing while the action runs; OK closes.
TEST_F(OknaTest, ResultListShowsRowsCountersAndProgressAndStaysUntilClosed) {
  auto list = Seznam(nullptr);
  ASSERT_NE(okno_, nullptr);
  ASSERT_NE(seznam_, nullptr);
  EXPECT_TRUE(IsWindowVisible(okno_));
  EXPECT_EQ(GetWindow(okno_, GW_OWNER), hostitel_);
  EXPECT_FALSE(IsWindowEnabled(hostitel_));

  list->AddRadek(TAkceList::StOk(), {"DL-1", "Exportováno"});
  list->AddRadek(TAkceList::StError(), {"DL-2", "Chyba: žádný zákazník\rdruhý řádek"});
  list->AddRadek(TAkceList::StWarning(), {"DL-3", "Upozornění"});
  list->Progres(2);

  EXPECT_THAT(Radky(seznam_), ElementsAre("DL-1 | Exportováno", "DL-2 | Chyba: žádný zákazník",
                                          " | druhý řádek", "DL-3 | Upozornění"));
  EXPECT_EQ(Zahlavi(seznam_, 1), "Popis");
  EXPECT_EQ(ObrazekRadku(seznam_, 1), TAkceList::StError());
  EXPECT_THAT(Panely(stav_), ElementsAre("1", "1", "1"));
  EXPECT_EQ(Pozice(progres_), 2);
  EXPECT_EQ(Text(Tlacitko(okno_, "OK")), "OK");
  EXPECT_FALSE(IsWindowEnabled(Tlacitko(okno_, "OK")));

  // The list runs: neither Esc nor the close box closes it.
  Klavesa(seznam_, VK_ESCAPE);
  PostMessageW(okno_, WM_CLOSE, 0, 0);
  plg::ui::AktualniToolkit().ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(okno_));
  EXPECT_TRUE(list->Showing());

  // The action ends; the user reads the list and presses OK.
  std::vector<std::string> videl;
  Hrac uzivatel([&] {
    HWND ok = Tlacitko(okno_, "OK");
    if (ok == nullptr || !IsWindowEnabled(ok)) {
      return true;
    }
    videl = Radky(seznam_);
    Stiskni(ok);
    return false;
  });
  TAkceList::setModalAndKill(list, false);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(videl.size(), 4u);
  EXPECT_TRUE(IsWindowEnabled(hostitel_));
}

// The running list's button asks "Přerušit akci ?" in a real modal dialog; Yes interrupts.
TEST_F(OknaTest, InterruptionAsksAndStopsTheAction) {
  bool stop = true;
  auto list = Seznam(&stop);
  EXPECT_FALSE(stop);
  list->AddRadek(TAkceList::StRuning(), {"DL-1", "Probíhá"});
  HWND tlacitko = Tlacitko(okno_, "Přerušit");
  ASSERT_NE(tlacitko, nullptr);

  std::string titulek;
  std::vector<std::string> tlacitka;
  std::vector<std::string> texty;
  bool seznamZakazan = false;
  int krok = 0;
  Hrac uzivatel([&] {
    if (krok == 0) {
      Stiskni(tlacitko);
      krok = 1;
      return true;
    }
    HWND dotaz = OknoSTitulkem("Zalmor - Potvrzení");
    if (dotaz == nullptr) {
      return true;
    }
    titulek = Text(dotaz);
    for (HWND b : Potomci(dotaz, "Button")) {
      tlacitka.push_back(Text(b));
    }
    texty = Popisky(dotaz);
    seznamZakazan = !IsWindowEnabled(okno_);
    Stiskni(Tlacitko(dotaz, "&Ano"));
    return false;
  });
  // The action works until the flag is raised.
  ASSERT_TRUE(Cekej(
      [&] {
        list->Progres(1);
        return stop;
      },
      kLhuta));
  EXPECT_EQ(titulek, "Zalmor - Potvrzení");
  EXPECT_THAT(tlacitka, ElementsAre("&Ano", "&Ne", "&Storno"));
  EXPECT_THAT(texty, ElementsAre("Přerušit akci ?"));
  EXPECT_TRUE(seznamZakazan);
  EXPECT_THAT(Text(okno_), HasSubstr("Přerušeno uživatelem"));
  TAkceList::Kill(list);
  EXPECT_TRUE(IsWindowEnabled(hostitel_));
}

// "Uložit" of the finished list asks for a file in the common save dialog and writes the
// list there.
TEST_F(OknaTest, SaveGoesThroughTheCommonDialog) {
  wchar_t slozka[MAX_PATH];
  GetTempPathW(MAX_PATH, slozka);
  const std::wstring soubor = std::wstring(slozka) + L"plg_seznam_ulozeny.txt";
  DeleteFileW(soubor.c_str());

  auto list = Seznam(nullptr);
  list->AddRadek(TAkceList::StOk(), {"DL-1", "Exportováno"});
  list->AddRadek(TAkceList::StError(), {"DL-2", "Chyba"});
  int krok = 0;
  Hrac uzivatel([&] {
    switch (krok) {
    case 0:
      if (StiskniNastroj(Potomek(okno_, "ToolbarWindow32"), "")) {
        krok = 1;
      }
      return true;
    case 1: {
      HWND dialog = nullptr;
      for (HWND h : OknaVlakna()) {
        if (TridaOkna(h) == "#32770") {
          dialog = h;
        }
      }
      if (dialog == nullptr) {
        return true;
      }
      // The file name box: an edit inside the combo box of newer dialogs, or an edit.
      HWND jmeno = GetDlgItem(dialog, 0x47c);
      if (jmeno != nullptr && TridaOkna(jmeno) != "Edit") {
        jmeno = Potomek(jmeno, "Edit");
      }
      if (jmeno == nullptr) {
        jmeno = GetDlgItem(dialog, 0x480);
      }
      if (jmeno == nullptr) {
        return true;
      }
      SendMessageW(jmeno, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(soubor.c_str()));
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      krok = 2;
      return true;
    }
    default:
      if (GetFileAttributesW(soubor.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return true;
      }
      Stiskni(Tlacitko(okno_, "OK"));
      return false;
    }
  });
  TAkceList::setModalAndKill(list, false);
  std::ifstream in(std::filesystem::path(soubor), std::ios::binary);
  std::stringstream obsah;
  obsah << in.rdbuf();
  EXPECT_THAT(obsah.str(), HasSubstr("DL-1"));
  EXPECT_THAT(obsah.str(), HasSubstr("DL-2"));
  DeleteFileW(soubor.c_str());
}

// Resizing and maximising reach the model: the anchored list grows with the window.
TEST_F(OknaTest, ResizingReachesTheModels) {
  auto list = Seznam(nullptr);
  const int sirka = list->ListView1.Bounds().width;
  RECT r;
  GetWindowRect(okno_, &r);
  SetWindowPos(okno_, nullptr, 0, 0, r.right - r.left + 100, r.bottom - r.top + 50,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(list->Bounds().width, r.right - r.left + 100);
  EXPECT_EQ(list->ListView1.Bounds().width, sirka + 100);
  RECT lv;
  GetWindowRect(seznam_, &lv);
  EXPECT_EQ(lv.right - lv.left, sirka + 100);
  // A column width the header reports reaches the model.
  SendMessageW(seznam_, LVM_SETCOLUMNWIDTH, 1, 250);
  plg::ui::AktualniToolkit().ProcessMessages();
  EXPECT_EQ(list->SirkySloupcu()[1], 250);
  // Ctrl+Plus fits the visible columns natively; hidden ones stay hidden.
  list->AddRadek(TAkceList::StOk(),
                 {"DL-1", "Velmi dlouhý popis, který se do úzkého sloupce nevejde"});
  list->ListView1KeyUp(plg::ui::VK_ADD_KEY, plg::ui::ssCtrl);
  const auto text = W("Velmi dlouhý popis, který se do úzkého sloupce nevejde");
  const int potreba = static_cast<int>(
      SendMessageW(seznam_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
  EXPECT_GE(SirkaSloupce(seznam_, 1), potreba);
  EXPECT_EQ(list->SirkySloupcu()[1], SirkaSloupce(seznam_, 1));
  ShowWindow(okno_, SW_MAXIMIZE);
  EXPECT_EQ(list->GetWindowState(), plg::ui::Form::WindowState::Maximized);
  TAkceList::Kill(list);
}

// A message dialog is modal: it has the model's caption and buttons and keeps the host's
// window disabled until it closes.
TEST_F(OknaTest, MessageDialogIsModalWithTheModelsButtons) {
  bool zakazano = false;
  std::vector<std::string> tlacitka;
  Hrac uzivatel([&] {
    HWND dialog = OknoSTitulkem("Zalmor - Upozornění");
    if (dialog == nullptr) {
      return true;
    }
    zakazano = !IsWindowEnabled(hostitel_);
    for (HWND b : Potomci(dialog, "Button")) {
      tlacitka.push_back(Text(b));
    }
    Stiskni(Tlacitko(dialog, "&Ne"));
    return false;
  });
  EXPECT_EQ(plg::ZobrazDotaz("Pokračovat?", plg::kdUpozorneni, plg::tdAno | plg::tdNe),
            plg::ui::mrNo);
  EXPECT_TRUE(zakazano);
  EXPECT_THAT(tlacitka, ElementsAre("&Ano", "&Ne"));
  EXPECT_TRUE(IsWindowEnabled(hostitel_));
}

// Model colours are 0xRRGGBB; GDI takes red in the low byte.
TEST(Barvy, ModelColourBecomesColorref) {
  EXPECT_EQ(plg::ui::BarvaNaColorref(0xFF0000), RGB(255, 0, 0));
  EXPECT_EQ(plg::ui::BarvaNaColorref(0x123456), RGB(0x12, 0x34, 0x56));
}

// An error that leaves a window's handler goes to the application-wide handler, which shows it
// through the host of the last request.
TEST_F(OknaTest, HandlerErrorIsShownThroughTheLastRequestsHost) {
  plgtest::RecordingZalmor host;
  plg::TplgModul& modul = plg::plgModul();
  modul.ObsluhaVyjimekInstalovana = true;
  modul.ZalmorObsluhy = plg::ComPtr<IZalmor>(&host);
  auto list = Seznam(nullptr);
  list->Ulozit1.OnClick = [] { throw plg::Exception("Soubor nelze uložit."); };
  list->tbSave.OnClick = [&list] { list->Ulozit1.Click(); };
  int krok = 0;
  Hrac uzivatel([&] {
    if (krok == 0) {
      krok = StiskniNastroj(Potomek(okno_, "ToolbarWindow32"), "") ? 1 : 0;
      return true;
    }
    if (host.errors.empty()) {
      return true;
    }
    Stiskni(Tlacitko(okno_, "OK"));
    return false;
  });
  TAkceList::setModalAndKill(list, false);
  EXPECT_THAT(host.errors, ElementsAre("Soubor nelze uložit."));
  modul.ZalmorObsluhy = nullptr;
}

// The alteration window's tree as the user sees it: the root bold, check boxes after Alt+C (a

} // namespace
