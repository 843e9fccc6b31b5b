// The export of demo documents whose host data is untidy: NULL texts, quantities with more
// digits than a double's text, control characters in texts, a missing document number, and
// control characters in the folder or file name settings. Each case either exports the whole
// document, with the packaging of the clean document, or reports why it cannot, leaving no
// file and no booking.
#include "scenario/ExportScenario.h"

#include <map>

namespace {

using plg::Variant;
using scenario::ExportScenario;
namespace fs = std::filesystem;

// How many of the segments that carry the packaging a file holds.
struct Baleni {
  int gir = 0, qty52 = 0, cps = 0, pac = 0, lin = 0;
  bool operator==(const Baleni&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Baleni& b) {
  return os << "GIR " << b.gir << ", QTY+52 " << b.qty52 << ", CPS " << b.cps << ", PAC " << b.pac
            << ", LIN " << b.lin;
}

// The segments of a file, split at the line ends; `konce` tells whether every segment ended
// with its terminator and a line end and held no other control character.
std::vector<std::string> Segmenty(const std::string& obsah, bool& ciste) {
  std::vector<std::string> segmenty;
  ciste = !obsah.empty();
  std::size_t od = 0;
  while (od < obsah.size()) {
    const std::size_t konec = obsah.find("\r\n", od);
    if (konec == std::string::npos) {
      ciste = false;
      break;
    }
    std::string segment = obsah.substr(od, konec - od);
    for (const char c : segment) {
      const auto b = static_cast<unsigned char>(c);
      ciste = ciste && b >= 32 && b != 127;
    }
    ciste = ciste && !segment.empty() && segment.back() == '\'';
    segmenty.push_back(std::move(segment));
    od = konec + 2;
  }
  return segmenty;
}

Baleni SpoctiBaleni(const std::vector<std::string>& segmenty) {
  Baleni b;
  for (const std::string& s : segmenty) {
    b.gir += s.starts_with("GIR+") ? 1 : 0;
    b.qty52 += s.starts_with("QTY+52:") ? 1 : 0;
    b.cps += s.starts_with("CPS+") ? 1 : 0;
    b.pac += s.starts_with("PAC+") ? 1 : 0;
    b.lin += s.starts_with("LIN+") ? 1 : 0;
  }
  return b;
}

// The lines of the demo document and the contract lines they come from, for the changes.
#define ZSIM_RADKY(doklad) "(SELECT ID FROM TabPohybyZbozi WHERE IDDoklad=" doklad ")"
#define ZSIM_KONTRAKTY(doklad) "(SELECT IDPrikaz FROM TabPohybyZbozi WHERE IDDoklad=" doklad ")"
// CR, LF, TAB, ESC, NUL and DEL.
#define ZSIM_RIDICI "char(13, 10, 9, 27, 0, 127)"

struct Pripad {
  const char* nazev;
  int doklad;
  std::vector<std::string> zmeny; // SQLite statements run on the demo database first
  const char* chyba;              // the row's text; nullptr when the document exports whole
};

class ExportUntidy : public ExportScenario {
protected:
  void SetUp() override {
    ExportScenario::SetUp();
    vzor_ = out_ / "vzor.db";
    host_.Db().Exec("VACUUM INTO '" + vzor_.string() + "'");
  }

  struct Vysledek {
    std::string okno;
    std::map<std::string, std::string> soubory; // path under the output folder, contents
    bool zauctovan = false;
    int citac = 0;
  };

  // One export of the document on a fresh copy of the demo database after the changes.
  Vysledek Exportuj(const Pripad& p) {
    fs::remove_all(out_ / "demo");
    for (const char* slozka : {"PRELOUC", "NOSOVICE", "CLIPA", "OBRIEN", "ZATEC"}) {
      fs::create_directories(out_ / "demo" / slozka);
    }
    const fs::path beh = out_ / "beh.db";
    fs::copy_file(vzor_, beh, fs::copy_options::overwrite_existing);
    zsim::SimHost host(zsim::SimDatabase::Open(beh));
    for (const std::string& sql : p.zmeny) {
      host.Db().Exec(sql);
    }
    host.browseID = host_.browseID;
    host.extKomID = host_.extKomID;
    host.currentID = Variant(p.doklad);
    host.markedIDs = "";
    host.AnswerYesNo({true});

    Vysledek v;
    v.okno = Spust(host);
    EXPECT_EQ(hr_, S_OK);
    for (const auto& e : fs::recursive_directory_iterator(out_ / "demo")) {
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        v.soubory[fs::relative(e.path(), out_).generic_string()] = s.str();
      }
    }
    const auto r = host.Db().Query(
        "SELECT e.ID IS NOT NULL AND e._DatumExpEDI IS NOT NULL, IFNULL(o._EdiFV_NumMsg, 0) "
        "FROM TabDokladyZbozi d JOIN TabCisOrg c ON c.CisloOrg=d.CisloOrg "
        "LEFT JOIN TabCisOrg_EXT o ON o.ID=c.ID "
        "LEFT JOIN TabDokladyZbozi_EXT e ON e.ID=d.ID WHERE d.ID=?1",
        {Variant(p.doklad)}, "II");
    v.zauctovan = r.rows.at(0).at(0).AsInteger() != 0;
    v.citac = r.rows.at(0).at(1).AsInteger();
    return v;
  }

  fs::path vzor_;
};

TEST_F(ExportUntidy, EachDocumentExportsWholeOrReportsWhyWithoutFileOrBooking) {
  const Pripad pripady[] = {
      // Type 1: loose pallets, a mixed box pallet and a single-article box pallet.
      {"NULL descriptions of pallets",
       8,
       {"UPDATE Tabx_NorvPalety SET Popis=NULL WHERE IdPolozky IN " ZSIM_RADKY("8")}},
      {"NULL descriptions of boxes",
       8,
       {"UPDATE Tabx_NorvKrabice SET Popis=NULL WHERE IdPolozky IN " ZSIM_RADKY("8")}},
      {"NULL part numbers of the loose article and of a box article",
       8,
       {"UPDATE TabParPolKontr SET ExtCisloZbozi=NULL WHERE IDPolozka IN " ZSIM_KONTRAKTY(
           "8") " AND ExtCisloZbozi<>'A 205 910 77'"}},
      {"quantities of NUMERIC(19,6) with 16 significant digits",
       8,
       {"UPDATE Tabx_NorvPalety SET Mnozstvo=1234567890.123456 WHERE Mnozstvo=100 AND "
        "IdPolozky IN " ZSIM_RADKY("8"),
        "UPDATE Tabx_NorvKrabice SET Mnozstvo=1234567890.123456 WHERE Mnozstvo=60 AND "
        "IdPolozky IN " ZSIM_RADKY("8")}},
      {"control characters in descriptions, part numbers and header texts",
       8,
       {"UPDATE Tabx_NorvPalety SET Popis=Popis||" ZSIM_RIDICI
        " WHERE IdPolozky IN " ZSIM_RADKY("8"),
        "UPDATE Tabx_NorvKrabice SET Popis=" ZSIM_RIDICI
        "||Popis WHERE IdPolozky IN " ZSIM_RADKY("8"),
        "UPDATE TabParPolKontr SET ExtCisloZbozi=ExtCisloZbozi||" ZSIM_RIDICI
        " WHERE IDPolozka IN " ZSIM_KONTRAKTY("8"),
        "UPDATE TabParKontr SET ExtMistoUrceni=" ZSIM_RIDICI "||ExtMistoUrceni, "
        "ExtCisloKontraktu=ExtCisloKontraktu||" ZSIM_RIDICI,
        "UPDATE TabKmenZbozi SET CisloZbozi=CisloZbozi||char(0)||'X'",
        "UPDATE TabCisOrg SET Nazev=Nazev||char(10) WHERE CisloOrg=0",
        "UPDATE TabCisOrg_EXT SET _EDIIdentifikatorOdberatele=_EDIIdentifikatorOdberatele||"
        "char(13,10)"}},
      // Type 3: boxes first, pallets at the end, second names in PAC and PIA.
      {"type 3 with NULL texts and a long quantity",
       11,
       {"UPDATE Tabx_NorvPalety SET Popis=NULL WHERE IdPolozky IN " ZSIM_RADKY("11"),
        "UPDATE Tabx_NorvKrabice SET Popis=NULL, Mnozstvo=Mnozstvo+1234567890.123456 "
        "WHERE IdPolozky IN " ZSIM_RADKY("11"),
        "UPDATE TabParPolKontr SET ExtCisloZbozi=NULL WHERE ExtCisloZbozi='OB-10045'",
        "UPDATE TabKmenZbozi SET Nazev2=Nazev2||char(9)"}},
      // Type 4: shortened reference, despatch date.
      {"type 4 with control characters and NULL texts",
       12,
       {"UPDATE Tabx_NorvPalety SET Popis=NULL WHERE IdPolozky IN " ZSIM_RADKY("12"),
        "UPDATE Tabx_NorvKrabice SET Popis=Popis||char(27) WHERE IdPolozky IN " ZSIM_RADKY("12"),
        "UPDATE TabParPolKontr SET ExtCisloZbozi=NULL WHERE ExtCisloZbozi='ZA-55121'"}},
      // D.97A: the part number only goes into LIN.
      {"type 0 with NULL part numbers",
       7,
       {"UPDATE TabParPolKontr SET ExtCisloZbozi=NULL WHERE IDPolozka IN " ZSIM_KONTRAKTY("7")}},
      {"NULL pairing mark",
       8,
       {"UPDATE TabDokladyZbozi SET ParovaciZnak=NULL WHERE ID=8"},
       "Doklad nemá číslo (párovací znak)."},
      {"blank pairing mark",
       8,
       {"UPDATE TabDokladyZbozi SET ParovaciZnak='   ' WHERE ID=8"},
       "Doklad nemá číslo (párovací znak)."},
      {"pairing mark with a DEL",
       8,
       {"UPDATE TabDokladyZbozi SET ParovaciZnak='DL25'||char(127)||'100008' WHERE ID=8"},
       "Párovací znak dokladu obsahuje řídicí znak (kód 127), který nelze použít v cestě k "
       "souboru."},
      {"pairing mark with a NUL",
       8,
       {"UPDATE TabDokladyZbozi SET ParovaciZnak='DL25'||char(0)||'100008' WHERE ID=8"},
       "Párovací znak dokladu obsahuje řídicí znak (kód 0), který nelze použít v cestě k "
       "souboru."},
      {"folder with a NUL",
       8,
       {"UPDATE TabCisOrg_EXT SET _EDIFV_DirectoryMsg=replace(_EDIFV_DirectoryMsg, "
        "'/NOSOVICE', char(0)||'/NOSOVICE') WHERE _EDIFV_PrefixSouboru='DSV'"},
       "Adresář pro export (Edi FV DirectoryMsg) obsahuje řídicí znak (kód 0), který nelze "
       "použít v cestě k souboru."},
      {"folder with a TAB",
       8,
       {"UPDATE TabCisOrg_EXT SET _EDIFV_DirectoryMsg=replace(_EDIFV_DirectoryMsg, "
        "'/NOSOVICE', '/NOS'||char(9)||'OVICE') WHERE _EDIFV_PrefixSouboru='DSV'"},
       "Adresář pro export (Edi FV DirectoryMsg) obsahuje řídicí znak (kód 9), který nelze "
       "použít v cestě k souboru."},
      {"prefix with a NUL",
       8,
       {"UPDATE TabCisOrg_EXT SET _EDIFV_PrefixSouboru='../'||char(0)||'DSV' "
        "WHERE _EDIFV_PrefixSouboru='DSV'"},
       "Předpona souboru (Edi FV PrefixSouboru) obsahuje řídicí znak (kód 0), který nelze "
       "použít v cestě k souboru."},
      {"extension with a LF",
       8,
       {"UPDATE TabCisOrg_EXT SET _EDIFV_PriponaSouboru='E'||char(10)||'DI' "
        "WHERE _EDIFV_PrefixSouboru='DSV'"},
       "Přípona souboru (Edi FV PriponaSouboru) obsahuje řídicí znak (kód 10), který nelze "
       "použít v cestě k souboru."},
  };

  // The clean documents: one file each, booked; their packaging is what every whole export
  // of the same document must carry.
  std::map<int, Baleni> ciste;
  std::map<int, int> citace;
  for (const int doklad : {7, 8, 11, 12}) {
    const Vysledek v = Exportuj({"clean", doklad, {}, nullptr});
    ASSERT_EQ(v.soubory.size(), 1u) << doklad << v.okno;
    ASSERT_TRUE(v.zauctovan) << doklad;
    bool cisty = false;
    ciste[doklad] = SpoctiBaleni(Segmenty(v.soubory.begin()->second, cisty));
    EXPECT_TRUE(cisty) << doklad;
    citace[doklad] = v.citac;
  }
  EXPECT_EQ(ciste[8], (Baleni{10, 5, 6, 7, 4}));

  const int puvodniCitac8 = 41;
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    const Vysledek v = Exportuj(p);
    if (p.chyba == nullptr) {
      ASSERT_EQ(v.soubory.size(), 1u) << v.okno;
      EXPECT_NE(v.okno.find("| Exportováno"), std::string::npos) << v.okno;
      bool cisty = false;
      const std::vector<std::string> segmenty = Segmenty(v.soubory.begin()->second, cisty);
      EXPECT_TRUE(cisty) << v.soubory.begin()->second;
      EXPECT_EQ(SpoctiBaleni(segmenty), ciste[p.doklad]);
      EXPECT_TRUE(v.zauctovan);
      EXPECT_EQ(v.citac, citace[p.doklad]);
    } else {
      EXPECT_NE(v.okno.find(p.chyba), std::string::npos) << v.okno;
      EXPECT_NE(v.okno.find("| error"), std::string::npos) << v.okno;
      EXPECT_TRUE(v.soubory.empty()) << v.soubory.begin()->first;
      EXPECT_FALSE(v.zauctovan);
      if (p.doklad == 8) {
        EXPECT_EQ(v.citac, puvodniCitac8);
      }
    }
  }
}

} // namespace
