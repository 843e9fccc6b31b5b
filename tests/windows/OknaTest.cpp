// The plugin's windows as real Win32 windows: a test host window as the application's owner,
// the result list driven like an action drives it, and a player that reads and presses the
// windows with window messages only, from a timer inside the windows' own message loops.
#include "actions/frAkceList.h"
#include "actions/plgAkce.h"
#include "forms/plgEdit.h"
#include "host/plgMain.h"
#include "i18n/plgHlasky.h"
#include "install/plgAlter.h"
#include "install/plgAutoImp.h"
#include "install/plgInstalace.h"
#include "support/RecordingZalmor.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiTreeView.h"
#include "ui/plgUI.h"
#include "win/uiWin32.h"

#include "../../sim/bridge/uiAutomat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace automat;
using plg::TAkceList;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kLhuta = 20000; // ms, deadline of every wait

// The visible top-level window of the thread whose caption starts with `zacatek`.
HWND OknoSTitulkem(const std::string& zacatek) {
  for (HWND h : OknaVlakna()) {
    if (Text(h).rfind(zacatek, 0) == 0) {
      return h;
    }
  }
  return nullptr;
}

class OknaTest : public testing::Test {
protected:
  void SetUp() override {
    plg::ui::InstalujWin32Toolkit();
    hostitel_ = CreateWindowExW(0, L"STATIC", L"Zalmor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hostitel_, nullptr);
    plg::plgModul().Aplikace.Handle = reinterpret_cast<std::intptr_t>(hostitel_);
    plg::plgModul().Aplikace.DefaultFont = {"MS Sans Serif", -11, 1};
    TAkceList::ZapomenVelikostOkna();
  }
  void TearDown() override {
    plg::plgModul().Aplikace.Handle = 0;
    DestroyWindow(hostitel_);
  }

  std::unique_ptr<TAkceList> Seznam(bool* stop) {
    auto list = TAkceList::CreateAkce("Export EDI", {"Doklad", 100, "Popis", 300}, 0, 3, stop);
    okno_ = plg::ui::OknoFormulare(*list);
    seznam_ = Potomek(okno_, "SysListView32");
    stav_ = Potomek(okno_, "msctls_statusbar32");
    progres_ = Potomek(okno_, "msctls_progress32");
    return list;
  }

  HWND hostitel_ = nullptr;
  HWND okno_ = nullptr;
  HWND seznam_ = nullptr;
  HWND stav_ = nullptr;
  HWND progres_ = nullptr;
};

// Rows, cells, counters and progress as the user sees them; the host's window is disabled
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

} // namespace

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
  skryta.tabVisible = false;
  plg::ui::TabSheet druha(stranky, "Druha");
  druha.SetCaption("Druhá");
  plg::ui::Edit jmeno(&prvni, "Jmeno");
  jmeno.SetBounds({10, 10, 150, 21});
  plg::ui::Edit heslo(&prvni, "Heslo");
  heslo.SetBounds({10, 40, 150, 21});
  heslo.SetPasswordChar("*");
  heslo.SetText("tajne");
  plg::ui::ComboEdit vyber(&prvni, "Vyber");
  vyber.SetBounds({10, 70, 150, 21});
  int kliky = 0;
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
  stranky.OnChange = [&] { ++zmenyStranky; };

  int krok = 0;
  HWND h = nullptr, zalozky = nullptr, edit = nullptr, zaskrtavatko = nullptr;
  std::string textOkna, napsano, hesloText;
  int pocetZalozek = 0;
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
      if (zalozky == nullptr || edity.size() != 3 || zaskrtavatko == nullptr) {
        return false;
      }
      HWND hesloOkno = nullptr, vyberOkno = nullptr;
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
      for (wchar_t znak : std::wstring(L"Žal")) {
        SendMessageW(edit, WM_CHAR, znak, 0);
      }
      napsano = jmeno.Text();
      Stiskni(Potomek(vyberOkno, "Button"));
      {
        // Ctrl+Enter in the combo edit presses its button too; plain Enter there does not.
        BYTE klavesy[256] = {};
        GetKeyboardState(klavesy);
        const BYTE ctrl = klavesy[VK_CONTROL];
        klavesy[VK_CONTROL] = 0x80;
        SetKeyboardState(klavesy);
        PostMessageW(vyberOkno, WM_KEYDOWN, VK_RETURN, 1);
        plg::ui::AktualniToolkit().ProcessMessages();
        klavesy[VK_CONTROL] = ctrl;
        SetKeyboardState(klavesy);
      }
      // A click on the second tab.
      RECT r{};
      SendMessageW(zalozky, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
      const LPARAM bod = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      SendMessageW(zalozky, WM_LBUTTONDOWN, MK_LBUTTON, bod);
      SendMessageW(zalozky, WM_LBUTTONUP, 0, bod);
      krok = 1;
      return true;
    }
    case 1:
      if (stranky.ActivePage() != &druha || !IsWindowVisible(zaskrtavatko)) {
        return true;
      }
      Stiskni(zaskrtavatko);
      Stiskni(Tlacitko(h, "Ne"));
      krok = 2;
      return true;
    case 2:
      if (!aktivni.Checked() || volba.ItemIndex() != 1) {
        return true;
      }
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

namespace {

// Shift held for the keys that follow (the thread's key state, as the keyboard leaves it).
void Shift(bool dole) {
  BYTE klavesy[256];
  GetKeyboardState(klavesy);
  klavesy[VK_SHIFT] = dole ? 0x80 : 0;
  SetKeyboardState(klavesy);
}

// A table with a name and a code, standing in for the host browse's table.
plg::TplgTabulkaDef TabulkaZkousky() {
  plg::TplgTabulkaDef t;
  t.JmenoSys = "Tabx_Zkouska";
  auto sloupec = [](std::string jmeno, plg::TplgTypAtributu typ, std::int16_t delka) {
    plg::TplgAtributTabulky a;
    a.JmenoSys = std::move(jmeno);
    a.JmenoVerejne = a.JmenoSys;
    a.Typ = typ;
    a.Delka = delka;
    return a;
  };
  t.Atributy = {sloupec("ID", plg::taIdentity, 0), sloupec("Nazev", plg::taNVarChar, 40),
                sloupec("Kod", plg::taVarChar, 10)};
  return t;
}

class AkceZkousky : public plg::TplgAkcePrehledu {
public:
  using TplgAkcePrehledu::TplgAkcePrehledu;
  bool JePrehledPluginu() const override { return true; }
};

// An editor with a field on each of its two pages; the first field records whether it would
// be tested each time the focus leaves it.
class EditorFokusu : public plg::TfrmPlgEditor {
public:
  explicit EditorFokusu(plg::TplgAkcePrehledu& a) : TfrmPlgEditor(a, "TfrmFokus") {
    SetCaption("Zkouška fokusu");
    LabelNazev.SetBounds({10, 12, 60, 13});
    EditNazev.SetBounds({80, 10, 150, 40});
    LabelKod.SetBounds({10, 12, 60, 13});
    EditKod.SetBounds({80, 10, 150, 21});
    EditNazev.OnExit = [this] { testy.push_back(TestovatOnExit()); };
  }
  plg::ui::Label LabelNazev{&TabSheetEdit1, "LabelNazev"};
  plg::ui::Edit EditNazev{&TabSheetEdit1, "EditNazev"};
  plg::ui::TabSheet TabSheetEdit2{PageControlEdit, "TabSheetEdit2"};
  plg::ui::Label LabelKod{&TabSheetEdit2, "LabelKod"};
  plg::ui::Edit EditKod{&TabSheetEdit2, "EditKod"};
  std::vector<bool> testy;

protected:
  void FormCreate() override {
    TfrmPlgEditor::FormCreate();
    SetLabelAndDBEdit(LabelNazev, EditNazev, "Nazev");
    SetLabelAndDBEdit(LabelKod, EditKod, "Kod");
  }
};

EditorFokusu* g_editor = nullptr;

const plg::TplgTridaEditoru kEditorFokusu{
    "TfrmFokus", [](plg::TplgAkcePrehledu& a) -> plg::TfrmPlgEditor* {
      g_editor = plg::TfrmPlgEditor::CreateEditor<EditorFokusu>(a);
      return g_editor;
    }};

class EditorOknaTest : public OknaTest {
protected:
  void SetUp() override {
    OknaTest::SetUp();
    tabulka_ = TabulkaZkousky();
    puvodni_ = plg::plgNastavTabulkuDef(plg::tZadna, &tabulka_);
    host_.currentID = plg::Variant(7);
    host_.answer = [](const std::string& s) -> std::optional<plgtest::FakeResult> {
      if (s.rfind("SELECT ID,Nazev", 0) == 0) {
        return plgtest::FakeResult{{},
                                   {{plg::Variant(7), plg::Variant("Stůl"), plg::Variant("K1")}}};
      }
      return std::nullopt;
    };
    g_editor = nullptr;
  }
  void TearDown() override {
    plg::plgNastavTabulkuDef(plg::tZadna, puvodni_);
    OknaTest::TearDown();
  }
  // Opens the editor on record 7; the player plays while it is open.
  void Edituj() {
    AkceZkousky akce{plg::Zalmor(&host_)};
    akce.Create(plg::bZadny, &kEditorFokusu);
    akce.ActionEdit();
  }
  // The editor's window and the native windows of its two fields and its buttons.
  bool Najdi() {
    okno_ = OknoSTitulkem("Zkouška fokusu");
    if (okno_ == nullptr) {
      return false;
    }
    for (HWND e : Potomci(okno_, "Edit")) {
      if (Text(e) == "Stůl") {
        nazev_ = e;
      } else if (Text(e) == "K1") {
        kod_ = e;
      }
    }
    ok_ = Tlacitko(okno_, plg::plgHlaska(1));
    storno_ = Tlacitko(okno_, plg::plgHlaska(2));
    return nazev_ != nullptr && kod_ != nullptr && ok_ != nullptr && storno_ != nullptr;
  }

  plgtest::RecordingZalmor host_;
  plg::TplgTabulkaDef tabulka_;
  plg::TplgTabulkaDef* puvodni_ = nullptr;
  HWND nazev_ = nullptr, kod_ = nullptr, ok_ = nullptr, storno_ = nullptr;
};

} // namespace

// The editor's focus in real windows: its first field has the native focus when it opens; a
// control the user focuses becomes the model's (and leaving the field for Storno is no reason
// to test it); Tab from the last field lands on OK through the focus trap and Shift+Tab from
// OK on the field; a wrongly filled field on the other page shows that page and takes the
// native focus.
TEST_F(EditorOknaTest, FocusPassesBothWaysBetweenTheWindowsAndTheModel) {
  int krok = 0;
  HWND prvniFokus = nullptr, poTabu = nullptr, poShiftTabu = nullptr, poChybe = nullptr;
  std::string aktivniPoKliku, aktivniPoTabu;
  std::vector<bool> testy;
  bool druhaStranka = false;
  auto fokusNa = [](HWND h) { return GetFocus() == h; };
  Hrac uzivatel([&] {
    switch (krok) {
    case 0:
      if (!Najdi() || g_editor == nullptr || !fokusNa(nazev_)) {
        return true;
      }
      prvniFokus = GetFocus();
      // The user clicks Storno's window (without letting go), then the field again.
      SetFocus(storno_);
      aktivniPoKliku = g_editor->ActiveControl()->Name();
      SetFocus(nazev_);
      Klavesa(nazev_, VK_TAB);
      krok = 1;
      return true;
    case 1:
      if (!fokusNa(ok_)) {
        return true;
      }
      poTabu = GetFocus();
      aktivniPoTabu = g_editor->ActiveControl()->Name();
      Shift(true);
      Klavesa(ok_, VK_TAB);
      krok = 2;
      return true;
    case 2:
      if (!fokusNa(nazev_)) {
        return true;
      }
      Shift(false);
      poShiftTabu = GetFocus();
      g_editor->ChybneZadano(g_editor->EditKod, true);
      druhaStranka = g_editor->PageControlEdit.ActivePage() == &g_editor->TabSheetEdit2 &&
                     IsWindowVisible(kod_);
      poChybe = GetFocus();
      testy = g_editor->testy;
      Stiskni(storno_);
      krok = 3;
      return true;
    default:
      // Until Storno has closed the editor.
      return OknoSTitulkem("Zkouška fokusu") != nullptr;
    }
  });
  Edituj();
  Shift(false);
  ASSERT_FALSE(uzivatel.Vyprselo());
  EXPECT_EQ(prvniFokus, nazev_);
  EXPECT_EQ(aktivniPoKliku, "ButtonStorno");
  EXPECT_EQ(poTabu, ok_);
  EXPECT_EQ(aktivniPoTabu, "ButtonOK");
  // Leaving the field for Storno does not test it; for the trap before OK and for the other
  // page's field it does.
  EXPECT_THAT(testy, ElementsAre(false, true, true));
  EXPECT_EQ(poShiftTabu, nazev_);
  EXPECT_TRUE(druhaStranka);
  EXPECT_EQ(poChybe, kod_);
  ASSERT_FALSE(host_.errors.empty());
  EXPECT_THAT(host_.errors.back(), HasSubstr("\x01Kod\x01"));
}

// Edits take the height of their font whatever their design says, the tool bar that of its
// buttons; the models learn the heights.
TEST_F(EditorOknaTest, AutoSizedEditsAndToolBarTakeTheHeightOfFontAndButtons) {
  int vyskaEditu = 0, vyskaModelu = 0, vyskaListy = 0, vyskaTlacitek = 0;
  Hrac uzivatel([&] {
    if (!Najdi() || g_editor == nullptr) {
      return true;
    }
    RECT r{};
    GetWindowRect(nazev_, &r);
    vyskaEditu = r.bottom - r.top;
    vyskaModelu = g_editor->EditNazev.Bounds().height;
    HWND lista = Potomek(okno_, "ToolbarWindow32");
    GetWindowRect(lista, &r);
    vyskaListy = r.bottom - r.top;
    vyskaTlacitek = HIWORD(SendMessageW(lista, TB_GETBUTTONSIZE, 0, 0));
    Stiskni(storno_);
    return false;
  });
  Edituj();
  ASSERT_FALSE(uzivatel.Vyprselo());
  EXPECT_GT(vyskaEditu, 12);
  EXPECT_LT(vyskaEditu, 30); // designed 40 high
  EXPECT_EQ(vyskaModelu, vyskaEditu);
  EXPECT_GE(vyskaTlacitek, 19);
  EXPECT_EQ(vyskaListy, vyskaTlacitek + 4);
}

// Alt+N, the accelerator of the field's label, gives the field the native focus.
TEST_F(EditorOknaTest, LabelAcceleratorFocusesItsField) {
  int krok = 0;
  Hrac uzivatel([&] {
    switch (krok) {
    case 0:
      if (!Najdi() || GetFocus() != nazev_) {
        return true;
      }
      SetFocus(storno_);
      KlavesaAlt(storno_, 'N');
      krok = 1;
      return true;
    case 1:
      if (GetFocus() != nazev_) {
        return true;
      }
      Stiskni(storno_);
      krok = 2;
      return true;
    default:
      return OknoSTitulkem("Zkouška fokusu") != nullptr;
    }
  });
  Edituj();
  EXPECT_FALSE(uzivatel.Vyprselo());
}

// The actions button pops the editor's menu up where the mouse is; its shown item puts the
// window back to its initial bounds.
TEST_F(EditorOknaTest, ActionsButtonPopsTheMenuUpAtTheMouse) {
  int krok = 0;
  POINT mys{};
  RECT puvodni{}, nabidka{}, poVolbe{};
  bool nabidkaVidena = false;
  Hrac uzivatel([&] {
    switch (krok) {
    case 0: {
      if (!Najdi() || g_editor == nullptr) {
        return true;
      }
      g_editor->miOriginalniVelikost.SetCaption("Původní velikost");
      GetWindowRect(okno_, &puvodni);
      MoveWindow(okno_, puvodni.left + 40, puvodni.top + 30, puvodni.right - puvodni.left + 50,
                 puvodni.bottom - puvodni.top, TRUE);
      SetCursorPos(puvodni.left + 120, puvodni.top + 90);
      GetCursorPos(&mys);
      // A click on the third tool button.
      HWND lista = Potomek(okno_, "ToolbarWindow32");
      TBBUTTON b{};
      SendMessageW(lista, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&b));
      PostMessageW(okno_, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED),
                   reinterpret_cast<LPARAM>(lista));
      krok = 1;
      return true;
    }
    case 1:
      for (HWND m : OknaVlakna()) {
        if (TridaOkna(m) == "#32768") {
          nabidkaVidena = true;
          GetWindowRect(m, &nabidka);
          Klavesa(m, VK_DOWN);
          Klavesa(m, VK_RETURN);
          krok = 2;
        }
      }
      return true;
    case 2:
      GetWindowRect(okno_, &poVolbe);
      if (!EqualRect(&poVolbe, &puvodni)) {
        return true;
      }
      Stiskni(storno_);
      krok = 3;
      return true;
    default:
      return OknoSTitulkem("Zkouška fokusu") != nullptr;
    }
  });
  Edituj();
  ASSERT_FALSE(uzivatel.Vyprselo());
  ASSERT_TRUE(nabidkaVidena);
  EXPECT_NEAR(nabidka.left, mys.x, 2);
  EXPECT_NEAR(nabidka.top, mys.y, 2);
  EXPECT_TRUE(EqualRect(&poVolbe, &puvodni));
}

namespace {

// The size of the bitmap a picture control shows; 0 × 0 when it shows none.
SIZE VelikostObrazku(HWND obrazek) {
  auto bmp = reinterpret_cast<HBITMAP>(SendMessageW(obrazek, STM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP b{};
  if (bmp == nullptr || GetObjectW(bmp, sizeof b, &b) == 0) {
    return {0, 0};
  }
  return {b.bmWidth, b.bmHeight};
}

} // namespace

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

// A combo box shows the model's items and choice; the user's choice with the keyboard reaches
// the model, the program's new items reach the window.
TEST_F(OknaTest, ComboBoxItemsAndChoiceSyncBothWays) {
  plg::ui::Form form("TfrmVolba");
  form.SetCaption("Zkouška volby");
  form.SetBounds({0, 0, 300, 200});
  plg::ui::ComboBox volba(&form, "Volba");
  volba.SetBounds({10, 10, 150, 21});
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
      std::wstring text(64, L'\0');
      SendMessageW(combo, CB_GETLBTEXT, SendMessageW(combo, CB_GETCURSEL, 0, 0),
                   reinterpret_cast<LPARAM>(text.data()));
      prvni = automat::U(text.c_str());
      SetFocus(combo);
      Klavesa(combo, VK_DOWN);
      krok = 1;
      return true;
    }
    if (volba.ItemIndex() != 1) {
      return true;
    }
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
