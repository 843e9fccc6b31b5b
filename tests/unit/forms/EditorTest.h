// The record editor's test fixture: an action host over a recording host, a table with the
// editor lock, an editor of its columns, and the headless toolkit.
#pragma once

#include "actions/plgAkce.h"
#include "forms/plgEdit.h"
#include "platform/exceptions.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/uiHeadless.h"

#include "support/RecordingZalmor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace editortest {

using namespace plg;
using plgtest::FakeResult;
using plgtest::RecordingZalmor;
using testing::HasSubstr;
namespace ui = plg::ui;

// Builds a column definition from its system name, type, nullability and length; other fields keep
// their defaults, and nullability defaults to nNULL with length 0.
inline TplgAtributTabulky Sloupec(std::string jmeno, TplgTypAtributu typ, TplgNULL n = nNULL,
                                  std::int16_t delka = 0) {
  TplgAtributTabulky a;
  a.JmenoSys = std::move(jmeno);
  a.Typ = typ;
  a.NULL_ = n;
  a.Delka = delka;
  return a;
}

// A table with the editor lock and the change stamps, standing in for tZadna.
inline TplgTabulkaDef Tabulka(std::uint8_t vlastnosti = 0, bool sZamkem = true) {
  TplgTabulkaDef t;
  t.JmenoSys = "Tabx_Zkouska";
  t.DalsiVlastnosti = vlastnosti;
  // The column order is the order of values in the scripted result rows: ID, Nazev, Kod, Zmenil,
  // DatZmeny, then the lock and any columns a test appends.
  t.Atributy = {Sloupec("ID", taIdentity, nNOTNULL), Sloupec("Nazev", taNVarChar, nNOTNULL, 40),
                Sloupec("Kod", taVarChar, nNULL, 10), Sloupec("Zmenil", taNVarChar, nNULL, 128),
                Sloupec("DatZmeny", taDateTime)};
  // Without the lock column a row has five base values, and appended columns start at the sixth.
  if (sZamkem) {
    t.Atributy.push_back(Sloupec("BlokovaniEditoru", taSmallInt));
  }
  return t;
}

// Action host whose after-insert and after-update scripts are the public strings poInsert and
// poUpdate, empty unless a test sets them, and which reports itself as a plugin overview.
class Akce : public TplgAkcePrehledu {
public:
  using TplgAkcePrehledu::TplgAkcePrehledu;
  bool JePrehledPluginu() const override { return true; }
  std::string poInsert;
  std::string poUpdate;
  std::string AfterInsertSkript() override { return poInsert; }
  std::string AfterUpdateSkript() override { return poUpdate; }
};

// An editor whose descendant may forget to chain FormCreate.
class Editor : public TfrmPlgEditor {
public:
  // Static, so it is shared by every Editor and outlives a single test; SetUp resets it. When
  // true, FormCreate skips the base FormCreate entirely.
  static inline bool zapomenout = false;
  // Receives the shown editor from the fixture's toolkit hook; while it is null, the hook presses
  // Escape instead.
  static inline std::function<void(Editor&)> uzivatel;
  explicit Editor(TplgAkcePrehledu& a) : TfrmPlgEditor(a, "TfrmZkouska") {}
  ui::Label LabelNazev{&TabSheetEdit1, "LabelNazev"};
  ui::Edit EditNazev{&TabSheetEdit1, "EditNazev"};

protected:
  void FormCreate() override {
    if (!zapomenout) {
      TfrmPlgEditor::FormCreate();
    }
  }
};

// Editor class record naming "TfrmZkouska", whose factory builds an Editor through CreateEditor;
// NovaAkce hands its address to Create.
const TplgTridaEditoru kEditor{"TfrmZkouska", [](TplgAkcePrehledu& a) -> TfrmPlgEditor* {
                                 return TfrmPlgEditor::CreateEditor<Editor>(a);
                               }};

class Editace : public ::testing::Test {
protected:
  void SetUp() override {
    // NastavToolkit returns the toolkit it replaces, which TearDown reinstates.
    previous_ = ui::NastavToolkit(&tk);
    // The cast assumes every shown form is an Editor; tests showing other editor classes replace
    // tk.user.
    tk.user = [this](ui::Form& f) {
      if (Editor::uzivatel) {
        Editor::uzivatel(static_cast<Editor&>(f));
      } else {
        f.KeyEscape();
      }
    };
    // Both statics survive from the previous test, so they are cleared before each one.
    Editor::zapomenout = false;
    Editor::uzivatel = nullptr;
  }
  void TearDown() override {
    ui::NastavToolkit(previous_);
    // Reinstalls the definition found before the first Tabulka call, or null if Tabulka was never
    // called.
    plgNastavTabulkuDef(tZadna, puvodni_);
  }
  // Stores a copy in def_ and installs its address for tZadna; only the first call records the
  // predecessor, so a second call cannot make TearDown restore this test's own definition.
  void Tabulka(TplgTabulkaDef t) {
    def_ = std::move(t);
    TplgTabulkaDef* predchozi = plgNastavTabulkuDef(tZadna, &def_);
    if (!nastaveno_) {
      puvodni_ = predchozi;
      nastaveno_ = true;
    }
  }
  std::unique_ptr<Akce> NovaAkce() {
    // The action talks to the recording host through a Zalmor wrapper; it is created for bZadny
    // with the kEditor class.
    auto a = std::make_unique<Akce>(Zalmor(&host));
    a->Create(bZadny, &kEditor);
    return a;
  }
  // The record row: ID 7, "Stul", "K1", Zmenil, DatZmeny, lock.
  void Zaznam(plg::Variant zamek) {
    // Answers by the text of each statement; zamek is captured by value, so the row and the lock
    // reply see the same value.
    host.answer = [zamek](const std::string& s) -> std::optional<FakeResult> {
      // rfind at position 0 is a prefix test, matching only the record load.
      if (s.rfind("SELECT ID,Nazev", 0) == 0) {
        return FakeResult{{},
                          {{Variant(7), Variant("Stul"), Variant("K1"), Variant::Null(),
                            Variant::Null(), zamek}}};
      }
      // The conditional lock: taken while the record is free.
      if (s.find("\rSELECT @@ROWCOUNT") != std::string::npos) {
        // The lock attempt reports 1 row when the stored lock is null and 0 otherwise, so a
        // non-null zamek makes the lock fail.
        return FakeResult{{}, {{Variant(zamek.IsNull() ? 1 : 0)}}};
      }
      // Every identity or ID query the editor may issue answers 7, the loaded record's ID.
      if (s.find("SCOPE_IDENTITY()") != std::string::npos ||
          s.find("\rSELECT 7") != std::string::npos ||
          s.find("\rIF @@ROWCOUNT<>0 SELECT 7") != std::string::npos ||
          s.find("\rSELECT @ID") != std::string::npos) {
        return FakeResult{{}, {{Variant(7)}}};
      }
      return std::nullopt;
    };
  }
  // Keeps the recorded statements in order, minus the record load and those mentioning
  // TabVelikostEditOkna or TabObecnyPrehled, which leaves the writes.
  std::vector<std::string> Zapisy() const {
    std::vector<std::string> v;
    for (const auto& s : host.sql) {
      if (s.rfind("SELECT ID,Nazev", 0) != 0 &&
          s.find("TabVelikostEditOkna") == std::string::npos &&
          s.find("TabObecnyPrehled") == std::string::npos) {
        v.push_back(s);
      }
    }
    return v;
  }

  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  RecordingZalmor host;
  TplgTabulkaDef def_;
  // Null until the first Tabulka call; nastaveno_ marks whether it has been recorded.
  TplgTabulkaDef* puvodni_ = nullptr;
  bool nastaveno_ = false;
};

} // namespace editortest
