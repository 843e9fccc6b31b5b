/*
 * Re-reads the language-dependent texts of the plugin's definitions from the message table and
 * checks the resulting browse and relation names. Tables, browses, relations and external columns
 * are walked from index 1, and empty table and browse slots are skipped. The order in
 * plgPrelozDefinice matters: a "*" browse copies its main table's already refreshed name, and
 * relations without a message number may take a browse's refreshed name.
 */
#include "definition/plgPrekladDefinic.h"

#include "data/PomFunk.h"
#include "definition/plgKontrola.h"
#include "i18n/plgHlasky.h"

namespace plg {

namespace {

void Preloz(std::string& text, TplgTxt txt) {
  // Message number 0 means the text is fixed, so it is left as it is.
  if (txt != 0) {
    text = plgHlaska(txt);
  }
}

void ObnovTabulky(const Zalmor& zalmor, TplgDefinice& d) {
  for (std::size_t i = 1; i < d.Tabulky.size(); ++i) {
    TplgTabulkaDef* t = d.Tabulky[i];
    if (t == nullptr) {
      continue;
    }
    Preloz(t->Jmeno, t->JmenoTxt);
    for (TplgAtributTabulky& a : t->Atributy) {
      // The message number wins. Without one, a column tied to a host column (ZalmorAttr) takes
      // the host's public name; otherwise the name stays unchanged.
      if (a.JmenoVerejneTxt != 0) {
        a.JmenoVerejne = plgHlaska(a.JmenoVerejneTxt);
      } else if (!a.ZalmorAttr.empty()) {
        a.JmenoVerejne = zalmor.GetColumnName(a.ZalmorAttr);
      }
      Preloz(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt);
      if (a.KonverzeTxt != 0) {
        a.Konverze = plgHlaska(a.KonverzeTxt);
      } else if (!a.ZalmorAttr.empty()) {
        a.Konverze = zalmor.GetColumnConversion(a.ZalmorAttr);
      }
      Preloz(a.Hint, a.HintTxt);
    }
  }
}

void ObnovBrowsy(TplgDefinice& d) {
  for (std::size_t i = 1; i < d.Browsy.size(); ++i) {
    TplgVychoziNastaveniBrowse* b = d.Browsy[i];
    if (b == nullptr) {
      continue;
    }
    // If the main table index is out of range or points to an empty slot, the name stays "*".
    if (b->Jmeno == "*") {
      const std::size_t hlavni = static_cast<std::size_t>(b->HlavniTabulka);
      if (b->HlavniTabulka > 0 && hlavni < d.Tabulky.size() && d.Tabulky[hlavni] != nullptr) {
        b->Jmeno = d.Tabulky[hlavni]->Jmeno;
      }
    } else {
      Preloz(b->Jmeno, b->JmenoTxt);
    }
    plgKontrolaJmenaBrowse(*b);
    Preloz(b->Pomocnicek, b->PomocnicekTxt);
  }
}

std::string JmenoBrowsePodleView(const TplgDefinice& d, const std::string& view) {
  // A blank view, or one no browse declares (compared ignoring case), yields an empty name, which
  // plgKontrolaNazvuVazby then refuses for a direction that has a type.
  if (Trim(view).empty()) {
    return {};
  }
  for (std::size_t i = 1; i < d.Browsy.size(); ++i) {
    if (d.Browsy[i] != nullptr && SameText(d.Browsy[i]->JmenoView, view)) {
      return d.Browsy[i]->Jmeno;
    }
  }
  return {};
}

void ObnovVztahy(TplgDefinice& d) {
  for (std::size_t i = 1; i < d.Vztahy.size(); ++i) {
    TplgVztahDef& v = d.Vztahy[i];
    if (v.NazevLPTxt != 0) {
      v.NazevLP = plgHlaska(v.NazevLPTxt);
    } else if (v.NazevLP.empty()) {
      v.NazevLP = JmenoBrowsePodleView(d, v.TabPStr);
    }
    if (v.NazevPLTxt != 0) {
      v.NazevPL = plgHlaska(v.NazevPLTxt);
    } else if (v.NazevPL.empty()) {
      v.NazevPL = JmenoBrowsePodleView(d, v.TabLStr);
    }
    plgKontrolaNazvuVazby(v);
  }
}

void ObnovExtAtributy(TplgDefinice& d) {
  for (std::size_t i = 1; i < d.ExtAtributy.size(); ++i) {
    TplgExterniAtribut& a = d.ExtAtributy[i];
    Preloz(a.JmenoVerejne, a.JmenoVerejneTxt);
    Preloz(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt);
    Preloz(a.Konverze, a.KonverzeTxt);
    Preloz(a.Poznamka, a.PoznamkaTxt);
    Preloz(a.Bublina, a.BublinaTxt);
    Preloz(a.ExtEd_Zalozka, a.ExtEd_ZalozkaTxt);
  }
}

} // namespace

void plgPrelozDefinice(const Zalmor& zalmor, TplgDefinice& definice) {
  ObnovTabulky(zalmor, definice);
  ObnovBrowsy(definice);
  ObnovVztahy(definice);
  ObnovExtAtributy(definice);
}

void plgPrelozDefinice(const Zalmor& zalmor) {
  plgPrelozDefinice(zalmor, plgDefinice());
}

} // namespace plg
