// The export run of ActionExportEdi: the chosen delivery notes, one EDIFACT interchange file
// per document, the bookkeeping of each written file, and one result row per document.
#include "edi/pdmTabDokladyZboziExport.h"
#include "actions/frAkceList.h"
#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "edi/pdmTabDokladyZbozi.h"
#include "edi/plgDesadvD96A.h"
#include "edi/plgDesadvD97A.h"
#include "edi/plgEdiKontrola.h"
#include "edi/plgEdifact.h"
#include "platform/files.h"
#include "platform/scopeguard.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <set>
#include <string_view>
#include <vector>

namespace plg {

namespace {

constexpr const char* kOznaceneDoklady = "#OznaceneDoklady";

// One row per chosen document of kind 2 or 4; lines joined by a carriage return.
constexpr const char* kHlavickaDokladu =
    "SELECT \r"
    "     OdetteIDOdb=ISNULL(coOdbE._EDIIdentifikatorOdberatele,'')\r"
    "\t    ,OdetteIDDod=ISNULL(coOdbE._EDIIdentifikatorDodavatele,'')\r"
    "\t    ,OdbId=ISNULL(coOdb.ID,0)\r"
    "\t    ,dz.ParovaciZnak\r"
    "\t    ,ParovaciZnak8 = LEFT(dz.ParovaciZnak,2) + RIGHT(dz.ParovaciZnak,6)\r"
    "     ,dzEXT._DatumExpEDI\r"
    "     ,Directory=isnull(coOdbE._EDIFV_DirectoryMsg,'')\r"
    "\t    ,DatumAkt=GetDate()\r"
    "     ,PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), "
    "PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''), "
    "NumMsg=isnull(coOdbE._EdiFV_NumMsg,0) \r"
    "\t    ,DatumRealizace=ISNULL(dz.DatRealizace,GetDate())\r"
    "\t    ,DatumDodani=ISNULL( dz.Splatnost, ISNULL(dz.DatRealizace,GetDate()))\r"
    "\t    ,HmotnostNetto=ISNULL( netto.hmotnost, 0.0)\r"
    "\t    ,_HrubaHmotnost=ISNULL( dzEXT._HrubaHmotnost, 0.0)\r"
    "\t    ,_Objem=ISNULL( dzEXT._Objem, 0.0)\r"
    "\t    ,ExtMistoUrceni=ISNULL( kontraktHlavicka.ExtMistoUrceni, '')\r"
    "\t    ,ExtCisloKontraktu=ISNULL( kontraktHlavicka.ExtCisloKontraktu, '')\r"
    "\t    ,ExtCisloVlastOrg=ISNULL( kontraktHlavicka.ExtCisloVlastOrg, '')\r"
    "\t    ,TestJedenKontraktNaDokladu=ISNULL( kontraktHlavicka.JedenKontrakt, 0)\r"
    "\t    ,IDDoklad=dz.ID\r"
    "\t    , JmenoVlastniOrg=coDod.Nazev\r"
    "\t    ,_KodDopravy=ISNULL( dzEXT._KodDopravy, '')\r"
    "\t    ,_KodPrepravce=ISNULL( dzEXT._KodPrepravce, '')\r"
    "\t    ,_TypExportuDodacihoListu=ISNULL( coOdbE._TypExportuDodacihoListu, 0)\r"
    "\t    ,_CarriersReference=CASE WHEN ISNULL( dzEXT._CarriersReference, '' ) > '' "
    "THEN ISNULL( dzEXT._CarriersReference, '' ) "
    "ELSE ISNULL( kontraktHlavicka._CarriersReference, '' ) END \r"
    "FROM TabDokladyZbozi dz \r"
    "LEFT JOIN TabDokladyZbozi_EXT dzEXT on dzEXT.id=dz.ID \r"
    "LEFT JOIN TabCisOrg coOdb on coOdb.CisloOrg=dz.CisloOrg \r"
    "LEFT JOIN TabCisOrg_ext coOdbE on coOdbE.ID=coOdb.ID\r"
    "LEFT JOIN TabCisOrg coDod on coDod.CisloOrg=0\r"
    "LEFT JOIN TabCisOrg_ext coDodE on coDodE.ID=coDod.ID\r"
    "OUTER APPLY (\r"
    " SELECT hmotnost=sum(pz.hmotnost) \r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " WHERE pz.IDDoklad=dz.ID \r"
    ") netto \r"
    "OUTER APPLY (\r"
    " SELECT JedenKontrakt=CASE WHEN Max(dzK.ID)<>Min(dzK.ID) THEN 0 ELSE 1 END "
    ",ExtMistoUrceni=MAX(ParK.ExtMistoUrceni) ,ExtCisloKontraktu=MAX(ParK.ExtCisloKontraktu),"
    "ExtCisloVlastOrg=MAX(ParK.ExtCisloVlastOrg) \r"
    " ,_CarriersReference = MAX( dzKe._CarriersReference )\r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " INNER JOIN TabDokladyZbozi dzK on dzK.ID=pzk.IDDoklad \r"
    " LEFT JOIN TabDokladyZbozi_EXT dzKe on dzKe.ID=pzk.IDDoklad \r"
    " INNER JOIN TabParKontr parK on parK.IDDoklad=CASE WHEN dzK.DruhPohybuZbo=11 THEN dzK.ID "
    "ELSE (SELECT CASE WHEN MIN(ISNULL(PK.IDDoklad,-1))=MAX(ISNULL(PK.IDDoklad,-2)) "
    "THEN MAX(PK.IDDoklad) END FROM TabPohybyZbozi PZ LEFT OUTER JOIN TabPohybyZbozi PK ON "
    "(PK.ID=PZ.IDPrikaz AND PZ.TypVyrobnihoDokladu IN (7,8)) WHERE PZ.IDDoklad=dzK.ID AND "
    "PZ.JeObal=0) END \r"
    " WHERE pz.IDDoklad=dz.ID \r"
    ") kontraktHlavicka \r"
    "WHERE dz.DruhPohybuZbo in (2,4) AND dz.ID in (select id from #OznaceneDoklady)";

// Bookkeeping of one written file. The statements run as one transaction inside TRY/CATCH:
// any error, a trigger's error that leaves the transaction open included, rolls back
// everything and is raised again with its number in the text, so a failed booking changes
// nothing. No session option is set, so the host's connection stays as it was.
//
// The document is booked only while its export date is still the one the run read (NULL
// when it had none): another user who exported it in the meantime changed the date, so the
// UPDATE's own WHERE finds no row, and a row another user inserted in the meantime stops the
// INSERT (the key-range lock makes a concurrent insert wait for the other's commit). The
// test is part of the statements that write, not a SELECT before them, so it holds on READ
// COMMITTED too. When nothing was booked, the error rolls the counter back as well.
constexpr const char* kPrirazeni = "SELECT @IDOrg=%d, @NumMsg=%d, @IDDoklad=%d ";
constexpr const char* kPrirazeniDatumu = "SELECT @DatumExpEDI=CONVERT(datetime, %s, 126)\r";
constexpr const char* kZacatekZauctovani = "BEGIN TRY\r"
                                           "BEGIN TRANSACTION\r";
constexpr const char* kZauctovaniCitace =
    "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r"
    "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r"
    "DECLARE @DatumExpEDI datetime, @Zauctovano int\r";
constexpr const char* kZauctovaniDokladu =
    "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad AND "
    "(_DatumExpEDI=@DatumExpEDI OR (_DatumExpEDI IS NULL AND @DatumExpEDI IS NULL))\r"
    "SET @Zauctovano=@@ROWCOUNT\r"
    "INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) SELECT @IDDoklad, GETDATE() "
    "WHERE @Zauctovano=0 AND @DatumExpEDI IS NULL AND NOT EXISTS(SELECT * FROM "
    "TabDokladyZbozi_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDDoklad)\r"
    "SET @Zauctovano=@Zauctovano+@@ROWCOUNT\r"
    "IF @Zauctovano=0 RAISERROR(%s, 16, 1)\r";
// RAISERROR instead of THROW: the plugin runs on SQL Server 2008 too. The message is passed
// as an argument of '%s', so a "%" in it is not read as a format; severities above 18 need
// rights the host's user may not have.
constexpr const char* kKonecZauctovani =
    "COMMIT TRANSACTION\r"
    "END TRY\r"
    "BEGIN CATCH\r"
    "IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
    "DECLARE @ChybaText nvarchar(2048), @ChybaZavaznost int, @ChybaStav int\r"
    "SELECT @ChybaText=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
    "@ChybaZavaznost=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
    "@ChybaStav=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
    "RAISERROR(N'%s', @ChybaZavaznost, @ChybaStav, @ChybaText)\r"
    "END CATCH\r";

constexpr const char* kDotazExport = "Exportovat označené doklady?";
constexpr const char* kDotazOpakovanyExport = "Export byl již proveden. Exportovat doklad?";
constexpr const char* kJizExportovan = "Doklad byl již exportován.";
constexpr const char* kChybiAdresar =
    "Organizace nemá nastaven adresář pro export (Edi FV DirectoryMsg).";
constexpr const char* kChybiIdDodavatele =
    "Odběratel nemá vyplněno identifikační číslo dodavatele v ext. atributech.";
constexpr const char* kChybiIdOdberatele =
    "Odběratel nemá vyplněno identifikační číslo odběratele v ext. atributech.";
constexpr const char* kChybiCisloDokladu = "Doklad nemá číslo (párovací znak).";
constexpr const char* kExportovano = "Exportováno";
constexpr const char* kExportovanoSNalezem = "Exportováno, ale: %s";
constexpr const char* kExportovalJiny = "Doklad mezitím exportoval jiný uživatel.";
constexpr const char* kSouborExistuje = "Soubor \"%s\" už existuje, doklad nebyl exportován.";
constexpr const char* kSouborZustal =
    "%s\rSoubor \"%s\" se nepodařilo smazat (je uzamčen nebo už byl převzat). Export nebyl "
    "zaúčtován, soubor nesmí být odeslán.";

} // namespace

const char* plgDotazHlavickyDokladu() {
  return kHlavickaDokladu;
}

std::string plgSkriptZauctovaniExportu(int idOrg, int cisloZpravy, int idDoklad,
                                       const Variant& datumExpEDI) {
  std::string datum = "NULL";
  if (!datumExpEDI.IsNullOrEmpty()) {
    // ISO 8601 (style 126) reads the same under every language and date format of the
    // session; milliseconds keep the server's 1/300 s steps apart.
    const DateParts d = DecodeDateTime(datumExpEDI.AsDateTime());
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year, d.month, d.day,
                  d.hour, d.minute, d.second, d.millisecond);
    datum = plgQuotedStrN(text);
  }
  return std::string(kZacatekZauctovani) + "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r" +
         Format(kPrirazeni, {idOrg, cisloZpravy, idDoklad}) + "\r" + kZauctovaniCitace +
         Format(kPrirazeniDatumu, {datum}) +
         Format(kZauctovaniDokladu, {plgQuotedStrN(kExportovalJiny)}) + kKonecZauctovani;
}

namespace {

// Exports the document of the header query's current row; returns normally only when its
// file is written and booked, with what the check of its message against the directory
// found (the file is written all the same). `reference` names the document in its result row.
std::vector<TEdiNalez> exportujDoklad(const Zalmor& zalmor, const ZaQuery& hlavicka,
                                      TEdiZprava& zprava, std::string& reference,
                                      std::set<std::string>& vycisteneSlozky) {
  zprava.Clear();
  // Read once: the booking below tests the same date.
  const Variant datumExpEDI = hlavicka.Field("_DatumExpEDI");
  if (!datumExpEDI.IsNull() && !zalmor.AskYesNo(kDotazOpakovanyExport, true)) {
    throw Exception(kJizExportovan);
  }
  const int typExportu = hlavicka.Field("_TypExportuDodacihoListu").AsInteger();

  std::string adresar = Trim(hlavicka.Field("Directory").ToStr());
  if (adresar.empty()) {
    throw Exception(kChybiAdresar);
  }
  if (adresar.back() != '\\') {
    adresar += '\\';
  }
  const std::string odetteIDDod = hlavicka.Field("OdetteIDDod").ToStr();
  if (odetteIDDod.empty()) {
    throw Exception(kChybiIdDodavatele);
  }
  const std::string odetteIDOdb = hlavicka.Field("OdetteIDOdb").ToStr();
  if (odetteIDOdb.empty()) {
    throw Exception(kChybiIdOdberatele);
  }
  // The pairing mark names the file and the message; without it there is nothing to send.
  // The caller named the document by its pairing mark: the same value, not read again.
  const std::string parovaciZnak = reference;
  if (Trim(parovaciZnak).empty()) {
    throw Exception(kChybiCisloDokladu);
  }
  // 64 bits: a stored 2147483647 wraps to 1 like every value above 99999.
  std::int64_t dalsiCislo = hlavicka.Field("NumMsg").AsInt64() + 1;
  if (dalsiCislo > 99999 || dalsiCislo < 1) {
    dalsiCislo = 1;
  }
  const int cisloZpravy = static_cast<int>(dalsiCislo);

  const std::string prefix = hlavicka.Field("PrefixSouboru").ToStr();
  const std::string pripona = hlavicka.Field("PriponaSouboru").ToStr();
  const Variant datumAkt = hlavicka.Field("DatumAkt");
  OverTypExportu(typExportu);
  const std::string cesta = NazevSouboruEdi(adresar, prefix, cisloZpravy, parovaciZnak, pripona);
  reference = ReferenceZpravy(typExportu, parovaciZnak, hlavicka.Field("ParovaciZnak8").ToStr());

  zprava.ZahajZpravu(typExportu, odetteIDDod, odetteIDOdb,
                     datumAkt.IsNullOrEmpty() ? 0 : datumAkt.AsDateTime(), reference);
  if (JeTypExportuD97A(typExportu)) {
    plgDesadvD97A(zalmor, hlavicka, typExportu, zprava);
  } else {
    plgDesadvD96A(zalmor, hlavicka, typExportu, zprava);
  }
  zprava.UkonciZpravu(reference);
  std::vector<TEdiNalez> nalezy = plgZkontrolujDesadv(zprava.Text());
  // Temporary files a killed run left in the folder go before the first file of this run.
  if (const std::string slozka = SlozkaSouboru(cesta); vycisteneSlozky.insert(slozka).second) {
    SmazStareDocasneSoubory(slozka);
  }
  try {
    zprava.ZapisDoSouboru(cesta);
  } catch (const ESouborExistuje&) {
    // Another document of this run or another run wrote that name, or the file was put there
    // by hand: it stays untouched and this document is not booked.
    throw Exception(Format(kSouborExistuje, {cesta}));
  }

  // From here on the file under `cesta` is the one just written: the write never replaces a
  // file, so the clean-up below cannot remove another one.
  try {
    zalmor.ExecSQL(plgSkriptZauctovaniExportu(hlavicka.Field("OdbId").AsInteger(), cisloZpravy,
                                              hlavicka.Field("IDDoklad").AsInteger(), datumExpEDI));
  } catch (const std::exception& e) {
    // Nothing was booked: the file must not stay either. When it cannot be removed (locked,
    // or already taken by a pickup agent), the row names it and says it must not go out.
    const bool exportovalJiny =
        std::string_view(e.what()).find(kExportovalJiny) != std::string_view::npos;
    const std::string chyba = exportovalJiny ? std::string(kExportovalJiny) : e.what();
    if (!SmazSoubor(cesta)) {
      throw Exception(Format(kSouborZustal, {chyba, cesta}));
    }
    if (exportovalJiny) {
      throw Exception(chyba);
    }
    throw;
  }
  return nalezy;
}

// The text of a warning row: the first finding after "Exportováno", every other on a line of
// its own, so that the saved list holds them all.
std::string TextVarovani(const std::vector<TEdiNalez>& nalezy) {
  std::string text = Format(kExportovanoSNalezem, {nalezy.front().text});
  for (std::size_t i = 1; i < nalezy.size(); ++i) {
    text += "\r" + nalezy[i].text;
  }
  return text;
}

} // namespace

void plgExportujDodaciListy(TdmPlgEATabDokladyZboziVyd& akce) {
  const Zalmor& zalmor = akce.GetZalmor();
  const Variant aktualni = zalmor.GetCurrentID();
  if (aktualni.IsNullOrEmpty()) {
    return;
  }
  if (!zalmor.AskYesNo(kDotazExport, true)) {
    return;
  }
  {
    // The chosen IDs are not needed once they are in the table; a long run does not hold them.
    std::string vybrane = zalmor.GetMarkedIDs();
    if (vybrane.empty()) {
      vybrane = aktualni.AsString();
    }
    NaplnOznacene(zalmor, vybrane, kOznaceneDoklady);
  }

  TEdiZprava zprava;
  std::unique_ptr<TAkceList> seznam = TAkceList::CreateAkce(
      "Export EDI dodacích listů", {std::string("Doklad"), 100, std::string("Popis"), 500}, 0, 100,
      nullptr);
  // However the run ends, the list shows what was done until the user closes it.
  auto zavri = ScopeGuard([&seznam] { TAkceList::setModalAndKill(seznam, false); });
  ZaQuery hlavicka = zalmor.OpenSQL(kHlavickaDokladu);
  std::set<std::string> vycisteneSlozky;
  while (!hlavicka.Eof()) {
    std::string reference = hlavicka.Field("ParovaciZnak").ToStr();
    try {
      const std::vector<TEdiNalez> nalezy =
          exportujDoklad(zalmor, hlavicka, zprava, reference, vycisteneSlozky);
      if (nalezy.empty()) {
        seznam->AddRadek(seznam->StOk(), {reference, kExportovano});
      } else {
        seznam->AddRadek(seznam->StWarning(), {reference, TextVarovani(nalezy)});
      }
    } catch (const std::exception& e) {
      seznam->AddRadek(seznam->StError(), {reference, e.what()});
    }
    hlavicka.Next();
  }
}

} // namespace plg
