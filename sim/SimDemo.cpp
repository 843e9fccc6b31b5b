/*
 * Fills a host database with demo data: articles with stock rows, the own organisation and
 * customers, contracts with call-offs, and delivery documents with lines, pallets and boxes.
 * DemoBuilder hands out consecutive IDs from its counters and remembers each article's stock row.
 * Articles must therefore exist before contracts, and contracts before the delivery lines that
 * point at them. Values for plugin extension columns are parked in sim_NastaveniDemo by Setting,
 * and ApplyDemoSettings later writes them into the real tables once those columns exist.
 */
#include "sim/SimDemo.h"

#include "sim/SimRouter.h"

#include <map>

namespace zsim {

namespace {

using Row = std::vector<std::pair<std::string, Variant>>;

// Seconds and milliseconds are always zero.
Variant Date(int y, int m, int d, int h = 0, int n = 0) {
  return Variant::Date(plg::EncodeDateTime({y, m, d, h, n, 0, 0}));
}

// An empty text becomes NULL, which Setting then skips.
Variant Text(const std::string& s) {
  return s.empty() ? Variant::Null() : Variant(s);
}

class DemoBuilder {
public:
  // Keeps a reference to the connection, so the connection must outlive the builder. `out` is the
  // root under which export folders are created.
  DemoBuilder(SimConnection& db, std::filesystem::path out) : db_(db), out_(std::move(out)) {}

  struct Article {
    int stock; // TabStavSkladu.ID
    std::string skup, reg, name2;
  };

  struct Customer {
    int id;
    int cislo;
    std::string name;
  };

  // Writes the master item and its stock row in store "001" and records both for later lines. The
  // stock ID is id + 1000, and the number joins group and code: "310" and "OP-1001L" give
  // "310OP-1001L".
  void Article_(int id, const std::string& skup, const std::string& reg, const std::string& name1,
                const std::string& name2) {
    db_.Insert("TabKmenZbozi", {{"ID", id},
                                {"SkupZbo", skup},
                                {"RegCis", reg},
                                {"CisloZbozi", skup + reg},
                                {"Nazev1", name1},
                                {"Nazev2", name2},
                                {"MJEvidence", "ks"}});
    db_.Insert("TabStavSkladu", {{"ID", id + 1000}, {"IDKmenZbozi", id}, {"IDSklad", "001"}});
    articles_[id] = Article{id + 1000, skup, reg, name2};
  }

  // Organisation IDs are consecutive from 1 whatever `cislo` is. A `cislo` of 0 marks the own
  // organisation, which gets no EDI settings. The ICO is 25500000 + id * 137, so ID 2 gives
  // 25500274. The identifiers follow `cislo`: 101 gives "O004501CZ".
  Customer Organisation(int cislo, const std::string& name, const std::string& town,
                        const std::string& type, const std::string& folder,
                        bool closingBackslash = true, const std::string& prefix = "DESADV",
                        const std::string& extension = "", int numMsg = -1) {
    const int id = nextOrg_++;
    db_.Insert("TabCisOrg", {{"ID", id},
                             {"CisloOrg", cislo},
                             {"Nazev", name},
                             {"Misto", town},
                             {"ICO", std::to_string(25500000 + id * 137)}});
    if (cislo == 0) {
      return {id, cislo, name};
    }
    std::string directory;
    // An empty folder leaves `directory` empty, which Text stores as NULL. Otherwise the folder is
    // created on disk under out/demo.
    if (!folder.empty()) {
      const auto path = out_ / "demo" / folder;
      std::filesystem::create_directories(path);
      // A backslash is appended whatever the platform's separator, unless closingBackslash is
      // false.
      directory = std::filesystem::absolute(path).string() + (closingBackslash ? "\\" : "");
    }
    Setting("TabCisOrg_EXT",
            {{"ID", id},
             {"_EDIIdentifikatorOdberatele", "O00" + std::to_string(4400 + cislo) + "CZ"},
             {"_EDIIdentifikatorDodavatele", "KELBAR" + std::to_string(cislo)},
             {"_TypExportuDodacihoListu", Text(type)},
             {"_EDIFV_DirectoryMsg", Text(directory)},
             {"_EDIFV_PrefixSouboru", Text(prefix)},
             {"_EDIFV_PriponaSouboru", Text(extension)},
             {"_EDIFV_NumMsg", numMsg < 0 ? Variant::Null() : Variant(numMsg)}});
    return {id, cislo, name};
  }

  // A contract (kind 11) of the customer with parameters; returns the contract line IDs by
  // article, each with its customer part number and call-offs.
  struct ContractLine {
    // ID of the contract's movement row; delivery lines point at it through IDPrikaz.
    int line;
    // Key into articles_.
    int article;
  };
  std::vector<ContractLine> Contract(const Customer& c, const std::string& place,
                                     const std::string& contractNo, const std::string& ownNo,
                                     const std::vector<std::pair<int, std::string>>& parts,
                                     const std::vector<std::string>& unloading,
                                     const std::string& carrierRef = "") {
    // Contracts and documents share one counter, so their IDs interleave in creation order.
    const int doc = nextDoc_++;
    db_.Insert("TabDokladyZbozi", {{"ID", doc},
                                   {"DruhPohybuZbo", 11},
                                   {"RadaDokladu", "KON"},
                                   {"PoradoveCislo", doc},
                                   {"ParovaciZnak", "KO25" + std::to_string(10000 + doc)},
                                   {"CisloOrg", c.cislo},
                                   {"DatPorizeni", Date(2025, 1, 6, 8, 0)}});
    // The contract parameters share the document's ID.
    db_.Insert("TabParKontr", {{"ID", doc},
                               {"IDDoklad", doc},
                               {"ExtMistoUrceni", place},
                               {"ExtCisloKontraktu", contractNo},
                               {"ExtCisloVlastOrg", ownNo}});
    if (!carrierRef.empty()) {
      Setting("TabDokladyZbozi_EXT", {{"ID", doc}, {"_CarriersReference", carrierRef}});
    }
    std::vector<ContractLine> lines;
    int order = 1;
    for (const auto& [article, part] : parts) {
      const int line = nextLine_++;
      // at() throws for an article that Article_ never added.
      const Article& a = articles_.at(article);
      db_.Insert("TabPohybyZbozi", {{"ID", line},
                                    {"IDDoklad", doc},
                                    {"Poradi", order++},
                                    {"IDZboSklad", a.stock},
                                    {"SkupZbo", a.skup},
                                    {"RegCis", a.reg},
                                    {"Mnozstvi", 10000.0}});
      db_.Insert("TabParPolKontr", {{"ID", line}, {"IDPolozka", line}, {"ExtCisloZbozi", part}});
      // One active call-off for each unloading place; an empty list gives none.
      for (const auto& placeName : unloading) {
        db_.Insert("TabOdvolavky", {{"ID", nextCallOff_++},
                                    {"IDPolKontraktu", line},
                                    {"MistoVykladky", placeName},
                                    {"Aktivni", 1},
                                    {"Jemna", 0},
                                    {"DatumDodani", Date(2025, 2, 10)},
                                    {"Mnozstvi", 2000.0}});
      }
      // An old, inactive call-off that must not show.
      db_.Insert("TabOdvolavky", {{"ID", nextCallOff_++},
                                  {"IDPolKontraktu", line},
                                  {"MistoVykladky", "Stará brána"},
                                  {"Aktivni", 0},
                                  {"Jemna", 0}});
      lines.push_back({line, article});
    }
    return lines;
  }

  int Document(int kind, const Customer& c, const std::string& note, DemoDocument& out,
               double gross = 0, double volume = 0, const std::string& carrierRef = "",
               bool exported = false) {
    const int doc = nextDoc_++;
    // The series goes by kind: 2 DL, 4 VR, 1 PR, anything else XX. The pairing mark is series +
    // "25" + (100000 + doc), so a kind-2 document 7 gives "DL25100007".
    const std::string rada = kind == 2 ? "DL" : kind == 4 ? "VR" : kind == 1 ? "PR" : "XX";
    const std::string mark = rada + "25" + std::to_string(100000 + doc);
    db_.Insert("TabDokladyZbozi", {{"ID", doc},
                                   {"DruhPohybuZbo", kind},
                                   {"RadaDokladu", rada},
                                   {"PoradoveCislo", doc},
                                   {"ParovaciZnak", mark},
                                   {"CisloOrg", c.cislo},
                                   {"IDSklad", "001"},
                                   {"DatPorizeni", Date(2025, 2, 3, 7, 30)},
                                   {"DatRealizace", Date(2025, 2, 3, 14, 45)},
                                   {"Splatnost", Date(2025, 3, 5)},
                                   {"Poznamka", note}});
    // Extension values are parked only when there is a weight, an export date or a carrier
    // reference. The kind-1 and kind-13 documents, which take the defaults, get none.
    if (gross > 0 || exported || !carrierRef.empty()) {
      Setting("TabDokladyZbozi_EXT",
              {{"ID", doc},
               {"_HrubaHmotnost", gross},
               {"_Objem", volume},
               {"_KodDopravy", "30"},
               {"_KodPrepravce", "CZTRANS01"},
               {"_CarriersReference", Text(carrierRef)},
               {"_DatumExpEDI", exported ? Date(2025, 1, 28, 16, 2) : Variant::Null()}});
    }
    // Overwrites the caller's DemoDocument with this document's ID, kind, mark, customer name and
    // note.
    out = {doc, kind, mark, c.name, note};
    return doc;
  }

  // A delivery line created from a contract line; returns its ID.
  int Line(int doc, const ContractLine& source, double qty, double weight) {
    // Lines share the counter with contract lines.
    const int line = nextLine_++;
    const Article& a = articles_.at(source.article);
    db_.Insert("TabPohybyZbozi", {{"ID", line},
                                  {"IDDoklad", doc},
                                  {"Poradi", line % 100},
                                  {"IDZboSklad", a.stock},
                                  {"SkupZbo", a.skup},
                                  {"RegCis", a.reg},
                                  {"Mnozstvi", qty},
                                  {"hmotnost", weight},
                                  {"TypVyrobnihoDokladu", 7},
                                  {"IDPrikaz", source.line}});
    return line;
  }

  // A packaging line that does not come from a contract.
  void PackagingLine(int doc, int article) {
    // Packaging lines have no IDPrikaz and no `Poradi`. They are marked with JeObal and always
    // carry 4 pieces weighing 88.
    const Article& a = articles_.at(article);
    db_.Insert("TabPohybyZbozi", {{"ID", nextLine_++},
                                  {"IDDoklad", doc},
                                  {"IDZboSklad", a.stock},
                                  {"SkupZbo", a.skup},
                                  {"RegCis", a.reg},
                                  {"Mnozstvi", 4.0},
                                  {"hmotnost", 88.0},
                                  {"JeObal", 1}});
  }

  // Returns the pallet ID so boxes can be placed on it. Pallets that only carry boxes are given
  // quantity 0. The yearly number is 250000 + id.
  int Pallet(int line, const std::string& popis, double qty) {
    const int id = nextPallet_++;
    db_.Insert("Tabx_NorvPalety", {{"ID", id},
                                   {"IdPolozky", line},
                                   {"Popis", popis},
                                   {"Mnozstvo", qty},
                                   {"PoradoveCisloRok", 250000 + id}});
    return id;
  }

  // A box names both its pallet and its line, so one pallet can carry boxes of several lines. The
  // yearly number is 260000 + id.
  void Box(int pallet, int line, const std::string& popis, double qty) {
    const int id = nextBox_++;
    db_.Insert("Tabx_NorvKrabice", {{"ID", id},
                                    {"IdPalety", pallet},
                                    {"IdPolozky", line},
                                    {"Popis", popis},
                                    {"Mnozstvo", qty},
                                    {"PoradoveCisloRok", 260000 + id}});
  }

  // An external attribute value the administrator enters once the plugin is installed: kept
  // aside until then (ApplyDemoSettings).
  void Setting(const std::string& table, const Row& row) {
    // Stays an empty Variant when the row has no ID; when there are several, the last one wins.
    Variant id;
    for (const auto& [column, value] : row) {
      if (column == "ID") {
        id = value;
      }
    }
    // Each non-null column other than ID becomes one parked row of table, ID, column and value.
    for (const auto& [column, value] : row) {
      if (column != "ID" && !value.IsNull()) {
        db_.Insert("sim_NastaveniDemo",
                   {{"Tabulka", table}, {"ID", id}, {"Sloupec", column}, {"Hodnota", value}});
      }
    }
  }

private:
  SimConnection& db_;
  std::filesystem::path out_;
  // Article rows by article ID, filled by Article_ and read by Contract, Line and PackagingLine.
  std::map<int, Article> articles_;
  int nextOrg_ = 1;
  int nextDoc_ = 1;
  int nextLine_ = 1;
  int nextCallOff_ = 1;
  int nextPallet_ = 1;
  int nextBox_ = 1;
};

} // namespace

// Everything runs in one transaction: any exception rolls it back and is rethrown. Export folders
// already created on disk stay. The documents are returned in creation order.
std::vector<DemoDocument> CreateDemoData(SimConnection& db,
                                         const std::filesystem::path& outputDir) {
  DemoBuilder b(db, outputDir);
  std::vector<DemoDocument> docs;
  db.Exec("BEGIN");
  try {
    db.Insert("TabHGlob", {{"Legislativa", 0}});
    // The user rows are keyed by the session's login, so the demo user is whoever the connection's
    // session names.
    db.Insert("TabUziv", {{"LoginName", db.Session().login}, {"Jazyk", 1}, {"Jazyk2", -1}});
    db.Insert("TabUserCfg", {{"LoginName", db.Session().login}, {"SadaIkonek", 0}});

    b.Article_(1, "310", "OP-1001L", "Držák opěradla levý", "Drzak operadla L");
    b.Article_(2, "310", "OP-1001P", "Držák opěradla pravý", "Drzak operadla P");
    b.Article_(3, "320", "SK-2040", "Kolejnice sedáku", "Kolejnice sedaku");
    b.Article_(4, "330", "VZ-0077", "Výztuha čalounění", "Vyztuha calouneni");

    // A `cislo` of 0 gives the own organisation, with no EDI settings; its result is not used.
    const auto own = b.Organisation(0, "Kelbar s.r.o.", "Vsetín", "", "");
    (void)own;
    const auto c0 = b.Organisation(101, "Sedadla Přelouč a.s.", "Přelouč", "", "PRELOUC");
    // Type "1", file prefix "DSV", extension "EDI" and message counter 41.
    const auto c1 = b.Organisation(102, "Interiéry Nošovice s.r.o.", "Nošovice", "1", "NOSOVICE",
                                   true, "DSV", "EDI", 41);
    const auto c2 = b.Organisation(103, "Komfort Česká Lípa a.s.", "Česká Lípa", "2", "CLIPA",
                                   false, "", "", 99999);
    const auto c3 = b.Organisation(104, "O'Brien Seating s.r.o.", "Stráž pod Ralskem", "3",
                                   "OBRIEN", true, "DESADV", "", 7);
    const auto c4 = b.Organisation(105, "Autosedačky Žatec s.r.o.", "Žatec", "4", "ZATEC");
    // An empty folder stores a NULL export directory.
    const auto noDir = b.Organisation(106, "Čalounictví Bez Adresáře s.r.o.", "Kolín", "1", "");

    // Each contract returns its lines in the order of its parts: k0[0] is article 1 and k0[1] is
    // article 2.
    const auto k0 = b.Contract(c0, "PRELOUC-G3", "5500012345", "V-40117",
                               {{1, "7L0881045A"}, {2, "7L0881046A"}}, {"Brána 3", "Sklad Ž2"});
    const auto k1 =
        b.Contract(c1, "NOS-HALA2", "4500098765", "88120",
                   {{1, "A 205 910 01"}, {3, "A 205 910 77"}, {4, "O'RING-7"}}, {"Hala 2"});
    const auto k2 = b.Contract(c2, "CL-PLANT", "CL-2025-001", "S-7781",
                               {{3, "5Q0 881 105"}, {4, "5Q0 881 177"}}, {"Rampa 1"}, "CN-CL-0425");
    const auto k3 = b.Contract(c3, "OB-STRAZ", "OB/25/114", "KEL-01",
                               {{1, "OB-10045"}, {2, "OB-10046"}, {4, "O'NEIL-77"}}, {});
    const auto k4 = b.Contract(c4, "ZAT-LINKA4", "ZA-778812", "100234",
                               {{2, "ZA-55120"}, {3, "ZA-55121"}}, {"Linka 4"});
    const auto kNoDir = b.Contract(noDir, "KOL", "KOL-1", "K-9", {{1, "KOL-1001"}}, {});

    // `d` is reused: each Document call overwrites it and push_back stores a copy.
    DemoDocument d;
    // Type not set (D.97A v1.0): two contract lines, loose pallets per line.
    int doc = b.Document(2, c0, "Dodávka týden 6", d, 1234.5, 3.2, "", false);
    docs.push_back(d);
    int l1 = b.Line(doc, k0[0], 160, 96.0);
    int l2 = b.Line(doc, k0[1], 12.5, 7.5);
    b.Pallet(l1, "EUR", 40);
    b.Pallet(l1, "EUR", 40);
    b.Pallet(l1, "EUR", 40);
    b.Pallet(l1, "EUR", 40);
    b.Pallet(l2, "GLT", 12.5);
    b.PackagingLine(doc, 4);

    // Type 1 (D.96A Johnson): loose pallets, a mixed box pallet and a single-article one.
    doc = b.Document(2, c1, "Expedice - směna B", d, 845.25, 2.0, "CMR 25/0345");
    docs.push_back(d);
    l1 = b.Line(doc, k1[0], 300, 150);
    l2 = b.Line(doc, k1[1], 120, 60);
    int l3 = b.Line(doc, k1[2], 500, 25);
    b.Pallet(l1, "EUR", 100);
    b.Pallet(l1, "EUR", 100);
    b.Pallet(l1, "EUR", 60);
    // A pallet with quantity 0 that carries boxes of two lines.
    int mixed = b.Pallet(l2, "EUR-MIX", 0);
    b.Box(mixed, l2, "KLT 6410", 60);
    b.Box(mixed, l2, "KLT 6410", 60);
    b.Box(mixed, l3, "KLT 4314", 250);
    int single = b.Pallet(l3, "EUR-KLT", 0);
    b.Box(single, l3, "KLT 4314", 125);
    b.Box(single, l3, "KLT 4314", 125);
    // Also type 1: a return (kind 4) with one loose pallet.
    doc = b.Document(4, c1, "Vratka obalů", d, 50, 0.5);
    docs.push_back(d);
    l1 = b.Line(doc, k1[0], 20, 10);
    b.Pallet(l1, "EUR", 20);

    // Type 2 (D.97A v1.1): counter at 99999, folder stored without the closing backslash;
    // the carrier's reference comes from the contract's document.
    doc = b.Document(2, c2, "Závoz Česká Lípa", d, 402, 1.1);
    docs.push_back(d);
    l1 = b.Line(doc, k2[0], 64, 128);
    l2 = b.Line(doc, k2[1], 32, 16);
    b.Pallet(l1, "EUR", 32);
    b.Pallet(l1, "EUR", 32);
    b.Pallet(l2, "EUR", 32);

    // Type 3 (D.96A upraven): part number with an apostrophe, boxes listed before pallets.
    doc = b.Document(2, c3, "Dodávka pro O'Brien", d, 615.75, 1.8);
    docs.push_back(d);
    l1 = b.Line(doc, k3[0], 80, 40);
    l2 = b.Line(doc, k3[1], 80, 40);
    l3 = b.Line(doc, k3[2], 200, 10);
    b.Pallet(l1, "EUR", 80);
    mixed = b.Pallet(l2, "EUR-MIX", 0);
    b.Box(mixed, l2, "KLT 6410", 40);
    b.Box(mixed, l2, "KLT 6410", 40);
    b.Box(mixed, l3, "KLT 3214", 100);
    b.Box(mixed, l3, "KLT 3214", 100);

    // Type 4 (D.96A Adient): shortened reference and despatch date.
    doc = b.Document(2, c4, "Linka 4 - ranní", d, 1520, 4.4);
    docs.push_back(d);
    l1 = b.Line(doc, k4[0], 240, 120);
    l2 = b.Line(doc, k4[1], 90, 45);
    b.Pallet(l1, "EUR", 120);
    b.Pallet(l1, "EUR", 120);
    single = b.Pallet(l2, "EUR-KLT", 0);
    b.Box(single, l2, "KLT 4314", 45);
    b.Box(single, l2, "KLT 4314", 45);

    // Already exported (type not set): asks before exporting again.
    doc = b.Document(2, c0, "Exportováno 28. 1.", d, 300, 1, "", true);
    // The suffix goes onto the copy that is listed, not into the database's note.
    d.note += " (již exportován)";
    docs.push_back(d);
    l1 = b.Line(doc, k0[0], 40, 24);
    b.Pallet(l1, "EUR", 40);

    // Organisation without an export folder.
    doc = b.Document(2, noDir, "Bez adresáře", d, 10, 0.1);
    d.note += " (organizace bez adresáře)";
    docs.push_back(d);
    // One line with no pallet.
    b.Line(doc, kNoDir[0], 5, 2.5);

    // Other kinds: never exported.
    doc = b.Document(1, c1, "Příjemka materiálu", d);
    docs.push_back(d);
    doc = b.Document(13, c0, "Převodka mezi sklady", d);
    docs.push_back(d);
    db.Exec("COMMIT");
  } catch (...) {
    db.Exec("ROLLBACK");
    throw;
  }
  return docs;
}

// Works in two passes. The first checks that every parked table.column exists and throws before
// any write. The second writes all values in one transaction. Returns the number of parked rows.
// The parked rows are not deleted, so a second run writes the same values again.
int ApplyDemoSettings(SimConnection& db) {
  const SimResult rows =
      db.Query("SELECT Tabulka, ID, Sloupec, Hodnota FROM sim_NastaveniDemo ORDER BY Poradi");
  for (const auto& row : rows.rows) {
    const std::string table = row[0].ToStr();
    const std::string column = row[2].ToStr();
    bool found = false;
    // The table lookup ignores case as TableExists does, but the column name below must match
    // exactly.
    if (db.TableExists(table)) {
      for (const auto& c :
           db.Query("SELECT name FROM pragma_table_info(?1)", {Variant(table)}).rows) {
        found = found || c[0].ToStr() == column;
      }
    }
    if (!found) {
      throw SimError("The column " + table + "." + column +
                     " does not exist: install the plugin first (zalmor-sim install)");
    }
  }
  db.Exec("BEGIN");
  try {
    for (const auto& row : rows.rows) {
      const std::string table = row[0].ToStr();
      const std::string column = row[2].ToStr();
      // Inserts a row holding only ID and the value, or sets just that column when the ID exists.
      // ON CONFLICT(ID) needs ID to be unique in the target table. ?2 is used twice, so the value
      // is bound only once.
      db.Query("INSERT INTO \"" + table + "\"(ID, \"" + column + "\") VALUES(?1, ?2) " +
                   "ON CONFLICT(ID) DO UPDATE SET \"" + column + "\"=?2",
               {row[1], row[3]});
    }
    db.Exec("COMMIT");
  } catch (...) {
    db.Exec("ROLLBACK");
    throw;
  }
  return static_cast<int>(rows.rows.size());
}

} // namespace zsim
