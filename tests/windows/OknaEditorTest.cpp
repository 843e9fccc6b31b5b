// The record editor as a real Win32 window: the focus, the sizes of auto-sized controls,
// label accelerators and the actions button.
#include "OknaTest.h"

namespace {

using namespace okna;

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

// A right click in the editor pops its menu up, as the actions button does.
TEST_F(EditorOknaTest, RightClickPopsTheEditorsMenuUp) {
  int krok = 0;
  bool nabidkaVidena = false;
  Hrac uzivatel([&] {
    switch (krok) {
    case 0: {
      if (!Najdi()) {
        return true;
      }
      RECT r{};
      GetWindowRect(okno_, &r);
      PostMessageW(okno_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(okno_),
                   MAKELPARAM(r.left + 60, r.top + 80));
      krok = 1;
      return true;
    }
    case 1:
      for (HWND m : OknaVlakna()) {
        if (TridaOkna(m) == "#32768" && IsWindowVisible(m)) {
          nabidkaVidena = true;
          Klavesa(m, VK_ESCAPE);
          krok = 2;
        }
      }
      return true;
    case 2:
      Stiskni(storno_);
      krok = 3;
      return true;
    default:
      return OknoSTitulkem("Zkouška fokusu") != nullptr;
    }
  });
  Edituj();
  ASSERT_FALSE(uzivatel.Vyprselo());
  EXPECT_TRUE(nabidkaVidena);
}

// Minimizing the modal editor minimizes the host instead, enabled so that the user can bring
// it back from the task bar; the editor itself is not minimized.
TEST_F(EditorOknaTest, MinimizeOfTheEditorMinimizesTheHost) {
  int krok = 0;
  bool editorIkonou = true, hostitelPovolen = false;
  Hrac uzivatel([&] {
    switch (krok) {
    case 0:
      if (!Najdi()) {
        return true;
      }
      PostMessageW(okno_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      krok = 1;
      return true;
    case 1:
      if (!IsIconic(hostitel_)) {
        return true;
      }
      editorIkonou = IsIconic(okno_) != FALSE;
      hostitelPovolen = IsWindowEnabled(hostitel_) != FALSE;
      ShowWindow(hostitel_, SW_RESTORE);
      Stiskni(storno_);
      krok = 2;
      return true;
    default:
      return OknoSTitulkem("Zkouška fokusu") != nullptr;
    }
  });
  Edituj();
  ASSERT_FALSE(uzivatel.Vyprselo());
  EXPECT_FALSE(editorIkonou);
  EXPECT_TRUE(hostitelPovolen);
}

} // namespace
