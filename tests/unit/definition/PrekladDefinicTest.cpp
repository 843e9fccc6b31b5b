/*
 * Checks plgPrelozDefinice, which rewrites the user-visible texts of a definition in place. Texts
 * that carry a message number are replaced by plgHlaska of that number, columns taken over from
 * the host are renamed through the host, and empty relation names are filled from the browse of
 * the other table. After filling, it checks name lengths and required relation names, and a failed
 * check stops the run with a message that TextZastaveni captures. Each case builds a fresh Texty,
 * since one run changes the data it reads.
 */
#include "ZastaveniTest.h"

#include "definition/plgPrekladDefinic.h"
#include "i18n/plgHlasky.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace plg;
using plgtest::TextZastaveni;

namespace {

// The definition's arrays point back at this struct's own members, so an instance must stay where
// it was built; the tests keep it behind unique_ptr.
struct Texty {
  TplgTabulkaDef tabulka;
  TplgVychoziNastaveniBrowse browse;
  TplgVychoziNastaveniBrowse hvezdicka;
  TplgDefinice d;

  Texty() {
    tabulka.SelfIdent = 1;
    tabulka.JmenoSys = "Tabx_KBPolozky";
    tabulka.Jmeno = "staré";
    // A nonzero ...Txt number replaces the existing text with the message of that number.
    tabulka.JmenoTxt = 89;
    TplgAtributTabulky autor;
    autor.JmenoSys = "Autor";
    autor.JmenoVerejne = "x";
    autor.JmenoVerejneTxt = 75;
    autor.Hint = "h";
    autor.HintTxt = 7;
    TplgAtributTabulky skup;
    skup.JmenoSys = "SkupZbo";
    skup.JmenoVerejne = "vlastní";
    // A column with ZalmorAttr takes its name from the host column, and its own Konverze is
    // cleared.
    skup.ZalmorAttr = "TabKmenZbozi.SkupZbo";
    skup.Konverze = "1=A";
    TplgAtributTabulky pevny;
    pevny.JmenoSys = "Kod";
    pevny.JmenoVerejne = "Kód";
    tabulka.Atributy = {autor, skup, pevny};
    browse.SelfIdent = 1;
    browse.JmenoView = "hvw_KBPolozky";
    browse.Jmeno = "x";
    browse.JmenoTxt = 88;
    browse.Pomocnicek = "p";
    browse.PomocnicekTxt = 98;
    hvezdicka.SelfIdent = 2;
    hvezdicka.JmenoView = "hvw_KBVse";
    // A browse named "*" takes the name of its main table, which here is table 1.
    hvezdicka.Jmeno = "*";
    hvezdicka.HlavniTabulka = 1;
    d.Tabulky = {nullptr, &tabulka};
    d.Browsy = {nullptr, &browse, &hvezdicka};
    TplgVztahDef v;
    v.GUIDVazby = "{11111111-2222-3333-4444-555555555555}";
    v.TabLStr = "hvw_KBVse";
    v.TypLP = tv1N;
    // The capitals show that this view name matches browse 1 ignoring case.
    v.TabPStr = "HVW_KBPOLOZKY";
    v.TypPL = tv11;
    // NazevLP is left empty so that translation fills it.
    v.NazevPL = "vlastní";
    d.Vztahy = {{}, v};
    TplgExterniAtribut a;
    a.JmenoVerejne = "a";
    a.JmenoVerejneTxt = 92;
    a.Bublina = "b";
    a.ExtEd_Zalozka = "EDI";
    // Message number 0 keeps the text as given.
    a.ExtEd_ZalozkaTxt = 0;
    d.ExtAtributy = {{}, a};
  }
};

TEST(PrekladDefinic, TextsGivenByMessageNumberAreTakenAnew) {
  auto x = std::make_unique<Texty>();
  plgtest::RecordingZalmor host;
  // An empty text means translation finished without stopping.
  EXPECT_EQ(TextZastaveni([&] { plgPrelozDefinice(Zalmor(&host), x->d); }), "");

  EXPECT_EQ(x->tabulka.Jmeno, plgHlaska(89));
  EXPECT_EQ(x->tabulka.Atributy[0].JmenoVerejne, plgHlaska(75));
  EXPECT_EQ(x->tabulka.Atributy[0].Hint, plgHlaska(7));
  // A column taking over a host column asks the host (the recording host echoes the name).
  EXPECT_EQ(x->tabulka.Atributy[1].JmenoVerejne, "TabKmenZbozi.SkupZbo");
  EXPECT_EQ(x->tabulka.Atributy[1].Konverze, "");
  EXPECT_EQ(x->tabulka.Atributy[2].JmenoVerejne, "Kód");
  // The host is asked only once, for the single column with ZalmorAttr.
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "GetColumnName"), 1);

  EXPECT_EQ(x->browse.Jmeno, plgHlaska(88));
  EXPECT_EQ(x->browse.Pomocnicek, plgHlaska(98));
  EXPECT_EQ(x->hvezdicka.Jmeno, plgHlaska(89)); // "*" takes the main table's name

  // An empty direction name takes the name of the browse of the other table.
  EXPECT_EQ(x->d.Vztahy[1].NazevLP, plgHlaska(88));
  EXPECT_EQ(x->d.Vztahy[1].NazevPL, "vlastní");

  EXPECT_EQ(x->d.ExtAtributy[1].JmenoVerejne, plgHlaska(92));
  EXPECT_EQ(x->d.ExtAtributy[1].Bublina, "b");
  EXPECT_EQ(x->d.ExtAtributy[1].ExtEd_Zalozka, "EDI");
}

TEST(PrekladDefinic, BrowseAndRelationNamesAreCheckedAgain) {
  auto x = std::make_unique<Texty>();
  plgtest::RecordingZalmor host;
  x->browse.JmenoTxt = 0;
  // With no message number, the 51-character name stays and fails the 50-character limit; the stop
  // message names the view.
  x->browse.Jmeno = std::string(51, 'x');
  EXPECT_EQ(
      TextZastaveni([&] { plgPrelozDefinice(Zalmor(&host), x->d); }),
      "Verejne jmeno prehledu nesmi byt delsi jak 50 znaku - unita plgBrowse (hvw_KBPolozky)!");

  x = std::make_unique<Texty>();
  // No browse has this view name, so NazevLP cannot be filled and the run stops.
  x->d.Vztahy[1].TabPStr = "TabJina";
  EXPECT_EQ(TextZastaveni([&] { plgPrelozDefinice(Zalmor(&host), x->d); }),
            "Neni zadan nazev NazevLP - vazba {11111111-2222-3333-4444-555555555555}");

  x = std::make_unique<Texty>();
  // 101 characters exceed the 100-character limit for relation names.
  x->d.Vztahy[1].NazevPL = std::string(101, 'n');
  EXPECT_EQ(TextZastaveni([&] { plgPrelozDefinice(Zalmor(&host), x->d); }),
            "NazevPL nesmi byt delsi jak 100 znaku - vazba {11111111-2222-3333-4444-555555555555}");
}

} // namespace
