// The record editor's controls bound to the fields of its dataset: loading the controls, the
// conversion of typed text when a field is left and on save, masks and precision of the
// shown values, and the pairing of labels with their edits.
#include "forms/plgEdit.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "data/plgQuery.h"
#include "i18n/plgHlasky.h"
#include "platform/exceptions.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiMemo.h"
#include "ui/plgUI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace plg {

namespace {
// The number rounded to `desetin` decimals, with a point and without trailing zeros.
std::string CisloNaDesetiny(double v, int desetin) {
  char buf[400];
  const auto [p, ec] =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::max(0, desetin));
  if (ec != std::errc()) {
    return CisloNaText(v);
  }
  std::string s(buf, p);
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
      s.pop_back();
    }
  }
  return s == "-0" ? "0" : s;
}

// A number by a display mask: "0" a digit always shown, "#" a digit shown when it counts, ","
// in the integer part groups thousands (by a space), "." the decimal comma; text before and
// after the digits is kept; a second section after ";" is for negative numbers (without
// their sign) and a third for zero.
std::string CisloMaskou(double v, const std::string& maska) {
  std::vector<std::string> sekce;
  for (std::size_t od = 0;;) {
    const auto strednik = maska.find(';', od);
    sekce.push_back(maska.substr(od, strednik - od));
    if (strednik == std::string::npos) {
      break;
    }
    od = strednik + 1;
  }
  std::string m = sekce[0];
  bool znamenko = v < 0;
  if (v == 0 && sekce.size() > 2 && !sekce[2].empty()) {
    m = sekce[2];
  } else if (v < 0 && sekce.size() > 1 && !sekce[1].empty()) {
    m = sekce[1];
    znamenko = false;
  }
  const auto prvni = m.find_first_of("0#");
  if (prvni == std::string::npos) {
    return m;
  }
  const auto posledni = m.find_last_of("0#");
  const std::string pred = m.substr(0, prvni);
  const std::string za = m.substr(posledni + 1);
  const std::string jadro = m.substr(prvni, posledni - prvni + 1);
  const auto tecka = jadro.find('.');
  const std::string celaMaska = jadro.substr(0, tecka);
  const std::string desetinnaMaska = tecka == std::string::npos ? "" : jadro.substr(tecka + 1);
  const bool tisice = celaMaska.find(',') != std::string::npos;
  const auto nejmeneCelych = std::count(celaMaska.begin(), celaMaska.end(), '0');
  const auto desetin = std::count_if(desetinnaMaska.begin(), desetinnaMaska.end(),
                                     [](char c) { return c == '0' || c == '#'; });
  const auto nejmeneDesetin = std::count(desetinnaMaska.begin(), desetinnaMaska.end(), '0');
  std::string cislo = CisloNaDesetiny(std::fabs(v), static_cast<int>(desetin));
  const auto bod = cislo.find('.');
  std::string cela = cislo.substr(0, bod);
  std::string desetinna = bod == std::string::npos ? "" : cislo.substr(bod + 1);
  while (static_cast<long>(desetinna.size()) < nejmeneDesetin) {
    desetinna += '0';
  }
  if (cela == "0" && nejmeneCelych == 0) {
    cela.clear();
  }
  while (static_cast<long>(cela.size()) < nejmeneCelych) {
    cela.insert(0, "0");
  }
  if (tisice) {
    for (auto i = static_cast<long>(cela.size()) - 3; i > 0; i -= 3) {
      cela.insert(static_cast<std::size_t>(i), " ");
    }
  }
  const bool nula = cela.find_first_not_of("0 ") == std::string::npos &&
                    desetinna.find_first_not_of('0') == std::string::npos;
  return (znamenko && !nula ? "-" : "") + pred + cela + (desetinna.empty() ? "" : ",") + desetinna +
         za;
}

bool JeCelociselne(const TplgField& f) {
  return f.IsNumeric() && f.DataType() != TplgFieldType::ftFloat &&
         f.DataType() != TplgFieldType::ftBoolean;
}

// The text a bound edit shows for its field: while the user edits it, the value as typed
// (a float rounded to its precision); otherwise by the field's display mask.
std::string TextPole(const TplgField& f, bool editace) {
  if (f.IsNull() || f.OnGetText) {
    return f.Text();
  }
  const bool desetinne = f.DataType() == TplgFieldType::ftFloat;
  if (!desetinne && !JeCelociselne(f)) {
    return f.Text();
  }
  const double v = f.Value().AsDouble();
  if (!editace && !f.DisplayFormat.empty()) {
    return CisloMaskou(v, f.DisplayFormat);
  }
  return desetinne && f.Precision > 0 ? CisloNaDesetiny(v, f.Precision) : f.Text();
}

} // namespace

void TfrmPlgEditor::NactiOvladace() {
  TplgQuery& ds = DataSet();
  FNeprevedene.clear();
  FNacitamOvladace = true;
  for (ui::Control* c : AllControls()) {
    if (c->GetKind() == ui::Control::Kind::Edit) {
      auto* e = static_cast<ui::Edit*>(c);
      if (TplgField* f = e->dataField.empty() ? nullptr : ds.FindField(e->dataField)) {
        e->SetText(TextPole(*f, ActiveControl() == e));
        e->SetReadOnly(!ds.CanModify());
      }
    } else if (c->GetKind() == ui::Control::Kind::Memo) {
      auto* m = static_cast<ui::Memo*>(c);
      if (TplgField* f = m->dataField.empty() ? nullptr : ds.FindField(m->dataField)) {
        m->SetText(f->Text());
        m->SetReadOnly(!ds.CanModify());
      }
    } else if (c->GetKind() == ui::Control::Kind::RadioGroup) {
      // The field's text (a conversion list's text for its value) among the choices.
      auto* rg = static_cast<ui::RadioGroup*>(c);
      if (TplgField* f = rg->dataField.empty() ? nullptr : ds.FindField(rg->dataField)) {
        const auto it = std::find(rg->items.begin(), rg->items.end(), f->Text());
        rg->SetItemIndex(it == rg->items.end() ? -1 : static_cast<int>(it - rg->items.begin()));
        rg->SetEnabled(ds.CanModify());
      }
    } else if (c->GetKind() == ui::Control::Kind::ComboBox) {
      // The field's text (a conversion list's text for its value) among the items.
      auto* cb = static_cast<ui::ComboBox*>(c);
      if (TplgField* f = cb->dataField.empty() ? nullptr : ds.FindField(cb->dataField)) {
        const auto& items = cb->Items();
        const auto it = std::find(items.begin(), items.end(), f->Text());
        cb->SetItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
        cb->SetEnabled(ds.CanModify());
      }
    } else if (c->GetKind() == ui::Control::Kind::CheckBox) {
      auto* b = static_cast<ui::CheckBox*>(c);
      if (TplgField* f = b->dataField.empty() ? nullptr : ds.FindField(b->dataField)) {
        b->SetChecked(!f->IsNull() && f->Value().AsBoolean());
        b->SetEnabled(ds.CanModify());
      }
    }
  }
  FNacitamOvladace = false;
}

bool TfrmPlgEditor::PrevedVstup(ui::Edit& e) {
  const auto it = std::find(FNeprevedene.begin(), FNeprevedene.end(), &e);
  if (it == FNeprevedene.end()) {
    return true;
  }
  TplgQuery& ds = DataSet();
  TplgField* f = ds.FindField(e.dataField);
  if (f == nullptr || !ds.CanModify()) {
    FNeprevedene.erase(it);
    return true;
  }
  try {
    f->SetText(e.Text());
  } catch (const std::exception&) {
    HlasChybu(Format(plgHlaska(175), {e.Text(), GetEditCaption(e)}));
    SetComponentFocus(e);
    return false;
  }
  // A number keeps no more decimals than its column.
  if (f->DataType() == TplgFieldType::ftFloat && f->Precision > 0 && !f->IsNull()) {
    double zaokrouhleno = 0;
    if (TextNaCislo(CisloNaDesetiny(f->Value().AsDouble(), f->Precision), "", zaokrouhleno) &&
        zaokrouhleno != f->Value().AsDouble()) {
      f->SetValue(Variant(zaokrouhleno));
    }
  }
  FNeprevedene.erase(std::find(FNeprevedene.begin(), FNeprevedene.end(), &e));
  // The field shows its value as converted.
  UkazTextPole(e, true);
  return true;
}

void TfrmPlgEditor::UkazTextPole(ui::Edit& e, bool editace) {
  if (std::find(FNeprevedene.begin(), FNeprevedene.end(), &e) != FNeprevedene.end() ||
      FAkcePrehledu.MemDataSet() == nullptr) {
    return; // the user's text stays until it is converted
  }
  if (TplgField* f = DataSet().FindField(e.dataField)) {
    FNacitamOvladace = true;
    e.SetText(TextPole(*f, editace));
    FNacitamOvladace = false;
  }
}

TplgField* TfrmPlgEditor::PoleProZapis(const std::string& pole) {
  if (FNacitamOvladace) {
    return nullptr;
  }
  TplgQuery& ds = DataSet();
  return ds.CanModify() ? ds.FindField(pole) : nullptr;
}

bool TfrmPlgEditor::PrevedVstupy() {
  while (!FNeprevedene.empty()) {
    if (!PrevedVstup(*FNeprevedene.front())) {
      return false;
    }
  }
  return true;
}

void TfrmPlgEditor::SetLabelAndDBEdit(ui::Label& aLabel, ui::Control& aDBEdit,
                                      const std::string& aFName,
                                      const std::vector<std::vector<ui::Control*>*>& aObjectList,
                                      int aLabelTag) {
  const TplgAtributTabulky* atribut = nullptr;
  for (const auto& [jmeno, a] : FAkcePrehledu.SetrideneAtributy()) {
    if (SameText(jmeno, aFName)) {
      atribut = a;
      break;
    }
  }
  std::string text = "???";
  if (atribut != nullptr) {
    text = aLabelTag == 2 && !atribut->JmenoVerejneZkr.empty() ? atribut->JmenoVerejneZkr
                                                               : atribut->JmenoVerejne;
  }
  aLabel.SetCaption(text);
  aLabel.focusControl = &aDBEdit;
  if (aDBEdit.GetKind() == ui::Control::Kind::Edit) {
    auto& e = static_cast<ui::Edit&>(aDBEdit);
    e.dataField = aFName;
    if (atribut != nullptr) {
      e.hint = atribut->Hint;
    }
    // The text is converted when the user leaves the field (or saves), not per keystroke.
    e.OnChange = [this, &e] {
      if (FNacitamOvladace ||
          std::find(FNeprevedene.begin(), FNeprevedene.end(), &e) != FNeprevedene.end()) {
        return;
      }
      FNeprevedene.push_back(&e);
    };
    e.OnExit = [this, &e, vlastni = std::move(e.OnExit)] {
      // Leaving for OK or Storno, or inside the close protocol, the save converts.
      if (TestovatOnExit()) {
        PrevedVstup(e);
      }
      UkazTextPole(e, false);
      if (vlastni) {
        vlastni();
      }
    };
    // The value as typed while the user edits it, by its display mask otherwise.
    e.OnEnter = [this, &e, vlastni = std::move(e.OnEnter)] {
      UkazTextPole(e, true);
      if (vlastni) {
        vlastni();
      }
    };
  } else if (aDBEdit.GetKind() == ui::Control::Kind::CheckBox) {
    auto& b = static_cast<ui::CheckBox&>(aDBEdit);
    b.dataField = aFName;
    b.SetCaption(text);
    if (atribut != nullptr) {
      b.hint = atribut->Hint;
    }
    b.OnClick = [this, &b] {
      if (TplgField* f = PoleProZapis(b.dataField)) {
        f->SetValue(Variant(b.Checked()));
      }
    };
  } else if (aDBEdit.GetKind() == ui::Control::Kind::ComboBox) {
    // The column's conversion list as the choice; the chosen text goes back through the
    // field's conversion to the stored value.
    auto& cb = static_cast<ui::ComboBox&>(aDBEdit);
    cb.dataField = aFName;
    if (atribut != nullptr) {
      cb.hint = atribut->Hint;
      cb.SetItems(plgKonverzeTexty(atribut->Konverze));
    }
    cb.OnChange = [this, &cb] {
      if (TplgField* f = PoleProZapis(cb.dataField)) {
        f->SetText(cb.Text());
      }
    };
  } else if (aDBEdit.GetKind() == ui::Control::Kind::RadioGroup) {
    // The column's conversion list as the choices when the design gives none.
    auto& rg = static_cast<ui::RadioGroup&>(aDBEdit);
    rg.dataField = aFName;
    rg.SetCaption(text);
    if (atribut != nullptr) {
      rg.hint = atribut->Hint;
      if (rg.items.empty()) {
        rg.items = plgKonverzeTexty(atribut->Konverze);
      }
    }
    rg.OnClick = [this, &rg] {
      TplgField* f = PoleProZapis(rg.dataField);
      if (f != nullptr && rg.ItemIndex() >= 0 &&
          rg.ItemIndex() < static_cast<int>(rg.items.size())) {
        f->SetText(rg.items[static_cast<std::size_t>(rg.ItemIndex())]);
      }
    };
  } else if (aDBEdit.GetKind() == ui::Control::Kind::Memo) {
    auto& m = static_cast<ui::Memo&>(aDBEdit);
    m.dataField = aFName;
    if (atribut != nullptr) {
      m.hint = atribut->Hint;
    }
    m.OnChange = [this, &m] {
      if (TplgField* f = PoleProZapis(m.dataField)) {
        f->SetText(m.Text());
      }
    };
  }
  for (std::vector<ui::Control*>* seznam : aObjectList) {
    seznam->push_back(&aDBEdit);
  }
}

} // namespace plg
