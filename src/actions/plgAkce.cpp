/*
 * Declares the actions of one browse and turns them into SQL registration scripts for the external
 * command table, and runs one requested action. A runner builds the action host from a class
 * descriptor, completes it with Create or CreateTab, and calls SpustAkci. SpustAkci either runs
 * the matching declaration or returns the registration text of all declarations. The host
 * registers itself in the process-wide registry set by plgNastavRegistrAkci and unregisters when
 * destroyed. NaplnOznacene separately loads a checked comma list of IDs into a temporary table in
 * batches.
 */
#include "actions/plgAkce.h"

#include "actions/plgAkceTab.h"
#include "actions/plgRegistrAkci.h"
#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"
#include "i18n/plgHlasky.h"
#include "platform/exceptions.h"
#include "platform/fatal.h"

#include <algorithm>
#include <charconv>

namespace plg {

namespace {

// One registration block per declared action; the first argument is the text of the blocks
// before it. The blocks rely on @Cislo, @GUID, @DatPorizeni, @Autor and the label
// CHYBAROLLBACK of the script around them.
constexpr std::string_view kBlokRegistraceAkce =
    "%s\r"
    "SET @GUID = CAST(CAST(%s AS uniqueidentifier) AS BINARY(16))\r"
    "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
    "UPDATE TabExtKom SET\r"
    "Typ=3,\r"
    "IdBrowse=@Cislo,\r"
    "Popis=%s,\r"
    "UP=%s,\r"
    "ParamZa=0,\r"
    "HotKey=ISNULL(%s,HotKey),\r"
    "Skupina=%s,\r"
    "NazevPodmenu=%s,\r"
    "PoradiVPodmenu=%d,\r"
    "DatZmeny=@DatPorizeni,\r"
    "Zmenil=@Autor,\r"
    "Napoveda=%s,\r"
    "VerejnaAkce=%d\r"
    "%sWHERE GUID = @GUID\r"
    "ELSE\r"
    "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamZa,HotKey,\r"
    "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
    "VALUES(3,@Cislo,@GUID,%2:s,%s,0,ISNULL(%s,0),%s,%s,%d,@DatPorizeni,@Autor,%s,%d,%11:s)\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK";

// Arguments in order: quoted table system name, quoted column, minimum, maximum, quoted WHERE
// text, and 1 or 0 for filling gaps.
constexpr std::string_view kNajdiPrvniVolny = "EXEC dbo.hp_NajdiPrvniVolny %s,%s,%d,%d,%s,0,%d";

constexpr std::string_view kBezVlastnika = "NastavIDHlavickyDoRadku: Není přiřazen ZalmorVlastnik!";

constexpr std::string_view kPotomekZalmorPrehledu =
    "Třída nemůže být potomkem TplgAkceZalmorPrehledu!";

constexpr std::string_view kTridaBezKonstruktoru = "Třída %s nemá konstruktor!";

constexpr std::string_view kNeniKDispozici =
    "%s: funkce není v tomto sestavení pluginu k dispozici.";

constexpr std::string_view kChybneID =
    "Chybné ID záznamu \"%s\" v seznamu označených záznamů: očekává se celé číslo.";

// Text written at registration for a caption given by message number or as text: the message's
// own GUID without braces when it has one, otherwise the text.
std::string TextRegistrace(const std::string& text, TplgTxt txt) {
  // Message 0 means the caption was given as text, so the text is returned as it is.
  if (txt != 0) {
    const std::string_view guid = GplgHlasky(txt).GUID;
    if (!guid.empty()) {
      std::string bezZavorek;
      // Only the braces are dropped, so "{AB-CD}" becomes "AB-CD".
      for (const char c : guid) {
        if (c != '{' && c != '}') {
          bezZavorek += c;
        }
      }
      return bezZavorek;
    }
  }
  return text;
}

std::unique_ptr<TplgAkcePrehledu> VytvorAkci(TplgAkcePrehleduBaseClass trida,
                                             const Zalmor& zalmor) {
  // plgChybaDefiniceAkci does not return, so the call below always has a constructor.
  if (trida->Vytvor == nullptr) {
    plgChybaDefiniceAkci(Format(kTridaBezKonstruktoru, {trida->Nazev}));
  }
  std::unique_ptr<TplgAkcePrehledu> akce(trida->Vytvor(zalmor));
  // Stores the descriptor so NazevTridy reports its name in definition errors.
  akce->NastavTridu(trida);
  return akce;
}

// Whole number after trimming: optional sign and digits that fit an INT.
bool JeCeleCislo(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars accepts a leading '-' but not '+', so one '+' is skipped here. A second one,
  // as in "++5", is rejected by the next test.
  if (first != last && *first == '+') {
    ++first;
  }
  if (first == last || *first == '+') {
    return false;
  }
  std::int32_t value = 0;
  // Values beyond INT32, such as "2147483648", fail with result_out_of_range. Trailing characters,
  // as in "12a", leave end short of last. In both cases the result is false.
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}

} // namespace

void plgChybaDefiniceAkci(const std::string& text) {
  plgUkonciSChybou(text);
}

void plgFunkceNeniKDispozici(const std::string& funkce) {
  throw Exception(Format(kNeniKDispozici, {funkce}));
}

// ---- TplgAkcePrehledu ------------------------------------------------------------------------

namespace {

// Null until plgNastavRegistrAkci is called. While it is null, hosts do not register, and
// GetIDHlavicky uses the host instance's own owner.
TplgRegistrAkci* gRegistrAkci = nullptr;

} // namespace

void plgNastavRegistrAkci(TplgRegistrAkci* registr) {
  gRegistrAkci = registr;
}

TplgAkcePrehledu::TplgAkcePrehledu(const Zalmor& aZalmor) : FZalmor(aZalmor) {}

TplgAkcePrehledu::~TplgAkcePrehledu() {
  // FZaregistrovan is set even without a registry, so the registry is checked again at destruction
  // time.
  if (FZaregistrovan && gRegistrAkci != nullptr) {
    gRegistrAkci->NastavAkce(FZalmor, nullptr);
  }
}

void TplgAkcePrehledu::Zaregistruj() {
  if (gRegistrAkci != nullptr) {
    gRegistrAkci->NastavAkce(FZalmor, this);
  }
  FZaregistrovan = true;
}

void TplgAkcePrehledu::Create(TplgBrowse aBrowse, TplgFormClass aPlgEditorClass) {
  const TplgVychoziNastaveniBrowse* definice = plgBrowseDef(aBrowse);
  FBrowse = aBrowse;
  // A browse without a definition gets tZadna and no standard actions.
  FTabulka = definice != nullptr ? definice->HlavniTabulka : tZadna;
  FPlgEditorClass = aPlgEditorClass;
  Zaregistruj();
  FSetrideneAtributy = plgSetrideneAtributy(FTabulka);
  // The list is emptied before the standard actions are added, so a repeated Create does not
  // duplicate them. A derived Create that declares its own actions must run after this.
  FSeznamAkci.clear();
  if (definice != nullptr) {
    PridejStandardniAkce(definice->GUID_ActionNew, definice->GUID_ActionEdit,
                         definice->GUID_ActionDelete);
  }
}

void TplgAkcePrehledu::CreateTab(const TplgExtAkceDef& AExtAkceDef) {
  Create(bZadny, AExtAkceDef.EditorClass);
}

void TplgAkcePrehledu::PridejStandardniAkce(const std::string& guidNew, const std::string& guidEdit,
                                            const std::string& guidDelete) {
  // An empty GUID in the browse definition leaves that standard action out.
  if (!guidNew.empty()) {
    PridejAkci(
        "ActionNew", 11, [this] { ActionNew(); }, guidNew, 10, plgHotKeyNovy, kzpNikdy, "", false,
        0, true);
  }
  if (!guidEdit.empty()) {
    PridejAkci(
        "ActionEdit", 12, [this] { ActionEdit(); }, guidEdit, 10, plgHotKeyOprava, kzpNikdy, "",
        false, 0, true);
  }
  if (!guidDelete.empty()) {
    PridejAkci(
        "ActionDelete", 13, [this] { ActionDelete(); }, guidDelete, 10, plgHotKeyZrusit, kzpNikdy,
        "", false, 0, true);
  }
}

bool TplgAkcePrehledu::JePrehledPluginu() const {
  return FBrowse != bZadny;
}

std::string TplgAkcePrehledu::AfterInsertSkript() {
  return {};
}

std::string TplgAkcePrehledu::AfterUpdateSkript() {
  return {};
}

std::string TplgAkcePrehledu::NazevTridy() const {
  return FTrida != nullptr ? std::string(FTrida->Nazev) : std::string("TplgAkcePrehledu");
}

void TplgAkcePrehledu::PridejAkci(const std::string& NazevSys, TplgTxt NazevTxt, TplgJednaAkce Akce,
                                  const std::string& GUID, TplgTxt NazevPodmenuTxt, int HotKey,
                                  TKdyZapsatParametry KdyZapsatParametry,
                                  const std::string& Parametry, bool PridatOddelovacMenu,
                                  TplgTxt NapovedaTxt, bool Verejna) {
  // Every declaration passes the GUID check first. A bad GUID goes through the definition error
  // path, which ends the process.
  plgKontrolaGUIDAkce(GUID);
  auto akce = std::make_unique<TplgAkctionContainer>();
  akce->NazevSys = NazevSys;
  akce->Nazev = plgHlaska(NazevTxt);
  akce->NazevTxt = NazevTxt;
  akce->Akce = std::move(Akce);
  akce->GUID = GUID;
  akce->HotKey = HotKey;
  akce->Verejna = Verejna;
  akce->NazevPodmenu = plgHlaska(NazevPodmenuTxt);
  akce->NazevPodmenuTxt = NazevPodmenuTxt;
  akce->KdyZapsatParametry = KdyZapsatParametry;
  akce->Parametry = Parametry;
  akce->PridatOddelovacMenu = PridatOddelovacMenu;
  akce->Napoveda = plgHlaska(NapovedaTxt);
  akce->NapovedaTxt = NapovedaTxt;
  FSeznamAkci.push_back(std::move(akce));
}

void TplgAkcePrehledu::PridejAkci(const std::string& NazevSys, const std::string& Nazev,
                                  TplgJednaAkce Akce, const std::string& GUID,
                                  const std::string& NazevPodmenu, int HotKey,
                                  TKdyZapsatParametry KdyZapsatParametry,
                                  const std::string& Parametry, bool Verejna) {
  plgKontrolaGUIDAkce(GUID);
  auto akce = std::make_unique<TplgAkctionContainer>();
  akce->NazevSys = NazevSys;
  akce->Nazev = Nazev;
  akce->Akce = std::move(Akce);
  akce->GUID = GUID;
  akce->HotKey = HotKey;
  akce->Verejna = Verejna;
  akce->NazevPodmenu = NazevPodmenu;
  akce->KdyZapsatParametry = KdyZapsatParametry;
  akce->Parametry = Parametry;
  FSeznamAkci.push_back(std::move(akce));
}

std::string TplgAkcePrehledu::SpustAkci(const std::string& GUIDAkce) {
  // The reserved GUID is tested before the declarations, so an action declared under it could
  // never run.
  if (SameText(GUIDAkce, GUID_SEZNAM_AKCI)) {
    return TextRegistraceAkci();
  }
  for (const auto& akce : FSeznamAkci) {
    if (SameText(akce->GUID, GUIDAkce)) {
      // A declaration without a function matches and does nothing, and the loop still stops at it.
      if (akce->Akce) {
        akce->Akce();
      }
      break;
    }
  }
  return {};
}

std::string TplgAkcePrehledu::TextRegistraceAkci() const {
  const TPluginKonfigBase& konfig = plgKonfigurace();
  const std::string up = konfig.PluginSystemoveJmeno() + "." + konfig.PluginClassName();
  const std::string skupina = LeveZnakyUtf16(konfig.PluginVerejneJmeno(), 30);
  const std::string trida = NazevTridy();
  std::string text;
  int poradi = 0;
  for (const auto& akce : FSeznamAkci) {
    // Order numbers start at 1 and follow declaration order. They become PoradiVPodmenu.
    ++poradi;
    plgKontrolaGUIDExterniAkce(akce->GUID, akce->NazevSys, trida);
    std::string popis = TextRegistrace(akce->Nazev, akce->NazevTxt);
    // A separator is shown as a leading "-", which is added only when the caption does not already
    // start with one.
    if (akce->PridatOddelovacMenu && !popis.starts_with("-")) {
      popis = "-" + popis;
    }
    const std::string hotKey = akce->HotKey == 0 ? "NULL" : std::to_string(akce->HotKey);
    // Only kzpInsertUpdate rewrites Parametry on UPDATE. kzpNikdy writes an empty quoted text on
    // INSERT, and kzpInsert writes the declared text only on INSERT.
    const std::string parametryUpdate = akce->KdyZapsatParametry == kzpInsertUpdate
                                            ? ",Parametry=" + plgQuotedStrN(akce->Parametry) + "\r"
                                            : std::string();
    const std::string parametryInsert =
        plgQuotedStrN(akce->KdyZapsatParametry == kzpNikdy ? std::string() : akce->Parametry);
    // The text built so far is passed as argument 0, so each block is appended after the previous
    // ones.
    text = Format(
        kBlokRegistraceAkce,
        {text, plgQuotedStrN(akce->GUID), plgQuotedStrN(popis), plgQuotedStrN(up), hotKey,
         plgQuotedStrN(skupina),
         plgQuotedStrN(TextRegistrace(akce->NazevPodmenu, akce->NazevPodmenuTxt)), poradi,
         plgQuotedStrN(LeveZnakyUtf16(TextRegistrace(akce->Napoveda, akce->NapovedaTxt), 255)),
         akce->Verejna ? 1 : 0, parametryUpdate, parametryInsert});
  }
  return text;
}

bool TplgAkcePrehledu::GetIDHlavicky(int& IDHlavicky) {
  Zalmor vlastnik;
  if (gRegistrAkci != nullptr) {
    // The registry knows the owner browse of this instance. Without a registry, the instance is
    // asked for its owner directly, and an empty FZalmor leaves the owner empty.
    vlastnik = gRegistrAkci->VratVlastnika(FZalmor);
  } else if (FZalmor) {
    vlastnik = FZalmor.GetOwner();
  }
  if (!vlastnik) {
    FZalmor.ShowError(std::string(kBezVlastnika));
    return false;
  }
  const TplgAkcePrehledu* akceVlastnika =
      gRegistrAkci != nullptr ? gRegistrAkci->VratAkcePrehledu(vlastnik) : nullptr;
  Variant id;
  // When the owner's action host has an editor open, the edited record's ID wins over the owner's
  // current row.
  if (akceVlastnika == nullptr || !akceVlastnika->IDOtevrenehoEditoru(id)) {
    id = vlastnik.GetCurrentID();
  }
  IDHlavicky = id.AsInteger();
  return true;
}

bool TplgAkcePrehledu::NastavIDHlavickyDoRadku(Variant& FieldNaRadku) {
  int id = 0;
  if (!GetIDHlavicky(id)) {
    return false;
  }
  FieldNaRadku = Variant(id);
  return true;
}

int TplgAkcePrehledu::NajdiPrvniVolny(TplgTabulka ATabulka, const std::string& AAtribut,
                                      const std::string& AWHERE, int AMin, int AMax,
                                      bool APlnitMezery) {
  // An empty range returns -1 without touching the database.
  if (AMax < AMin) {
    return -1;
  }
  const TplgTabulkaDef* tabulka = plgTabulkaDef(ATabulka);
  if (tabulka == nullptr) {
    return -1;
  }
  ZaQuery dotaz = FZalmor.OpenSQL(
      Format(kNajdiPrvniVolny, {plgQuotedStrN(tabulka->JmenoSys), plgQuotedStrN(AAtribut), AMin,
                                AMax, plgQuotedStrN(AWHERE), APlnitMezery ? 1 : 0}));
  if (dotaz.Eof()) {
    return -1;
  }
  const Variant cislo = dotaz.Field(0);
  if (cislo.IsNullOrEmpty()) {
    return -1;
  }
  // The value is read as 64-bit before the range test, so a large result cannot wrap. For example,
  // with AMin 1 and AMax 10, a returned 11 gives -1.
  const std::int64_t n = cislo.AsInt64();
  return n >= AMin && n <= AMax ? static_cast<int>(n) : -1;
}

// ---- Runners ---------------------------------------------------------------------------------

std::string SpustAkciPrehledu(const Zalmor& zalmor, TplgBrowse browse, const std::string& guid) {
  const TplgVychoziNastaveniBrowse* definice = plgBrowseDef(browse);
  if (definice == nullptr || definice->DMAkceClass == nullptr) {
    return {};
  }
  std::unique_ptr<TplgAkcePrehledu> akce = VytvorAkci(definice->DMAkceClass, zalmor);
  akce->Create(browse, definice->EditorClass);
  // The check runs after Create. plgChybaDefiniceAkci ends the process, so SpustAkci is never
  // reached for such a class.
  if (definice->DMAkceClass->OdvozenaZAkceZalmorPrehledu ||
      dynamic_cast<TplgAkceZalmorPrehledu*>(akce.get()) != nullptr) {
    plgChybaDefiniceAkci(std::string(kPotomekZalmorPrehledu));
  }
  return akce->SpustAkci(guid);
}

std::string SpustExterniAkci(const Zalmor& zalmor, int browseID, const std::string& guid) {
  // Definitions are numbered from 1 until plgExtAkceDef returns null. The first one with a
  // matching browse number decides, even when it has no class.
  for (int i = 1;; ++i) {
    const TplgExtAkceDef* definice = plgExtAkceDef(i);
    if (definice == nullptr) {
      return {};
    }
    if (definice->BrowseID != browseID) {
      continue;
    }
    if (definice->DMAkceClass == nullptr) {
      return {};
    }
    std::unique_ptr<TplgAkcePrehledu> akce = VytvorAkci(definice->DMAkceClass, zalmor);
    akce->CreateTab(*definice);
    return akce->SpustAkci(guid);
  }
}

// ---- Marked rows -----------------------------------------------------------------------------

void NaplnOznacene(const Zalmor& zalmor, const std::string& ids, const std::string& tabulka) {
  // Every item is checked before anything runs: the IDs come from outside and are written into
  // the statements as they are. Two passes over the text, so that the run holds one batch and
  // never a copy of every ID.
  const bool prazdny = Trim(ids).empty();
  // Calls udelej once per item between commas, untrimmed. "5,,7" yields "5", "" and "7", and a
  // trailing comma yields a final empty item.
  auto kazdaPolozka = [&ids](auto&& udelej) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = ids.find(',', start);
      const std::size_t delka = comma == std::string::npos ? std::string::npos : comma - start;
      udelej(std::string_view(ids).substr(start, delka));
      if (comma == std::string::npos) {
        return;
      }
      start = comma + 1;
    }
  };
  // A blank list skips the check. A list such as " , " is not blank, so its empty items fail the
  // check.
  if (!prazdny) {
    kazdaPolozka([](std::string_view polozka) {
      if (!JeCeleCislo(Trim(std::string(polozka)))) {
        throw Exception(Format(kChybneID, {std::string(polozka)}));
      }
    });
  }

  // The table is created or truncated even for a blank list, so earlier IDs never remain.
  zalmor.ExecSQL("IF OBJECT_ID('tempdb.." + tabulka + "')IS NULL CREATE TABLE " + tabulka +
                 "(ID INT NOT NULL) ELSE TRUNCATE TABLE " + tabulka);
  if (prazdny) {
    return;
  }
  std::string davka;
  int vDavce = 0;
  kazdaPolozka([&](std::string_view polozka) {
    davka += "INSERT " + tabulka + "(ID) VALUES(" + Trim(std::string(polozka)) + ")\r";
    // Statements are sent 25 at a time. For example, 60 IDs run as batches of 25, 25 and 10.
    if (++vDavce == 25) {
      zalmor.ExecSQL(davka);
      davka.clear();
      vDavce = 0;
    }
  });
  // Sends the last partial batch. It stays empty when the count is a multiple of 25.
  if (!davka.empty()) {
    zalmor.ExecSQL(davka);
  }
}

} // namespace plg
