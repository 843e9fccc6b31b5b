// The record editor's controls: focus order, sizing, bound values, menus and the customer designs.

#include "unit/forms/EditorTest.h"

#include "forms/plgEdit_Kelbar.h"
#include "forms/plgForm_Kelbar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace editortest;

// ActionEdit opens the editor on record 7, which is free, so its lock succeeds; the hook records
// the focus at the start, after Tab and after Shift+Tab, then closes with Storno.
TEST_F(Editace, TabFromTheLastFieldLandsOnOkAndShiftTabFromOkOnTheLastField) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  std::vector<std::string> fokus;
  Editor::uzivatel = [&fokus](Editor& e) {
    fokus.push_back(e.ActiveControl()->Name());
    e.SelectNext(true);
    fokus.push_back(e.ActiveControl()->Name());
    e.SelectNext(false);
    fokus.push_back(e.ActiveControl()->Name());
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(fokus, (std::vector<std::string>{"EditNazev", "ButtonOK", "EditNazev"}));
}

// The editor is not scaled, takes the host's font and never scrolls; every control but labels
// and panels sizes itself where it can, frames included.
TEST_F(Editace, ControlsOtherThanLabelsAndPanelsAreAutoSized) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  // The constructor turns autoSize off on the edit, the toolbar and an added frame; by the time
  // the hook sees the shown editor, all three must read true again.
  struct SRamcem : Editor {
    explicit SRamcem(TplgAkcePrehledu& a) : Editor(a) {
      EditNazev.autoSize = false;
      ToolBarEdit.autoSize = false;
      ramec.autoSize = false;
    }
    TFramePLG ramec{&TabSheetEdit1, "Ramec"};
  };
  // Static storage keeps the class record alive for as long as the action holds its address, as
  // with kEditor.
  static const TplgTridaEditoru trida{"SRamcem", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<SRamcem>(a);
                                      }};
  std::vector<bool> stav;
  Editor::uzivatel = [&stav](Editor& e) {
    // The cast holds because this class record's factory creates SRamcem.
    auto& r = static_cast<SRamcem&>(e);
    stav = {r.EditNazev.autoSize, r.ToolBarEdit.autoSize, r.ramec.autoSize, r.scaled, r.parentFont,
            r.autoScroll};
    e.ButtonStorno.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &trida);
  a->ActionEdit();
  // Order: the three autoSize flags, then scaled false, parentFont true and autoScroll false.
  EXPECT_EQ(stav, (std::vector<bool>{true, true, true, false, true, false}));
}

// A combo box bound to a column with a conversion list offers its texts, shows the text of
// the stored value and stores the value of the chosen text ("NULL" as the SQL null).
TEST_F(Editace, ComboBoxChoosesFromTheConversionListAndStoresTheValue) {
  TplgTabulkaDef t = ::Tabulka();
  // Appended after the lock column, so Stav is the seventh value of the row below.
  TplgAtributTabulky stav = Sloupec("Stav", taInt);
  // Entries are value=text pairs separated by \r; the key NULL stands for the SQL null.
  stav.Konverze = "0=Rozpracovaný\r1=Hotový\rNULL=(bez stavu)";
  t.Atributy.push_back(stav);
  Tabulka(std::move(t));
  host.currentID = Variant(7);
  host.answer = [](const std::string& s) -> std::optional<FakeResult> {
    if (s.rfind("SELECT ID,Nazev", 0) == 0) {
      // The lock is null, so the record is free, and Stav holds 1, which must show as "Hotový".
      return FakeResult{{},
                        {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                          Variant::Null(), Variant::Null(), Variant(1)}}};
    }
    if (s.find("\rSELECT @@ROWCOUNT") != std::string::npos) {
      return FakeResult{{}, {{Variant(1)}}};
    }
    // Answers the statement ending in IF @@ROWCOUNT<>0 SELECT 7 with the record's ID 7.
    if (s.find("\rIF @@ROWCOUNT<>0 SELECT 7") != std::string::npos) {
      return FakeResult{{}, {{Variant(7)}}};
    }
    return std::nullopt;
  };
  struct SVolbou : Editor {
    explicit SVolbou(TplgAkcePrehledu& a) : Editor(a) {}
    ui::Label LabelStav{&TabSheetEdit1, "LabelStav"};
    ui::ComboBox ComboStav{&TabSheetEdit1, "ComboStav"};

  protected:
    void FormCreate() override {
      // Binding after the chained FormCreate runs the base setup first.
      Editor::FormCreate();
      SetLabelAndDBEdit(LabelStav, ComboStav, "Stav");
    }
  };
  static const TplgTridaEditoru trida{"SVolbou", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<SVolbou>(a);
                                      }};
  std::vector<std::string> polozky;
  std::string zobrazeno;
  bool prazdne = false;
  Editor::uzivatel = [&](Editor& e) {
    auto& c = static_cast<SVolbou&>(e).ComboStav;
    polozky = c.Items();
    zobrazeno = c.Text();
    // Index 2 is "(bez stavu)", whose key is NULL, so the bound field must turn null at once.
    c.Select(2);
    prazdne = e.DataSet().FieldByName("Stav").IsNull();
    e.ButtonOK.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &trida);
  a->ActionEdit();
  EXPECT_EQ(polozky, (std::vector<std::string>{"Rozpracovaný", "Hotový", "(bez stavu)"}));
  EXPECT_EQ(zobrazeno, "Hotový");
  EXPECT_TRUE(prazdne);
  const auto zapisy = Zapisy();
  // Two writes remain after Zapisy filters; the later one sets Stav to NULL for ID 7 with
  // BlokovaniEditoru cleared in the same statement.
  ASSERT_EQ(zapisy.size(), 2u);
  EXPECT_THAT(zapisy[1], HasSubstr("BlokovaniEditoru=NULL,\rStav=NULL\rWHERE ID=7"));
}

TEST_F(Editace, LeavingAFieldForOkOrStornoDoesNotTestIt) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  std::vector<bool> testy;
  Editor::uzivatel = [&testy](Editor& e) {
    // Each exit from EditNazev records whether it is tested: leaving for Storno and for OK gives
    // false, and Tab, which lands on a control placed before OK, gives true.
    e.EditNazev.OnExit = [&testy, &e] { testy.push_back(e.TestovatOnExit()); };
    e.SetFocusTo(&e.ButtonStorno);
    e.SetFocusTo(&e.EditNazev);
    e.SetFocusTo(&e.ButtonOK);
    e.SetFocusTo(&e.EditNazev);
    e.SelectNext(true); // Tab: to the trap before OK
    // Cleared before closing, so the Storno click adds no fourth entry.
    e.EditNazev.OnExit = nullptr;
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(testy, (std::vector<bool>{false, false, true}));
}

// An editor of a price and a count, both typed as text.
class EditorCisel : public TfrmPlgEditor {
public:
  static inline std::function<void(EditorCisel&)> uzivatel;
  explicit EditorCisel(TplgAkcePrehledu& a) : TfrmPlgEditor(a, "TfrmCisla") {}
  ui::Label LabelCena{&TabSheetEdit1, "LabelCena"};
  ui::Edit EditCena{&TabSheetEdit1, "EditCena"};
  ui::Label LabelPocet{&TabSheetEdit1, "LabelPocet"};
  ui::Edit EditPocet{&TabSheetEdit1, "EditPocet"};

protected:
  void FormCreate() override {
    TfrmPlgEditor::FormCreate();
    SetLabelAndDBEdit(LabelCena, EditCena, "Cena");
    SetLabelAndDBEdit(LabelPocet, EditPocet, "Pocet");
  }
};

const TplgTridaEditoru kEditorCisel{"TfrmCisla", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                      return TfrmPlgEditor::CreateEditor<EditorCisel>(a);
                                    }};

// Typing is not converted per keystroke: a lone "-" is no error while the price is typed; an
// integer "12a" is reported once on leaving the field, naming it, and the field takes the
// focus back; OK converts what is still typed, and text that stays invalid keeps the editor
// open without writing.
TEST_F(Editace, TypedTextIsConvertedOnLeavingTheFieldAndOnSave) {
  // No lock column, so the row carries Cena and Pocet as its sixth and seventh values.
  TplgTabulkaDef t = ::Tabulka(0, false);
  t.Atributy.push_back(Sloupec("Cena", taNumeric_19_6));
  t.Atributy.push_back(Sloupec("Pocet", taInt));
  for (auto& a : t.Atributy) {
    // The public name copies the system name, so the error message names the field as Pocet.
    a.JmenoVerejne = a.JmenoSys;
  }
  Tabulka(t);
  host.currentID = Variant(7);
  host.answer = [](const std::string& s) -> std::optional<FakeResult> {
    if (s.rfind("SELECT ID,Nazev", 0) == 0) {
      return FakeResult{{},
                        {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                          Variant::Null(), Variant(1.5), Variant(3)}}};
    }
    return std::nullopt;
  };
  // 99 marks a count that was never reached, as distinct from a real zero.
  std::size_t chybPoMinusu = 99, chybPoOdchodu = 99, chybPoUlozeni = 99;
  std::string pocetPoChybe, aktivniPoChybe, aktivniPoUlozeni;
  bool otevrenoPoUlozeni = false;
  // The hook runs a second time while the editor stays open after the failed save; krok separates
  // the first pass from the second.
  int krok = 0;
  EditorCisel::uzivatel = [&](EditorCisel& e) {
    if (krok++ == 0) {
      e.SetFocusTo(&e.EditCena);
      // A lone "-" is an unfinished number and must add no error.
      e.EditCena.SetText("-");
      chybPoMinusu = host.errors.size();
      // The comma-decimal text is taken on save as -2.5, as the final write shows.
      e.EditCena.SetText("-2,5");
      e.SetFocusTo(&e.EditPocet);
      e.EditPocet.SetText("12a");
      // Leaving EditPocet with "12a" adds one error, keeps the stored 3 and sends focus back to
      // EditPocet.
      e.SetFocusTo(&e.EditCena);
      chybPoOdchodu = host.errors.size();
      pocetPoChybe = e.DataSet().FieldByName("Pocet").AsString();
      aktivniPoChybe = e.ActiveControl()->Name();
      // Moving to OK is not tested, so the count stays at 1 until the click's conversion adds the
      // second error.
      e.SetFocusTo(&e.ButtonOK); // leaving for OK: the save converts
      e.ButtonOK.Click();        // still "12a"
      return;
    }
    chybPoUlozeni = host.errors.size();
    otevrenoPoUlozeni = e.Showing();
    aktivniPoUlozeni = e.ActiveControl()->Name();
    // Valid text this time, so the second OK saves and the editor closes.
    e.EditPocet.SetText("12");
    e.ButtonOK.Click();
  };
  // Replaces the fixture hook, whose cast to Editor does not fit this class.
  tk.user = [](ui::Form& f) { EditorCisel::uzivatel(static_cast<EditorCisel&>(f)); };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &kEditorCisel);
  a->ActionEdit();
  EXPECT_EQ(chybPoMinusu, 0u);
  EXPECT_EQ(chybPoOdchodu, 1u);
  ASSERT_GE(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "Hodnota \"12a\" není platná pro položku \x01Pocet\x01 !");
  EXPECT_EQ(pocetPoChybe, "3");
  EXPECT_EQ(aktivniPoChybe, "EditPocet");
  EXPECT_EQ(chybPoUlozeni, 2u);
  EXPECT_TRUE(otevrenoPoUlozeni);
  EXPECT_EQ(aktivniPoUlozeni, "EditPocet");
  EXPECT_EQ(host.errors.size(), 2u);
  const auto zapisy = Zapisy();
  ASSERT_FALSE(zapisy.empty());
  EXPECT_THAT(zapisy.back(), HasSubstr("Cena=-2.5"));
  EXPECT_THAT(zapisy.back(), HasSubstr("Pocet=12"));
}

// An editor with a radio group, a memo and a masked price.
class EditorVoleb : public TfrmPlgEditor {
public:
  static inline std::function<void(EditorVoleb&)> uzivatel;
  explicit EditorVoleb(TplgAkcePrehledu& a) : TfrmPlgEditor(a, "TfrmVolby") {}
  ui::Label LabelCena{&TabSheetEdit1, "LabelCena"};
  ui::Edit EditCena{&TabSheetEdit1, "EditCena"};
  ui::Label LabelStav{&TabSheetEdit1, "LabelStav"};
  ui::RadioGroup RadioStav{&TabSheetEdit1, "RadioStav"};
  ui::Label LabelKod{&TabSheetEdit1, "LabelKod"};
  ui::Memo MemoKod{&TabSheetEdit1, "MemoKod"};

protected:
  void FormCreate() override {
    TfrmPlgEditor::FormCreate();
    SetLabelAndDBEdit(LabelCena, EditCena, "Cena");
    SetLabelAndDBEdit(LabelStav, RadioStav, "Stav");
    SetLabelAndDBEdit(LabelKod, MemoKod, "Kod");
  }
};

const TplgTridaEditoru kEditorVoleb{"TfrmVolby", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                      return TfrmPlgEditor::CreateEditor<EditorVoleb>(a);
                                    }};

// The radio group shows the column's conversion list and stores the chosen value; the memo
// edits its text column; the price shows by its display mask and, while edited, as the
// number it holds, kept to its precision.
TEST_F(Editace, RadioGroupMemoMaskAndPrecisionAreBound) {
  // No lock column; Cena carries a display mask and Stav a two-entry conversion list.
  TplgTabulkaDef t = ::Tabulka(0, false);
  TplgAtributTabulky cena = Sloupec("Cena", taNumeric_19_6);
  cena.MaskaDisplay = "#,##0.00 Kč";
  TplgAtributTabulky stav = Sloupec("Stav", taInt);
  stav.Konverze = "0=Rozpracovaný\r1=Hotový";
  t.Atributy.push_back(cena);
  t.Atributy.push_back(stav);
  Tabulka(t);
  host.currentID = Variant(7);
  host.answer = [](const std::string& s) -> std::optional<FakeResult> {
    if (s.rfind("SELECT ID,Nazev", 0) == 0) {
      return FakeResult{{},
                        {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                          Variant::Null(), Variant(1234.5), Variant(1)}}};
    }
    return std::nullopt;
  };
  std::string zobrazeno, editovano, poPrevodu, memo;
  std::vector<std::string> volby;
  int zvoleno = -1;
  bool memoJenKeCteni = true;
  EditorVoleb::uzivatel = [&](EditorVoleb& e) {
    // The focused field shows the plain number "1234.5", while once focus leaves it shows the
    // masked "1 234,50 Kč".
    editovano = e.EditCena.Text(); // the first field has the focus
    e.SetFocusTo(&e.RadioStav);
    zobrazeno = e.EditCena.Text();
    volby = e.RadioStav.items;
    zvoleno = e.RadioStav.ItemIndex();
    memo = e.MemoKod.Text();
    memoJenKeCteni = e.MemoKod.readOnly;
    e.SetFocusTo(&e.EditCena);
    // Seven decimals are typed; after leaving, the field shows "2,12 Kč" by the mask, while the
    // save writes 2.123457, rounded to six places.
    e.EditCena.SetText("2,1234567");
    e.SetFocusTo(&e.RadioStav);
    poPrevodu = e.EditCena.Text();
    // Index 0 is "Rozpracovaný", whose value 0 is the one written.
    e.RadioStav.Select(0);
    e.MemoKod.Type("K2\r\nřádek");
    e.ButtonOK.Click();
  };
  tk.user = [](ui::Form& f) { EditorVoleb::uzivatel(static_cast<EditorVoleb&>(f)); };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &kEditorVoleb);
  a->ActionEdit();
  EXPECT_EQ(zobrazeno, "1 234,50 Kč");
  EXPECT_EQ(editovano, "1234.5");
  EXPECT_EQ(poPrevodu, "2,12 Kč");
  EXPECT_EQ(volby, (std::vector<std::string>{"Rozpracovaný", "Hotový"}));
  EXPECT_EQ(zvoleno, 1);
  EXPECT_EQ(memo, "K1");
  EXPECT_FALSE(memoJenKeCteni);
  const auto zapisy = Zapisy();
  ASSERT_FALSE(zapisy.empty());
  EXPECT_THAT(zapisy.back(), HasSubstr("Cena=2.123457"));
  EXPECT_THAT(zapisy.back(), HasSubstr("Stav=0"));
  EXPECT_THAT(zapisy.back(), HasSubstr("K2\r\nřádek"));
}

// A right click in the editor shows its popup menu, as its actions button does.
TEST_F(Editace, RightClickPopsTheEditorsMenuUp) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  bool ukazana = false;
  Editor::uzivatel = [&ukazana](Editor& e) {
    // ContextMenu reports whether a menu was shown; the toolkit records the name of each popup
    // menu it shows.
    ukazana = e.ContextMenu();
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_TRUE(ukazana);
  EXPECT_EQ(tk.popupMenus, (std::vector<std::string>{"PopupMenuEdit"}));
}

TEST_F(Editace, ActionsButtonPopsTheEditorsMenuWhoseItemRestoresTheInitialBounds) {
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  // Scripts the headless user's choice in the next popup, here the item that restores the original
  // size.
  tk.popupAnswers = {"miOriginalniVelikost"};
  bool puvodni = false;
  Editor::uzivatel = [&puvodni](Editor& e) {
    const ui::Rect r = e.OriginalniRozmery();
    // Moves by 30,20 and widens by 50 from the original bounds, so a match afterwards requires all
    // four values restored.
    e.SetBounds({r.left + 30, r.top + 20, r.width + 50, r.height});
    e.tbAkce.Click();
    const ui::Rect po = e.Bounds();
    puvodni = po.left == r.left && po.top == r.top && po.width == r.width && po.height == r.height;
    e.ButtonStorno.Click();
  };
  NovaAkce()->ActionEdit();
  EXPECT_EQ(tk.popupMenus, (std::vector<std::string>{"PopupMenuEdit"}));
  EXPECT_TRUE(puvodni);
}

TEST_F(Editace, CustomerDesignsPlaceTheirControls) {
  // The predecessor design is checked standalone, with no table or action.
  TfrmPlgPredek_Kelbar dialog;
  EXPECT_EQ(dialog.Caption(), "frmPlgPredek_Kelbar");
  EXPECT_EQ(dialog.SpeedButtonAkce.Anchors(), unsigned(ui::akLeft | ui::akBottom));
  EXPECT_EQ(dialog.SpeedButtonAkce.Bounds().width, 23);
  const unsigned vse = ui::seFont | ui::seClient | ui::seBorder;
  EXPECT_EQ(dialog.styleElements, vse);

  // Adds nothing to TfrmPlgEditor_Kelbar, so the design checked below is that class's own.
  struct Zakaznicky : TfrmPlgEditor_Kelbar {
    explicit Zakaznicky(TplgAkcePrehledu& a) : TfrmPlgEditor_Kelbar(a) {}
  };
  static const TplgTridaEditoru trida{"Zakaznicky", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<Zakaznicky>(a);
                                      }};
  Tabulka(::Tabulka());
  host.currentID = Variant(7);
  Zaznam(Variant::Null());
  ui::Rect ok, storno;
  int sirkaTlacitek = 0;
  unsigned styl = 0;
  // Replaces the fixture hook; the cast targets TfrmPlgEditor because this editor is not an
  // Editor.
  tk.user = [&](ui::Form& f) {
    auto& e = static_cast<TfrmPlgEditor&>(f);
    ok = e.ButtonOK.Bounds();
    storno = e.ButtonStorno.Bounds();
    sirkaTlacitek = e.ToolBarEdit.buttonWidth;
    styl = e.styleElements;
    e.ButtonStorno.Click();
  };
  auto a = std::make_unique<Akce>(Zalmor(&host));
  a->Create(bZadny, &trida);
  a->ActionEdit();
  // Button positions, button width and style elements as placed by the customer design once the
  // editor is shown.
  EXPECT_EQ(ok.left, 235);
  EXPECT_EQ(storno.left, 316);
  EXPECT_EQ(sirkaTlacitek, 49);
  EXPECT_EQ(styl, vse);
}

} // namespace
