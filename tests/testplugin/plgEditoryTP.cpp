/*
 * Declares the test plugin's record table, its browse and two editor forms, and registers them.
 * PridejEditory adds the table and browse by pointer, plus one by-value action entry that gives a
 * host browse the host-table editor. A browse or action entry never holds a form directly: it
 * points at descriptor constants that pair a class name with a factory, and the framework calls
 * the factory when it needs the form. Each editor binds its controls to columns by system name in
 * FormCreate, so those names must match the column names declared in Zaznamy or in the host table.
 */
#include "testplugin/plgEditoryTP.h"

#include "actions/plgAkceTab.h"
#include "data/plgQuery.h"
#include "forms/plgEdit.h"
#include "testplugin/plgDefinice.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"

namespace plgtest {

namespace {

using namespace plg;

// Builds a plain column from its system name, public caption, type, length and nullability. All
// other attributes keep their defaults.
TplgAtributTabulky Sloupec(std::string jmeno, std::string verejne, TplgTypAtributu typ,
                           std::int16_t delka, TplgNULL n) {
  TplgAtributTabulky a;
  a.JmenoSys = std::move(jmeno);
  a.JmenoVerejne = std::move(verejne);
  a.Typ = typ;
  a.Delka = delka;
  a.NULL_ = n;
  return a;
}

// A column that carries only a user type. The framework supplies the standard column of that kind,
// so no name or type is set here.
TplgAtributTabulky Druh(TplgUzivatelskyTypAtributu utyp) {
  TplgAtributTabulky a;
  a.UTyp = utyp;
  return a;
}

// The table behind the record browse, registered under tTestZaznamy.
TplgTabulkaDef Zaznamy() {
  TplgTabulkaDef t;
  t.SelfIdent = tTestZaznamy;
  t.JmenoSys = "Tabx_TPZaznamy";
  t.Jmeno = "Záznamy testovacího pluginu";
  TplgAtributTabulky stav = Sloupec("Stav", "Stav", taInt, 0, nNULL);
  // The conversion list holds value=text pairs separated by bare CR. It also has a NULL entry, so
  // an empty state shows a text of its own.
  stav.Konverze = "0=Rozpracovaný\r1=Hotový\rNULL=(bez stavu)";
  TplgAtributTabulky aktivni = Sloupec("Aktivni", "Aktivní", taBoolean, 0, nNOTNULL);
  aktivni.ServerDEFAULT = "0";
  TplgAtributTabulky sDPH = Sloupec("CenaSDPH", "Cena s DPH", taNumeric_19_6, 0, nNULL);
  // A computed column evaluated from Cena. For example, a price of 100 stores 121 here.
  sDPH.Pocitany = "Cena*1.21";
  TplgAtributTabulky priorita = Sloupec("Priorita", "Priorita", taByte, 0, nNULL);
  priorita.Konverze = "1=Nízká\r2=Běžná\r3=Vysoká";
  TplgAtributTabulky mnozstvi = Sloupec("Mnozstvi", "Množství", taNumeric_19_6, 0, nNULL);
  mnozstvi.MaskaDisplay = "#,##0.000";
  // The column order here is the table's column order. The standard system-number column comes
  // first, and the change stamps and editor lock come last.
  t.Atributy = {Druh(plg_utaSystemoveCislo),
                Sloupec("Nazev", "Název", taNVarChar, 40, nNOTNULL),
                Sloupec("Kod", "Kód", taVarChar, 10, nNULL),
                stav,
                Sloupec("Cena", "Cena", taNumeric_19_6, 0, nNULL),
                sDPH,
                aktivni,
                priorita,
                mnozstvi,
                Sloupec("Poznamka", "Poznámka", taNVarChar, -1, nNULL),
                Druh(plg_utaZmenil),
                Druh(plg_utaDatZmeny),
                Druh(plg_utaBlokovaniEditoru)};
  return t;
}

// The frame on the second page: the price.
class TFrameCena : public TFramePLG {
public:
  // The frame is a fixed 380x45 strip holding one label and edit pair.
  explicit TFrameCena(ui::Control* parent) : TFramePLG(parent, "FrameCena") {
    SetBounds({0, 0, 380, 45});
    LabelCena.SetBounds({8, 15, 85, 13});
    EditCena.SetBounds({100, 12, 120, 21});
  }
  ui::Label LabelCena{this, "LabelCena"};
  ui::Edit EditCena{this, "EditCena"};
  // Binds the pair through the owning editor form rather than the frame. It therefore works only
  // once EditForm has been set on the frame.
  void OnCreateEditForm() override { EditForm->SetLabelAndDBEdit(LabelCena, EditCena, "Cena"); }
};

// The record editor: name, code, the state chosen from its conversion list and the active
// flag on the first page, the price frame on the second.
class TfrmTPZaznam : public TfrmPlgEditor {
public:
  // Member controls are constructed before this body runs, so each one can be positioned here.
  explicit TfrmTPZaznam(TplgAkcePrehledu& akce) : TfrmPlgEditor(akce, "TfrmTPZaznam") {
    SetCaption("Záznam");
    TabSheetEdit1.SetCaption("Základní");
    // One field a row: the label on the left, its edit beside it.
    const std::pair<ui::Label*, ui::Control*> radky[] = {
        {&LabelNazev, &EditNazev}, {&LabelKod, &EditKod}, {&LabelStav, &ComboStav}};
    // The loop places each row 27 pixels below the previous one: rows start at 12, 39 and 66, and
    // each label sits 3 pixels lower than its edit.
    int top = 12;
    for (const auto& [popisek, edit] : radky) {
      popisek->SetBounds({8, top + 3, 85, 13});
      edit->SetBounds({100, top, 260, 21});
      top += 27;
    }
    // These calls must come after the loop, because they shrink the width of 260 that the loop
    // gave Kod and Stav.
    EditKod.SetBounds({100, 39, 100, 21});
    ComboStav.SetBounds({100, 66, 140, 21});
    // The check box carries its own caption: its label stays hidden.
    LabelAktivni.SetVisible(false);
    CheckAktivni.SetBounds({100, 95, 140, 17});
    LabelMnozstvi.SetBounds({8, 121, 85, 13});
    EditMnozstvi.SetBounds({100, 118, 120, 21});
    // The priority's conversion list as exclusive choices; the group carries its caption.
    RadioPriorita.SetBounds({8, 143, 352, 38});
    RadioPriorita.columns = 3;
    LabelPriorita.SetVisible(false);
    LabelPoznamka.SetBounds({8, 188, 85, 13});
    MemoPoznamka.SetBounds({100, 185, 260, 46});
  }
  ui::Label LabelNazev{&TabSheetEdit1, "LabelNazev"};
  ui::Edit EditNazev{&TabSheetEdit1, "EditNazev"};
  ui::Label LabelKod{&TabSheetEdit1, "LabelKod"};
  ui::Edit EditKod{&TabSheetEdit1, "EditKod"};
  ui::Label LabelStav{&TabSheetEdit1, "LabelStav"};
  // The state's conversion list to choose from.
  ui::ComboBox ComboStav{&TabSheetEdit1, "ComboStav"};
  ui::Label LabelAktivni{&TabSheetEdit1, "LabelAktivni"};
  ui::CheckBox CheckAktivni{&TabSheetEdit1, "CheckAktivni"};
  ui::Label LabelMnozstvi{&TabSheetEdit1, "LabelMnozstvi"};
  // Shown by the column's display mask when not edited.
  ui::Edit EditMnozstvi{&TabSheetEdit1, "EditMnozstvi"};
  ui::Label LabelPriorita{&TabSheetEdit1, "LabelPriorita"};
  ui::RadioGroup RadioPriorita{&TabSheetEdit1, "RadioPriorita"};
  ui::Label LabelPoznamka{&TabSheetEdit1, "LabelPoznamka"};
  ui::Memo MemoPoznamka{&TabSheetEdit1, "MemoPoznamka"};
  // TabSheetEdit2 is declared before FrameCena because the frame is constructed with its address
  // as parent. Members are initialised in declaration order.
  ui::TabSheet TabSheetEdit2{PageControlEdit, "TabSheetEdit2"};
  TFrameCena FrameCena{&TabSheetEdit2};

protected:
  // The base FormCreate runs first. Each SetLabelAndDBEdit call then ties a label and its control
  // to the named column, which must exist in Zaznamy.
  void FormCreate() override {
    TfrmPlgEditor::FormCreate();
    TabSheetEdit2.SetCaption("Ceny");
    SetLabelAndDBEdit(LabelNazev, EditNazev, "Nazev");
    SetLabelAndDBEdit(LabelKod, EditKod, "Kod");
    SetLabelAndDBEdit(LabelStav, ComboStav, "Stav");
    SetLabelAndDBEdit(LabelAktivni, CheckAktivni, "Aktivni");
    SetLabelAndDBEdit(LabelMnozstvi, EditMnozstvi, "Mnozstvi");
    SetLabelAndDBEdit(LabelPriorita, RadioPriorita, "Priorita");
    SetLabelAndDBEdit(LabelPoznamka, MemoPoznamka, "Poznamka");
  }
  // The && short-circuits, so the filled-in check on Nazev runs only after the base validation
  // succeeds. It matches Nazev being NOT NULL.
  bool Validace() override {
    return TfrmPlgEditor::Validace() && TestujVyplnenost(EditNazev, DataSet().FieldByName("Nazev"));
  }
};

// The host-table editor: name of a stock card.
class TfrmTPKmen : public TfrmPlgEditor {
public:
  explicit TfrmTPKmen(TplgAkcePrehledu& akce) : TfrmPlgEditor(akce, "TfrmTPKmen") {
    SetCaption("Kmenová karta");
    LabelNazev.SetBounds({8, 15, 85, 13});
    EditNazev.SetBounds({100, 12, 260, 21});
  }
  ui::Label LabelNazev{&TabSheetEdit1, "LabelNazev"};
  // The control name differs from the label name. The column it is bound to, Nazev1, belongs to
  // the host table.
  ui::Edit EditNazev{&TabSheetEdit1, "EditNazev1"};

protected:
  void FormCreate() override {
    TfrmPlgEditor::FormCreate();
    SetLabelAndDBEdit(LabelNazev, EditNazev, "Nazev1");
  }
};

// Each descriptor pairs the registered class name with a factory. The factory builds the form
// through CreateEditor for the action object it is given.
const TplgTridaEditoru kEditorZaznamu{"TfrmTPZaznam", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                        return TfrmPlgEditor::CreateEditor<TfrmTPZaznam>(a);
                                      }};
const TplgTridaEditoru kEditorKmene{"TfrmTPKmen", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                      return TfrmPlgEditor::CreateEditor<TfrmTPKmen>(a);
                                    }};
// The two action descriptors differ in the class their factory creates and in the flag that
// follows it.
const TplgTridaAkcePrehledu kAkceZaznamu{
    "TdmTPZaznamy", [](const Zalmor& z) -> TplgAkcePrehledu* { return new TplgAkcePrehledu(z); },
    false};
const TplgTridaAkcePrehledu kAkceKmene{
    "TdmTPKmen", [](const Zalmor& z) -> TplgAkcePrehledu* { return new TplgAkceZalmorPrehledu(z); },
    true};

// Builds the default browse over tTestZaznamy. It reads through its own view rather than the table
// itself.
TplgVychoziNastaveniBrowse PrehledZaznamu() {
  TplgVychoziNastaveniBrowse b;
  b.SelfIdent = bTestZaznamy;
  b.Jmeno = "Záznamy testovacího pluginu";
  b.HlavniTabulka = tTestZaznamy;
  b.JmenoView = "hvw_TPZaznamy";
  // SELECT names the same five columns as the view, separated by CR. Stav appears by its value,
  // and its conversion list applies where it is shown.
  b.DefiniceView = "SELECT ID, Nazev, Kod, Stav, Cena FROM Tabx_TPZaznamy";
  b.SELECT = "ID\rNazev\rKod\rStav\rCena";
  b.ORDERBY = "Nazev";
  // These pointers refer to namespace-scope constants, so they stay valid for as long as the
  // declarations are used.
  b.DMAkceClass = &kAkceZaznamu;
  b.EditorClass = &kEditorZaznamu;
  b.GUID_ActionNew = kGuidNovy;
  b.GUID_ActionEdit = kGuidOprava;
  b.GUID_ActionDelete = kGuidSmazat;
  return b;
}

} // namespace

// The table and browse are function-local statics, built once. The addresses pushed here therefore
// outlive the call, and a repeated call pushes the same objects again.
void PridejEditory(plg::TplgDefinice& d) {
  static plg::TplgTabulkaDef zaznamy = Zaznamy();
  static plg::TplgVychoziNastaveniBrowse prehled = PrehledZaznamu();
  d.Tabulky.push_back(&zaznamy);
  d.Browsy.push_back(&prehled);
  // This action entry is copied into ExtAkce by value. It attaches the host-table editor and the
  // two action GUIDs to the host browse kBrowseKmenZbozi.
  plg::TplgExtAkceDef kmen;
  kmen.BrowseID = kBrowseKmenZbozi;
  kmen.DMAkceClass = &kAkceKmene;
  kmen.EditorClass = &kEditorKmene;
  kmen.GUID_ActionNew = kGuidNovyKmen;
  kmen.GUID_ActionEdit = kGuidOpravaKmen;
  d.ExtAkce.push_back(kmen);
}

} // namespace plgtest
