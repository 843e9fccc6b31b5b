// What the export leaves behind when something fails on the way: the host's connection as it
// was, no booking without its file, no file without its booking (or a row that names it),
// and the same for a host error at every statement of the run.
#include "scenario/ExportScenario.h"

#include <sqlite3.h>

#include <iostream>
#include <map>
#include <set>

namespace {

using plg::Variant;
using scenario::ExportScenario;
namespace fs = std::filesystem;

constexpr const char* kVsechnyDoklady = "7,8,9,10,11,12,13,14,15";

class ExportIntegrity : public ExportScenario {};

TEST_F(ExportIntegrity, NothingTheExportSendsLeavesASessionOptionChanged) {
  Exportuj(kVsechnyDoklady, {true, false});
  ASSERT_EQ(Soubory().size(), 6u);
  EXPECT_EQ(host_.Session().setOptions, (std::map<std::string, bool>{}));
}

TEST_F(ExportIntegrity, TriggerErrorWithoutRollbackBooksNothing) {
  // The trigger on the document's extension table raises its error after the row changed and
  // leaves the transaction open; the organisation's counter was already written before it.
  for (const char* kdy : {"UPDATE", "INSERT"}) {
    host_.Db().Exec(std::string("CREATE TRIGGER Refuse") + kdy + " AFTER " + kdy +
                    " ON TabDokladyZbozi_EXT WHEN NEW.ID=8 BEGIN "
                    "SELECT RAISE(FAIL, 'Export date refused'); END");
  }
  const std::string window = Exportuj("8", {true});
  EXPECT_NE(window.find("Msg 50000: Export date refused"), std::string::npos) << window;
  EXPECT_TRUE(Soubory().empty());
  EXPECT_TRUE(Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=8").IsNull());
  EXPECT_EQ(Hodnota("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT WHERE ID=(SELECT ID FROM TabCisOrg "
                    "WHERE CisloOrg=102)")
                .AsInteger(),
            41);
}

// Removes the written files of the folder, as a pickup agent that takes a file at once.
void VezmiSoubory(sqlite3_context* context, int, sqlite3_value**) {
  const auto* slozka = static_cast<const fs::path*>(sqlite3_user_data(context));
  for (const auto& e : fs::directory_iterator(*slozka)) {
    fs::remove(e.path());
  }
  sqlite3_result_null(context);
}

TEST_F(ExportIntegrity, ARowNamesTheFileThatCouldNotBeRemovedAfterAFailedBooking) {
  const fs::path slozka = out_ / "demo" / "NOSOVICE";
  ASSERT_EQ(sqlite3_create_function(host_.Db().Handle(), "sim_vezmi_soubory", 0, SQLITE_UTF8,
                                    const_cast<fs::path*>(&slozka), VezmiSoubory, nullptr, nullptr),
            SQLITE_OK);
  for (const char* kdy : {"UPDATE", "INSERT"}) {
    host_.Db().Exec(std::string("CREATE TRIGGER Refuse") + kdy + " BEFORE " + kdy +
                    " ON TabDokladyZbozi_EXT WHEN NEW.ID=8 BEGIN SELECT sim_vezmi_soubory(); "
                    "SELECT RAISE(ABORT, 'Booking refused'); END");
  }
  const std::string window = Exportuj("8", {true});
  // The file is gone from the folder, but it was there: the row says it must not be sent.
  EXPECT_NE(window.find("Msg 50000: Booking refused"), std::string::npos) << window;
  EXPECT_NE(window.find("DSV_00042_DL25100008.EDI\" se nepodařilo smazat"), std::string::npos)
      << window;
  EXPECT_NE(window.find("soubor nesmí být odeslán"), std::string::npos) << window;
  EXPECT_TRUE(Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=8").IsNull());
}

// ---- a host error at every statement of the run ------------------------------------------------

struct Radek {
  std::string stav, doklad, text;
  bool operator==(const Radek&) const = default;
};

// The rows of the result list as the window shows them.
std::vector<Radek> RadkyVysledku(const std::string& window) {
  std::vector<Radek> radky;
  std::istringstream in(window);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("  | ")) {
      continue;
    }
    std::vector<std::string> bunky;
    std::size_t pos = 4;
    while (pos < line.size()) {
      const std::size_t konec = line.find(" | ", pos);
      std::string bunka =
          line.substr(pos, konec == std::string::npos ? std::string::npos : konec - pos);
      while (!bunka.empty() && (bunka.back() == ' ' || bunka.back() == '|')) {
        bunka.pop_back();
      }
      bunky.push_back(bunka);
      pos = konec == std::string::npos ? line.size() : konec + 3;
    }
    if (bunky.size() == 3 && !bunky[0].empty()) {
      radky.push_back({bunky[0], bunky[1], bunky[2]});
    }
  }
  return radky;
}

// What one run left: files with their contents, export dates, counters and stray files.
struct Stav {
  std::map<std::string, std::string> soubory;
  std::map<int, std::string> datumy;
  std::map<int, int> citace;
  std::vector<std::string> docasne;
};

class ExportFaults : public ExportScenario {
protected:
  void SetUp() override {
    ExportScenario::SetUp();
    vzor_ = out_ / "vzor.db";
    beh_ = out_ / "beh.db";
    host_.Db().Exec("VACUUM INTO '" + vzor_.string() + "'");
    const auto r = host_.Db().Query("SELECT dz.ID, dz.ParovaciZnak, o.ID FROM TabDokladyZbozi dz "
                                    "JOIN TabCisOrg o ON o.CisloOrg=dz.CisloOrg",
                                    {}, "ITI");
    for (const auto& row : r.rows) {
      znaky_[row[0].AsInteger()] = row[1].ToStr();
      organizace_[row[0].AsInteger()] = row[2].AsInteger();
    }
  }

  // One export of every demo document on a fresh copy of the database; `failAt` 0 fails
  // nothing.
  std::string Beh(int failAt, Stav& stav, std::size_t* prikazu = nullptr) {
    for (const auto& e : fs::recursive_directory_iterator(out_ / "demo")) {
      if (e.is_regular_file()) {
        fs::remove(e.path());
      }
    }
    fs::copy_file(vzor_, beh_, fs::copy_options::overwrite_existing);
    zsim::SimHost host(zsim::SimDatabase::Open(beh_));
    host.Session().now = plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0});
    host.browseID = host_.browseID;
    host.extKomID = host_.extKomID;
    host.currentID = Variant(7);
    host.markedIDs = kVsechnyDoklady;
    host.AnswerYesNo({true, false});
    host.FailStatement(failAt);
    const std::string window = Spust(host);
    if (prikazu != nullptr) {
      *prikazu = host.statements.size();
    }
    for (const auto& e : fs::recursive_directory_iterator(out_ / "demo")) {
      if (!e.is_regular_file()) {
        continue;
      }
      const std::string name = e.path().filename().string();
      if (name.starts_with("~")) {
        stav.docasne.push_back(name);
      } else {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        stav.soubory[name] = s.str();
      }
    }
    for (const auto& row :
         host.Db().Query("SELECT ID, _DatumExpEDI FROM TabDokladyZbozi_EXT", {}, "IT").rows) {
      stav.datumy[row[0].AsInteger()] = row[1].ToStr();
    }
    for (const auto& row :
         host.Db().Query("SELECT ID, _EdiFV_NumMsg FROM TabCisOrg_EXT", {}, "II").rows) {
      stav.citace[row[0].AsInteger()] = row[1].IsNull() ? 0 : row[1].AsInteger();
    }
    return window;
  }

  // The file a document's export writes, by its pairing mark.
  std::string SouborDokladu(const Stav& stav, int doklad) const {
    for (const auto& [name, obsah] : stav.soubory) {
      if (name.find("_" + znaky_.at(doklad) + ".") != std::string::npos) {
        return name;
      }
    }
    return {};
  }

  fs::path vzor_, beh_;
  std::map<int, std::string> znaky_;
  std::map<int, int> organizace_;
};

TEST_F(ExportFaults, AHostErrorAtAnyStatementLeavesEveryDocumentWholeOrUntouched) {
  Stav zaklad;
  std::size_t prikazu = 0;
  const std::vector<Radek> radkyZakladu = RadkyVysledku(Beh(0, zaklad, &prikazu));
  ASSERT_EQ(hr_, S_OK);
  ASSERT_EQ(radkyZakladu.size(), 8u);
  ASSERT_EQ(zaklad.soubory.size(), 6u);
  const std::vector<int> doklady = {7, 8, 9, 10, 11, 12, 13, 14};
  ASSERT_GT(prikazu, 20u);

  Stav pocatek; // the database before any export, read without running one
  for (const auto& row :
       host_.Db().Query("SELECT ID, _DatumExpEDI FROM TabDokladyZbozi_EXT", {}, "IT").rows) {
    pocatek.datumy[row[0].AsInteger()] = row[1].ToStr();
  }
  for (const auto& row :
       host_.Db().Query("SELECT ID, _EdiFV_NumMsg FROM TabCisOrg_EXT", {}, "II").rows) {
    pocatek.citace[row[0].AsInteger()] = row[1].IsNull() ? 0 : row[1].AsInteger();
  }

  int zlomenychSouboru = 0, polovicnichZauctovani = 0, celychBehuSelhalo = 0;
  for (int n = 1; n <= static_cast<int>(prikazu); ++n) {
    SCOPED_TRACE("host error at statement " + std::to_string(n));
    Stav stav;
    const std::vector<Radek> radky = RadkyVysledku(Beh(n, stav));
    const std::string chyba = zsim::SimHost::InjectedErrorText(n);
    EXPECT_TRUE(stav.docasne.empty());

    if (FAILED(hr_)) {
      // The run broke off before any document (its own statements or the header query):
      // nothing is written and nothing booked.
      ++celychBehuSelhalo;
      EXPECT_TRUE(radky.empty());
      EXPECT_TRUE(stav.soubory.empty());
      EXPECT_EQ(stav.datumy, pocatek.datumy);
      continue;
    }
    ASSERT_EQ(radky.size(), radkyZakladu.size());
    int zasazenych = 0;
    for (std::size_t i = 0; i < radky.size(); ++i) {
      const int doklad = doklady[i];
      const std::string soubor = SouborDokladu(stav, doklad);
      const bool zauctovan = stav.datumy[doklad] != pocatek.datumy[doklad];
      if (radky[i] != radkyZakladu[i]) {
        // The document whose statement failed: an error row with the host's text, and neither
        // its file nor its booking.
        ++zasazenych;
        EXPECT_EQ(radky[i].stav, "error");
        EXPECT_NE(radky[i].text.find(chyba), std::string::npos) << radky[i].text;
        polovicnichZauctovani += zauctovan ? 1 : 0;
        zlomenychSouboru += soubor.empty() ? 0 : 1;
        continue;
      }
      // Every other document as in the run without a failure: the same file, byte for byte,
      // and its booking; or the same error row and neither.
      const std::string souborZakladu = SouborDokladu(zaklad, doklad);
      EXPECT_EQ(soubor, souborZakladu) << doklad;
      if (!soubor.empty()) {
        zlomenychSouboru += stav.soubory[soubor] == zaklad.soubory[soubor] ? 0 : 1;
      }
      EXPECT_EQ(zauctovan, radky[i].stav == "ok") << doklad;
      polovicnichZauctovani += zauctovan == !soubor.empty() ? 0 : 1;
    }
    EXPECT_LE(zasazenych, 1);
    // A customer's counter moved only when one of its documents was booked, and then to the
    // number of the run without a failure.
    for (const auto& [org, citac] : stav.citace) {
      bool zauctovano = false;
      for (const int doklad : doklady) {
        zauctovano = zauctovano || (organizace_.at(doklad) == org &&
                                    stav.datumy[doklad] != pocatek.datumy[doklad]);
      }
      const int ocekavany = zauctovano ? zaklad.citace[org] : pocatek.citace[org];
      polovicnichZauctovani += citac == ocekavany ? 0 : 1;
      EXPECT_EQ(citac, ocekavany) << "organisation " << org;
    }
  }
  EXPECT_EQ(zlomenychSouboru, 0);
  EXPECT_EQ(polovicnichZauctovani, 0);
  std::cout << "[ fault injection ] statement positions tried: " << prikazu
            << ", runs that failed before the first document: " << celychBehuSelhalo
            << ", partial or stray files: " << zlomenychSouboru
            << ", half bookings: " << polovicnichZauctovani << std::endl;
}

} // namespace
