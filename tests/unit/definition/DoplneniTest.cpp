/*
 * Tests plgDoplnDefiniceTabulek, which completes the table declarations of a TplgDefinice and then
 * checks them. A descendant takes over the ancestor's columns, predefined column kinds fill empty
 * fields, and columns and tables are checked afterwards. Each run goes through TextZastaveni,
 * which gives the text of the fatal stop, or an empty string when no stop occurs. Tables sit in
 * d.Tabulky at their SelfIdent with slot 0 null, and Predek names an ancestor by that index. The
 * parameterised suites pair a case name, a change to valid declarations and the expected stop
 * text.
 */
#include "ZastaveniTest.h"

#include "definition/plgKontrola.h"
#include "definition/plgType.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

using namespace plg;
using plgtest::TextZastaveni;

namespace {

// Sets only name, type and length. A length of 0 means no length, which the column rules below
// require for types such as taInt.
TplgAtributTabulky Sloupec(const char* jmeno, TplgTypAtributu typ, std::int16_t delka = 0) {
  TplgAtributTabulky a;
  a.JmenoSys = jmeno;
  a.Typ = typ;
  a.Delka = delka;
  return a;
}

// An ancestor table and a descendant inheriting from it.
struct Dedeni {
  TplgTabulkaDef predek;
  TplgTabulkaDef potomek;
  TplgDefinice d;

  // The ancestor has ID, a unique Kod with a foreign key and a check, and a computed Popis that
  // names its table in two spellings. The descendant excludes "id\rpopis ", a list separated by \r
  // with a trailing space, and the first test shows it matches ID and Popis regardless of case.
  Dedeni() {
    predek.SelfIdent = 1;
    predek.JmenoSys = "Tabx_KBZaklad";
    TplgAtributTabulky id;
    id.JmenoSys = "ID";
    id.UTyp = plg_utaSystemoveCislo;
    TplgAtributTabulky kod = Sloupec("Kod", taNVarChar, 10);
    kod.PK_UQ = puUnique;
    kod.ForeignKey = "TabKodMen(Kod)";
    kod.CHECK = "Kod<>''";
    TplgAtributTabulky popis = Sloupec("Popis", taNVarChar, 100);
    popis.Pocitany = "(SELECT TABX_KBZAKLAD.Kod + tabx_kbzaklad.Kod)";
    predek.Atributy = {id, kod, popis};
    potomek.SelfIdent = 2;
    potomek.JmenoSys = "Tabx_KBPotomek";
    potomek.Predek = 1;
    potomek.VyjmuteAttrPredka = "id\rpopis ";
    potomek.Atributy = {Sloupec("ID", taInt), Sloupec("Mnozstvi", taNumeric_19_6)};
    // Slot 0 stays null so that each table sits at its SelfIdent; the descendant's Predek of 1
    // points at predek.
    d.Tabulky = {nullptr, &predek, &potomek};
  }
};

std::vector<std::string> Jmena(const TplgTabulkaDef& t) {
  std::vector<std::string> v;
  for (const auto& a : t.Atributy) {
    v.push_back(a.JmenoSys);
  }
  return v;
}

TEST(Doplneni, InheritsAncestorColumnsAfterOwnExceptExcludedIgnoringCase) {
  // d.Tabulky holds pointers into the same object, so the object stays where it is built and is
  // used only through x.
  auto x = std::make_unique<Dedeni>();
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(x->d); }), "");
  // Own columns come first, then the inherited ones that are not excluded; with ID and Popis
  // excluded only Kod is added, at index 2.
  EXPECT_EQ(Jmena(x->potomek), (std::vector<std::string>{"ID", "Mnozstvi", "Kod"}));
  const TplgAtributTabulky& kod = x->potomek.Atributy[2];
  // Without dtDedicVazby an inherited column loses its key, foreign key and check.
  EXPECT_EQ(kod.PK_UQ, puNic);
  EXPECT_EQ(kod.ForeignKey, "");
  EXPECT_EQ(kod.CHECK, "");
  // The ancestor itself keeps its constraints.
  EXPECT_EQ(x->predek.Atributy[1].PK_UQ, puUnique);
}

TEST(Doplneni, InheritedColumnsKeepKeysWhenTheTableAsksAndComputedNamesFollowTheTable) {
  auto x = std::make_unique<Dedeni>();
  // With dtDedicVazby the constraints carry over. Only ID is excluded now, so Kod lands at 2 and
  // Popis at 3.
  x->potomek.DalsiVlastnosti = dtDedicVazby;
  x->potomek.VyjmuteAttrPredka = "ID";
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(x->d); }), "");
  const TplgAtributTabulky& kod = x->potomek.Atributy[2];
  EXPECT_EQ(kod.PK_UQ, puUnique);
  EXPECT_EQ(kod.ForeignKey, "TabKodMen(Kod)");
  EXPECT_EQ(kod.CHECK, "Kod<>''");
  // Both spellings of the ancestor's name in the computed expression, upper and lower case, are
  // replaced with the descendant's name.
  EXPECT_EQ(x->potomek.Atributy[3].Pocitany, "(SELECT Tabx_KBPotomek.Kod + Tabx_KBPotomek.Kod)");
}

TEST(Doplneni, PredefinedKindFillsOnlyEmptyFields) {
  TplgTabulkaDef t;
  t.SelfIdent = 1;
  t.JmenoSys = "Tabx_KBX";
  TplgAtributTabulky id;
  id.UTyp = plg_utaSystemoveCislo;
  TplgAtributTabulky autor;
  autor.UTyp = plg_utaAutor;
  autor.JmenoVerejne = "Pořídil";
  TplgAtributTabulky cena;
  cena.JmenoSys = "Cena";
  cena.UTyp = plg_utaCena;
  cena.SkupinaNastav = "";
  t.Atributy = {id, autor, cena};
  TplgDefinice d;
  d.Tabulky = {nullptr, &t};
  // Empty fields take the values of their kind, while fields set here stay: autor keeps its own
  // public name and a text number of 0.
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(d); }), "");

  const TplgAtributTabulky& i = t.Atributy[0];
  EXPECT_EQ(i.JmenoSys, "ID");
  EXPECT_EQ(i.Typ, taIdentity);
  EXPECT_EQ(i.JmenoVerejneTxt, 73);
  EXPECT_EQ(i.JmenoVerejneZkrTxt, 74);
  EXPECT_EQ(i.PK_UQ, puPrimaryKey);
  EXPECT_EQ(i.Vyzadovany, vTrue);
  EXPECT_EQ(i.Verejny, vFalse);
  EXPECT_EQ(i.NULL_, nNOTNULL);
  // Once the ID kind has been applied, UTyp is reset to plg_utaZadny.
  EXPECT_EQ(i.UTyp, plg_utaZadny);

  const TplgAtributTabulky& a = t.Atributy[1];
  EXPECT_EQ(a.JmenoSys, "Autor");
  EXPECT_EQ(a.JmenoVerejne, "Pořídil");
  EXPECT_EQ(a.JmenoVerejneTxt, 0); // its own name stays, also after a language change
  EXPECT_EQ(a.Typ, taNVarChar);
  EXPECT_EQ(a.Delka, 128);
  EXPECT_EQ(a.ServerDEFAULT, "SUSER_SNAME()");
  EXPECT_EQ(a.Verejny, vTrue);
  EXPECT_EQ(a.SirkaSloupce, 15);
  EXPECT_EQ(a.Vyzadovany, vFalse);

  const TplgAtributTabulky& c = t.Atributy[2];
  EXPECT_EQ(c.Typ, taNumeric_19_6);
  EXPECT_EQ(c.MaskaDisplay, "#,##0.00");
  EXPECT_TRUE(c.Sumovat);
  EXPECT_EQ(c.ServerDEFAULT, "0.0");
}

// plgPouzijDefinice sets the declarations the argument-less call works on. The second call leaves
// the NULL_ value reset by hand in place, so the completion runs only once for the library.
TEST(Doplneni, RunsOncePerLibraryOverTheDeclarationsInUse) {
  TplgTabulkaDef t;
  t.SelfIdent = 1;
  t.JmenoSys = "Tabx_KBX";
  t.Atributy = {Sloupec("ID", taInt)};
  TplgDefinice d;
  d.Tabulky = {nullptr, &t};
  plgPouzijDefinice(&d);
  plgDoplnDefiniceTabulek();
  EXPECT_EQ(t.Atributy[0].NULL_, nNOTNULL);
  t.Atributy[0].NULL_ = nNic;
  plgDoplnDefiniceTabulek();
  EXPECT_EQ(t.Atributy[0].NULL_, nNic);
  // d is a local, so the pointer is cleared before d goes out of scope.
  plgPouzijDefinice(nullptr);
}

TEST(Doplneni, NoTablesNothingToDo) {
  TplgDefinice d;
  // Only the null slot 0 is present, so nothing is completed and no stop occurs.
  d.Tabulky = {nullptr};
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(d); }), "");
}

// poskod breaks one inheritance rule in otherwise valid Dedeni declarations; text is the stop the
// break must give.
struct PripadDedeni {
  const char* nazev;
  void (*poskod)(Dedeni&);
  const char* text;
};

// Cases print as their name in test listings.
void PrintTo(const PripadDedeni& p, std::ostream* os) {
  *os << p.nazev;
}

const PripadDedeni kDedeni[] = {
    {"AncestorDefinedLater",
     [](Dedeni& x) {
       // The descendant now sits at index 1 and names index 2 as its ancestor, so the ancestor is
       // declared after it.
       x.d.Tabulky = {nullptr, &x.potomek, &x.predek};
       x.potomek.Predek = 2;
     },
     "Tabulka Tabx_KBPotomek je definovana drive nez jeji predchudce. !"},
    {"OwnAncestor", [](Dedeni& x) { x.potomek.Predek = 2; },
     "Tabulka Tabx_KBPotomek ma predchudce sama sebe. !"},
    {"InheritedId", [](Dedeni& x) { x.potomek.VyjmuteAttrPredka = "Popis"; },
     "Nelze převzít atribut ID (dědící tabulka Tabx_KBPotomek)!"},
    {"InheritedEditorLock",
     [](Dedeni& x) {
       // An ancestor column of kind plg_utaBlokovaniEditoru must not be inherited, and the
       // descendant's exclusion list does not name it.
       TplgAtributTabulky zamek;
       zamek.UTyp = plg_utaBlokovaniEditoru;
       x.predek.Atributy.push_back(zamek);
     },
     "Nelze převzít atribut BlokovaniEditoru (dědící tabulka Tabx_KBPotomek)!"},
};

class ChybyDedeni : public ::testing::TestWithParam<PripadDedeni> {};

TEST_P(ChybyDedeni, StopWithTheRuleText) {
  auto x = std::make_unique<Dedeni>();
  GetParam().poskod(*x);
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(x->d); }), GetParam().text);
}

// The generator turns each nazev into the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pravidla, ChybyDedeni, ::testing::ValuesIn(kDedeni),
                         [](const auto& p) { return std::string(p.param.nazev); });

// ---- Column and table checks after completion ----

struct PripadSloupce {
  const char* nazev;
  TplgAtributTabulky sloupec;
  const char* text;
};

// Cases print as their name in test listings.
void PrintTo(const PripadSloupce& p, std::ostream* os) {
  *os << p.nazev;
}

// Like Sloupec, with an optional function that sets the extra fields a case needs.
TplgAtributTabulky S(const char* jmeno, TplgTypAtributu typ, std::int16_t delka,
                     void (*uprav)(TplgAtributTabulky&) = nullptr) {
  TplgAtributTabulky a = Sloupec(jmeno, typ, delka);
  if (uprav != nullptr) {
    uprav(a);
  }
  return a;
}

// Each case column sits second, after a valid ID, which is why the first text speaks of attribute
// 2.
const PripadSloupce kSloupce[] = {
    {"WithoutName", S("", taInt, 0), "Atribut č. 2 musí mít jméno (tabulka:Tabx_KBX) !"},
    {"LeadingUnderscore", S("_Kod", taInt, 0), "Atribut Tabx_KBX._Kod nesmí začínat na znak '_' !"},
    {"LeadingUnderscoreOfForeignColumn",
     S("_Kod", taInt, 0, [](TplgAtributTabulky& a) { a.DalsiVlastnosti = daCiziObjekt; }), ""},
    {"DoubleUnderscore", S("Kod__A", taInt, 0),
     "Atribut Tabx_KBX.Kod__A nesmí obsahovat kombinaci znaků __ !"},
    {"CzechLetter", S("Množství", taInt, 0),
     "Tabx_KBX.Množství - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru !"},
    {"WithoutType", S("Kod", taBlbe, 0), "Atribut Tabx_KBX.Kod nema definovan typ !"},
    {"SummedText", S("Kod", taNVarChar, 5, [](TplgAtributTabulky& a) { a.Sumovat = true; }),
     "SUMOVAT nemůže být u tohoto typu nastaveno !\r\rTabx_KBX.Kod"},
    {"NullableBoolean", S("Priznak", taBoolean, 0, [](TplgAtributTabulky& a) { a.NULL_ = nNULL; }),
     "Atribut Tabx_KBX.Priznak s typem taBoolean musi byt nNOTNULL - sloupec typu BIT s hodnotou "
     "NULL nelze spolehlive filtrovat ani tridit !"},
    {"NullableComputedBoolean",
     S("Priznak", taBoolean, 0,
       [](TplgAtributTabulky& a) {
         // A computed boolean may allow NULL; the NOT NULL rule stops only stored boolean columns.
         a.NULL_ = nNULL;
         a.Pocitany = "CAST(1 AS BIT)";
       }),
     ""},
    {"TextWithoutLength", S("Kod", taNVarChar, 0), "Atribut Tabx_KBX.Kod nema definovanou delku !"},
    {"TextTooLong", S("Kod", taVarChar, 256),
     "Atribut Kod typu [N][VAR]CHAR/[VAR]BINARY nemůže být delší než 255 znaků!"},
    {"LengthNotUsed", S("Kod", taInt, 4),
     "Atribut Tabx_KBX.Kod ma definovanou delku, ale ta se nevyuzije - neni v definici typu "
     "vyuzivana. !"},
};

class ChybySloupcu : public ::testing::TestWithParam<PripadSloupce> {};

TEST_P(ChybySloupcu, StopWithTheRuleText) {
  TplgTabulkaDef t;
  t.SelfIdent = 1;
  t.JmenoSys = "Tabx_KBX";
  // ID comes first so that the rule requiring ID passes and only the case's column can stop the
  // check.
  t.Atributy = {Sloupec("ID", taInt), GetParam().sloupec};
  TplgDefinice d;
  d.Tabulky = {nullptr, &t};
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(d); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Pravidla, ChybySloupcu, ::testing::ValuesIn(kSloupce),
                         [](const auto& p) { return std::string(p.param.nazev); });

TEST(KontrolaTabulky, TableNeedsIdUnlessItSaysOtherwise) {
  TplgTabulkaDef t;
  t.SelfIdent = 1;
  t.JmenoSys = "Tabx_KBX";
  t.Atributy = {Sloupec("Kod", taInt)};
  TplgDefinice d;
  d.Tabulky = {nullptr, &t};
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(d); }),
            "Tabulka Tabx_KBX nemá atribut ID - unita plgTable (1)!");
  // dtBezID turns off the ID requirement, and the same d then passes.
  t.DalsiVlastnosti = dtBezID;
  EXPECT_EQ(TextZastaveni([&] { plgDoplnDefiniceTabulek(d); }), "");
}

} // namespace
