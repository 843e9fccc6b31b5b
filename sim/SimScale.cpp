/*
 * Fills a host database for scale measurements in one run of CreateScaleData, through a
 * ScaleBuilder that inserts, in this order, the articles, the own organisation, one customer with
 * its contract for each export type 0 to 4, and then the documents, dealt round-robin over those
 * customers. The EDI values go into staging tables named kStaging plus the external attribute
 * table, because those columns exist only after the plugin's installation. InstallForScale runs
 * that installation, then ApplyScaleSettings, which upserts the staged rows and drops the staging
 * tables, and then the lookup of the export command. While writing each document, its packaging is
 * mirrored in a Packaging value, and MinimumStatements turns that value into the count reported in
 * ScaleSummary.
 */
#include "sim/SimScale.h"

#include "sim/SimDemo.h"
#include "sim/SimGuid.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace zsim {

namespace {

using Row = std::vector<std::pair<std::string, Variant>>;

// Article IDs run from 1 to kArticles. Each article also gets a stock row with ID article + 1000,
// and InsertLine relies on that offset for IDZboSklad.
constexpr int kArticles = 12;
constexpr int kContractLines = 6;
// The last article is the packaging article, with goods group OBL instead of SED. Contract lines
// never pick it, because CustomerOfType draws their articles as 1 + (…) % (kArticles - 1), which
// gives only 1 to 11.
constexpr int kPackagingArticle = kArticles; // pallets and boxes as goods

// The EDI values wait here for the installation: "sim_Scale_" + the external attribute table.
const std::string kStaging = "sim_Scale_";
// CreateScaleData creates the organisation staging table from these definitions.
// ApplyScaleSettings later copies every column it finds there by name, so each name must also
// exist in the installed TabCisOrg_EXT, or the copying INSERT fails and the whole apply rolls
// back.
constexpr const char* kOrganisationColumns =
    "ID INT PRIMARY KEY, _EDIFV_NumMsg INT, _EDIIdentifikatorDodavatele NVARCHAR(35), "
    "_TypExportuDodacihoListu NVARCHAR(35), _EDIIdentifikatorOdberatele NVARCHAR(35), "
    "_EDIFV_DirectoryMsg VARCHAR(100), _EDIFV_PrefixSouboru VARCHAR(30), "
    "_EDIFV_PriponaSouboru VARCHAR(10)";
// These are the only document-level columns, besides ID, that Setting can stage for
// TabDokladyZbozi_EXT. A Row naming any other column makes the staging insert fail.
constexpr const char* kDocumentColumns =
    "ID INT PRIMARY KEY, _CarriersReference NVARCHAR(35), _DatumExpEDI DATETIME, "
    "_HrubaHmotnost NUMERIC(19,6), _KodDopravy NVARCHAR(3), _KodPrepravce NVARCHAR(17), "
    "_Objem NUMERIC(19,6)";

// Builds a date variant from calendar parts, with seconds and milliseconds fixed at zero. Hour and
// minute default to midnight.
Variant Date(int y, int m, int d, int h = 0, int n = 0) {
  return Variant::Date(plg::EncodeDateTime({y, m, d, h, n, 0, 0}));
}

// Package description and quantity per package: one group of the export's queries.
using Group = std::pair<std::string, double>;

// What one document's packaging looks like to the export's queries.
struct Packaging {
  // Loose pallets: groups per customer part number.
  std::map<std::string, std::set<Group>> loose;
  // Box pallets: per pallet, box groups per customer part number.
  std::vector<std::map<std::string, std::set<Group>>> boxPallets;
};

// Detail queries and the booking one document needs at the least, by its export type: the
// D.97A variants read the unloading places, the lines and each line's packages; the D.96A
// variants read the loose articles with their groups and each group's labels, then the box
// pallets with their articles, groups and labels (type 3 reads the box pallets once more for
// the segments it writes last).
long long MinimumStatements(int type, int lines, const Packaging& p) {
  // Counts from what Document recorded, not from the database, so it must receive the same
  // Packaging that was built while the pallets and boxes were inserted.
  long long n = 1; // the booking
  // Types 0 and 2 ignore the packaging: one query for the unloading places, one for the lines, and
  // one per line. With 3 lines that gives 1 + 2 + 3 = 6.
  if (type == 0 || type == 2) {
    return n + 2 + lines;
  }
  n += 1; // loose articles
  // Part numbers are map keys, so loose pallets of several lines with the same part count once.
  // Repeated (description, quantity) groups also collapse in the set: two full EUR pallets of 40
  // and one of 20 give two groups, which adds 1 + 2 = 3.
  for (const auto& [part, groups] : p.loose) {
    n += 1 + static_cast<long long>(groups.size()); // its groups, then each group's labels
  }
  // Worked case: one loose part with 2 groups and one box pallet holding one part with 1 group
  // gives 1 + 1 + 3 + 1 + 1 + 2 = 9 for types 1 and 4, and 10 for type 3.
  n += type == 3 ? 2 : 1; // box pallets
  for (const auto& pallet : p.boxPallets) {
    n += 1; // its box articles
    for (const auto& [part, groups] : pallet) {
      n += 1 + static_cast<long long>(groups.size());
    }
  }
  return n;
}

// Owns a running ID counter for every table it fills, so IDs stay unique and increasing across all
// customers and documents of one run. Articles and CustomerOfType must run before Document:
// Document indexes the customer's contract lines, reads parts_ for their part numbers, and uses
// article stock IDs that Articles created.
class ScaleBuilder {
public:
  ScaleBuilder(SimConnection& db, std::filesystem::path out) : db_(db), out_(std::move(out)) {}

  void Articles() {
    for (int id = 1; id <= kArticles; ++id) {
      const std::string skup = id == kPackagingArticle ? "OBL" : "SED";
      // RegCis is derived from the ID, so article 3 gets 310021. InsertLine repeats the same
      // formula so that each line's RegCis matches its article.
      const std::string reg = std::to_string(310000 + id * 7);
      db_.Insert("TabKmenZbozi", {{"ID", id},
                                  {"SkupZbo", skup},
                                  {"RegCis", reg},
                                  {"CisloZbozi", skup + reg},
                                  {"Nazev1", "Díl sedadla " + std::to_string(id)},
                                  {"Nazev2", "SEAT-PART-" + std::to_string(id)},
                                  {"MJEvidence", "ks"}});
      db_.Insert("TabStavSkladu", {{"ID", id + 1000}, {"IDKmenZbozi", id}, {"IDSklad", "001"}});
    }
  }

  // cislo is the organisation number that contracts and documents carry in CisloOrg. contractLines
  // and contractArticles run in parallel: index k gives the k-th contract line and its article.
  struct Customer {
    int id = 0;
    int cislo = 0;
    int type = 0;
    std::vector<int> contractLines; // line IDs of its contract
    std::vector<int> contractArticles;
  };

  // Takes organisation ID 1 and CisloOrg 0 when it runs first, as it does in CreateScaleData. The
  // customers then get IDs from 2 upward.
  void OwnOrganisation() {
    db_.Insert("TabCisOrg", {{"ID", nextOrg_++},
                             {"CisloOrg", 0},
                             {"Nazev", "Kelbar s.r.o."},
                             {"Misto", "Vsetín"},
                             {"ICO", "25512345"}});
  }

  // type indexes names, so it must be between 0 and 4. The customer's organisation row, EDI
  // settings, output folder, contract header and six contract lines with their call-offs are all
  // written here.
  Customer CustomerOfType(int type) {
    static const char* const names[] = {"Sedadla Přelouč a.s.", "Interiéry Nošovice s.r.o.",
                                        "Komfort Česká Lípa a.s.", "O'Brien Seating s.r.o.",
                                        "Autosedačky Žatec s.r.o."};
    Customer c;
    c.id = nextOrg_++;
    // CisloOrg 300 + type keeps organisation numbers unique, as the schema's UNIQUE constraint
    // requires. Calling this twice for the same type in one database would fail on that
    // constraint.
    c.cislo = 300 + type;
    c.type = type;
    db_.Insert("TabCisOrg", {{"ID", c.id},
                             {"CisloOrg", c.cislo},
                             {"Nazev", names[type]},
                             {"Misto", "Česká republika"},
                             {"ICO", std::to_string(26600000 + c.id * 131)}});
    // Each customer gets its own folder, scale/TYP0 to scale/TYP4 under out_, created now. Its
    // absolute path with a trailing backslash is what the EDI message directory setting receives.
    const auto folder = out_ / "scale" / ("TYP" + std::to_string(type));
    std::filesystem::create_directories(folder);
    Setting(
        "TabCisOrg_EXT",
        {{"ID", c.id},
         {"_EDIIdentifikatorOdberatele", "O00" + std::to_string(5500 + type) + "CZ"},
         {"_EDIIdentifikatorDodavatele", "KELBAR" + std::to_string(c.cislo)},
         {"_TypExportuDodacihoListu", type == 0 ? Variant::Null() : Variant(std::to_string(type))},
         {"_EDIFV_DirectoryMsg", std::filesystem::absolute(folder).string() + "\\"},
         {"_EDIFV_PrefixSouboru", "DESADV"},
         {"_EDIFV_PriponaSouboru", Variant::Null()},
         {"_EDIFV_NumMsg", type * 100}});

    // Its contract: six lines with the customer's part numbers and call-offs.
    const int doc = nextDoc_++;
    // The contract header is a goods document of kind 11 in series KON. Its ID also keys the
    // contract parameters and its staged carrier reference.
    db_.Insert("TabDokladyZbozi", {{"ID", doc},
                                   {"DruhPohybuZbo", 11},
                                   {"RadaDokladu", "KON"},
                                   {"PoradoveCislo", doc},
                                   {"ParovaciZnak", "KO25" + std::to_string(10000 + doc)},
                                   {"CisloOrg", c.cislo},
                                   {"DatPorizeni", Date(2025, 1, 6, 8, 0)}});
    db_.Insert("TabParKontr", {{"ID", doc},
                               {"IDDoklad", doc},
                               {"ExtMistoUrceni", "PLANT-" + std::to_string(type)},
                               {"ExtCisloKontraktu", "K-2025-" + std::to_string(4400 + type)},
                               {"ExtCisloVlastOrg", "V-" + std::to_string(7700 + type)}});
    Setting("TabDokladyZbozi_EXT",
            {{"ID", doc}, {"_CarriersReference", "CN-" + std::to_string(type) + "-2025"}});
    for (int k = 0; k < kContractLines; ++k) {
      // The customer's six lines take consecutive articles modulo 11, shifted by 2 per type. For
      // type 2, k = 3 gives 1 + (4 + 3) % 11 = 8. Within one customer the articles are therefore
      // distinct.
      const int article = 1 + (type * 2 + k) % (kArticles - 1);
      const int line = nextLine_++;
      // The contract line has quantity 100000, weight 0 and order k + 1. Its source of 0 leaves
      // TypVyrobnihoDokladu and IDPrikaz unset.
      InsertLine(line, doc, k + 1, article, 100000.0, 0.0, false, 0, 0);
      // One part number per customer holds an apostrophe, as real ones do.
      const std::string part = k == 5 ? "O'RING-" + std::to_string(type)
                                      : "P" + std::to_string(type) + "-" + std::to_string(article);
      // The part-number row shares its ID with the contract line. parts_ keeps the same mapping
      // for Document, so it does not need to query the database back.
      db_.Insert("TabParPolKontr", {{"ID", line}, {"IDPolozka", line}, {"ExtCisloZbozi", part}});
      // Each line gets two active call-offs with a delivery date and quantity, one per unloading
      // place.
      for (const char* place : {"Brána 3", "Rampa 1"}) {
        db_.Insert("TabOdvolavky", {{"ID", nextCallOff_++},
                                    {"IDPolKontraktu", line},
                                    {"MistoVykladky", place},
                                    {"Aktivni", 1},
                                    {"Jemna", 0},
                                    {"DatumDodani", Date(2025, 2, 10)},
                                    {"Mnozstvi", 2000.0}});
      }
      // A third call-off is inactive and has no date or quantity, so code that reads call-offs
      // meets rows it must skip.
      db_.Insert("TabOdvolavky", {{"ID", nextCallOff_++},
                                  {"IDPolKontraktu", line},
                                  {"MistoVykladky", "Stará brána"},
                                  {"Aktivni", 0},
                                  {"Jemna", 0}});
      c.contractLines.push_back(line);
      c.contractArticles.push_back(article);
      parts_[line] = part;
    }
    return c;
  }

  // Document number `i` of the customer; returns its ID.
  int Document(int i, const Customer& c, ScaleSummary& summary) {
    // Every tenth document (i = 9, 19, …) gets kind 4 in series VR; all others get kind 2 in
    // series DL.
    const int doc = nextDoc_++;
    const int kind = i % 10 == 9 ? 4 : 2;
    const std::string rada = kind == 2 ? "DL" : "VR";
    // The realisation date varies with i: i = 25 gives 8 February 2025 at 7:25, since 3 + 25 % 20
    // = 8, 6 + 25 % 12 = 7 and 25 % 60 = 25.
    db_.Insert("TabDokladyZbozi", {{"ID", doc},
                                   {"DruhPohybuZbo", kind},
                                   {"RadaDokladu", rada},
                                   {"PoradoveCislo", doc},
                                   {"ParovaciZnak", rada + "25" + std::to_string(100000 + doc)},
                                   {"CisloOrg", c.cislo},
                                   {"IDSklad", "001"},
                                   {"DatPorizeni", Date(2025, 2, 3, 7, 30)},
                                   {"DatRealizace", Date(2025, 2, 3 + i % 20, 6 + i % 12, i % 60)},
                                   {"Splatnost", Date(2025, 3, 5)},
                                   {"Poznamka", "Dodávka " + std::to_string(i + 1)}});

    Packaging packaging;
    // Documents 0–4 get one line, 5–9 two, 10–14 three and 15–19 four, and then the pattern
    // repeats. Since the type is i % 5, every customer receives every line count.
    const int lines = 1 + (i / 5) % 4;
    double weight = 0;
    int previousLine = 0;
    std::string previousPart;
    for (int j = 0; j < lines; ++j) {
      // Picks contract lines cyclically from i. Because j stays below four, the lines of one
      // document never repeat a contract line or part number.
      const int k = (i + j) % kContractLines;
      const int source = c.contractLines[static_cast<std::size_t>(k)];
      const std::string& part = parts_.at(source);
      const int line = nextLine_++;
      double qty = 0;
      // The first line is always loose, the second a single-article box pallet, the third a mixed
      // pallet, and a fourth is loose again. The mixed case therefore always has a previous line
      // to borrow a box from.
      switch (j % 3) {
      case 0: { // loose pallets: full ones of 40 and one of 20
        // Uses one to three full pallets plus one pallet of 20. With full = 2 the line quantity is
        // 40 · 2 + 20 = 100.
        const int full = 1 + (i + j) % 3;
        for (int n = 0; n < full; ++n) {
          Pallet(line, "EUR", 40);
        }
        Pallet(line, "EUR", 20);
        packaging.loose[part].insert({"EUR", 40});
        packaging.loose[part].insert({"EUR", 20});
        qty = 40.0 * full + 20;
        break;
      }
      case 1: { // one box pallet of a single article
        // A box pallet has quantity 0; its content is four boxes of 10, giving a line quantity of
        // 40.
        const int pallet = Pallet(line, "EUR-KLT", 0);
        for (int n = 0; n < 4; ++n) {
          Box(pallet, line, "KLT 6410", 10);
        }
        packaging.boxPallets.push_back({{part, {{"KLT 6410", 10}}}});
        qty = 40;
        break;
      }
      default: { // a mixed box pallet: this line's boxes and one of the line before
        // The mixed pallet is booked on this line but also holds a box of the previous line. That
        // box is not counted in this line's quantity of 2 · 25 = 50.
        const int pallet = Pallet(line, "EUR-MIX", 0);
        Box(pallet, line, "KLT 4314", 25);
        Box(pallet, line, "KLT 4314", 25);
        Box(pallet, previousLine, "KLT 6410", 10);
        std::map<std::string, std::set<Group>> boxes{{part, {{"KLT 4314", 25}}}};
        // The previous part joins this pallet's map as a second key. In MinimumStatements, this
        // pallet therefore counts 1 + (1 + 1) + (1 + 1) = 5.
        boxes[previousPart].insert({"KLT 6410", 10});
        packaging.boxPallets.push_back(std::move(boxes));
        qty = 50;
        break;
      }
      }
      // The line's weight is half its quantity. Production type 7 and IDPrikaz point back to the
      // contract line it delivers from.
      InsertLine(line, doc, j + 1, c.contractArticles[static_cast<std::size_t>(k)], qty, qty / 2,
                 false, 7, source);
      weight += qty / 2;
      previousLine = line;
      previousPart = part;
    }
    // Every fourth document (i = 0, 4, 8, …) gets a packaging line: no order, the packaging
    // article, quantity 4, weight 88 and JeObal set. It is left out of the line count, the weight
    // sum and MinimumStatements.
    if (i % 4 == 0) { // the pallets themselves, as a packaging line of no contract
      InsertLine(nextLine_++, doc, 0, kPackagingArticle, 4.0, 88.0, true, 0, 0);
    }
    // Gross weight is the lines' weight plus 30.5, and volume is 0.4 per line. A document with one
    // loose line of 100 gets 50 + 30.5 = 80.5 and 0.4.
    Setting("TabDokladyZbozi_EXT",
            {{"ID", doc},
             {"_HrubaHmotnost", weight + 30.5},
             {"_Objem", 0.4 * lines},
             {"_KodDopravy", "30"},
             {"_KodPrepravce", "CZTRANS01"},
             {"_CarriersReference",
              i % 7 == 0 ? Variant("CMR " + std::to_string(i)) : Variant::Null()}});

    summary.lines += lines;
    summary.minimumStatements += MinimumStatements(c.type, lines, packaging);
    return doc;
  }

  // These count every pallet and box written so far across all documents. CreateScaleData reads
  // them once, after the last document.
  int pallets = 0;
  int boxes = 0;

private:
  // An EDI value of the plugin's external attributes: the columns exist only once the plugin is
  // installed, so the values wait in a staging table of the same name (ApplyScaleSettings).
  void Setting(const std::string& table, const Row& row) { db_.Insert(kStaging + table, row); }

  // The stock ID and RegCis repeat the formulas of Articles, so a line always points at its
  // article's stock row. An order of 0 leaves Poradi unset, and a source of 0 leaves the
  // production columns unset.
  void InsertLine(int id, int doc, int order, int article, double qty, double weight,
                  bool packaging, int productionType, int source) {
    const int stock = article + 1000;
    const std::string skup = article == kPackagingArticle ? "OBL" : "SED";
    Row row{{"ID", id},
            {"IDDoklad", doc},
            {"IDZboSklad", stock},
            {"SkupZbo", skup},
            {"RegCis", std::to_string(310000 + article * 7)},
            {"Mnozstvi", qty},
            {"hmotnost", weight},
            {"JeObal", packaging ? 1 : 0}};
    if (order > 0) {
      row.push_back({"Poradi", order});
    }
    if (source > 0) {
      row.push_back({"TypVyrobnihoDokladu", productionType});
      row.push_back({"IDPrikaz", source});
    }
    db_.Insert("TabPohybyZbozi", row);
  }

  // Takes the next pallet ID and bumps the public pallet counter. Box pallets pass a quantity of 0
  // because their content is in Tabx_NorvKrabice.
  int Pallet(int line, const std::string& popis, double qty) {
    const int id = nextPallet_++;
    db_.Insert("Tabx_NorvPalety", {{"ID", id},
                                   {"IdPolozky", line},
                                   {"Popis", popis},
                                   {"Mnozstvo", qty},
                                   {"PoradoveCisloRok", 2500000 + id}});
    ++pallets;
    return id;
  }

  // A box is tied both to its pallet and to a line. These can belong to different lines, as the
  // mixed pallets in Document show.
  void Box(int pallet, int line, const std::string& popis, double qty) {
    const int id = nextBox_++;
    db_.Insert("Tabx_NorvKrabice", {{"ID", id},
                                    {"IdPalety", pallet},
                                    {"IdPolozky", line},
                                    {"Popis", popis},
                                    {"Mnozstvo", qty},
                                    {"PoradoveCisloRok", 2600000 + id}});
    ++boxes;
  }

  // All counters start at 1 and are shared by every table of the same kind, so IDs across
  // customers and documents never collide.
  SimConnection& db_;
  std::filesystem::path out_;
  std::map<int, std::string> parts_; // contract line -> customer part number
  int nextOrg_ = 1;
  int nextDoc_ = 1;
  int nextLine_ = 1;
  int nextCallOff_ = 1;
  int nextPallet_ = 1;
  int nextBox_ = 1;
};

} // namespace

// Expects a database with the host schema and no staging tables yet. Everything, including
// creating those staging tables, happens in one transaction that is rolled back on any exception
// and rethrown.
ScaleSummary CreateScaleData(SimConnection& db, const std::filesystem::path& outputDir,
                             int documents) {
  if (documents < 1) {
    throw SimError("The number of documents must be at least 1");
  }
  ScaleSummary summary;
  db.Exec("BEGIN");
  try {
    // CREATE TABLE fails if a staging table is still present from an earlier run that was not
    // applied. The whole call then rolls back.
    db.Exec("CREATE TABLE " + kStaging + "TabCisOrg_EXT(" + kOrganisationColumns + ");" +
            "CREATE TABLE " + kStaging + "TabDokladyZbozi_EXT(" + kDocumentColumns + ")");
    ScaleBuilder b(db, outputDir);
    b.Articles();
    b.OwnOrganisation();
    std::vector<ScaleBuilder::Customer> customers;
    // Customers are created in type order, so customers[type] is the customer of that export type.
    for (int type = 0; type < 5; ++type) {
      customers.push_back(b.CustomerOfType(type));
    }
    for (int i = 0; i < documents; ++i) {
      // Documents rotate over the types. For 12 documents byType ends as 3, 3, 2, 2, 2.
      const int type = i % 5;
      const int id = b.Document(i, customers[static_cast<std::size_t>(type)], summary);
      // The IDs are comma-separated with no spaces, in creation order.
      summary.ids += (i ? "," : "") + std::to_string(id);
      ++summary.byType[static_cast<std::size_t>(type)];
    }
    summary.documents = documents;
    summary.pallets = b.pallets;
    summary.boxes = b.boxes;
    db.Exec("COMMIT");
  } catch (...) {
    db.Exec("ROLLBACK");
    throw;
  }
  return summary;
}

// Copies each staging table that exists into its external attribute table and drops it, all in one
// transaction. A missing staging table is skipped, so a second call returns 0.
int ApplyScaleSettings(SimConnection& db) {
  int rows = 0;
  db.Exec("BEGIN");
  try {
    for (const char* table : {"TabCisOrg_EXT", "TabDokladyZbozi_EXT"}) {
      const std::string staging = kStaging + table;
      if (!db.TableExists(staging)) {
        continue;
      }
      std::string columns;
      std::string updates;
      // The column list comes from the staging table itself, so exactly the staged columns are
      // copied, each quoted as an identifier.
      for (const auto& c :
           db.Query("SELECT name FROM pragma_table_info(?1)", {Variant(staging)}).rows) {
        const std::string name = "\"" + c[0].ToStr() + "\"";
        columns += (columns.empty() ? "" : ",") + name;
        // ID is the conflict key, so it is left out of the update list. Existing rows keep their
        // ID and get every other staged column.
        if (c[0].ToStr() != "ID") {
          updates += (updates.empty() ? "" : ",") + name + "=excluded." + name;
        }
      }
      // Counts all staged rows, both those that insert new rows and those that update existing
      // ones.
      rows += static_cast<int>(
          db.Query("SELECT COUNT(*) FROM " + staging).rows.at(0).at(0).AsInteger());
      // SQLite needs a WHERE clause on an INSERT … SELECT that carries an ON CONFLICT clause, to
      // avoid a parsing ambiguity; WHERE true fills that role. Rows whose ID is already present
      // are updated rather than rejected.
      db.Exec("INSERT INTO " + std::string(table) + "(" + columns + ") SELECT " + columns +
              " FROM " + staging + " WHERE true ON CONFLICT(ID) DO UPDATE SET " + updates);
      db.Exec("DROP TABLE " + staging);
    }
    db.Exec("COMMIT");
  } catch (...) {
    db.Exec("ROLLBACK");
    throw;
  }
  return rows;
}

// The plugin must be installed before the settings are applied, because the target external tables
// only exist afterwards.
void InstallForScale(SimHost& host) {
  InstallPluginSilently(host);
  ApplyScaleSettings(host.Db());
  host.browseID = 18;
  // Browse 18 is set on the host before the export command is looked up under the same browse. If
  // installation created no such TabExtKom row, .at(0) throws std::out_of_range.
  host.extKomID =
      static_cast<LONG>(host.Db()
                            .Query("SELECT ID FROM TabExtKom WHERE GUID=?1 AND IdBrowse=18",
                                   {Variant::Bytes(GuidTextToBytes(kExportActionGuid))})
                            .rows.at(0)
                            .at(0)
                            .AsInteger());
}

} // namespace zsim
