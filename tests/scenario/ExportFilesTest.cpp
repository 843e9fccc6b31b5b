// The export never replaces or removes a file it did not write in this run: a name that is
// taken fails the document and books nothing; two users exporting the same documents at once
// book each of them once; temporary files a killed run left behind are cleared.
#include "scenario/ExportScenario.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>

namespace {

using plg::Variant;
using scenario::ExportScenario;
namespace fs = std::filesystem;

constexpr const char* kNazevDL8 = "DSV_00042_DL25100008.EDI";
constexpr const char* kSouborDL8 = "demo/NOSOVICE/DSV_00042_DL25100008.EDI";

// The rows of the result list as the window shows them: state, document, text.
using Radek = std::array<std::string, 3>;
std::vector<Radek> Radky(const std::string& window) {
  std::vector<Radek> radky;
  std::istringstream in(window);
  for (std::string line; std::getline(in, line);) {
    Radek radek;
    std::size_t pos = 4, i = 0;
    for (; line.starts_with("  | ") && i < 3 && pos < line.size(); ++i) {
      const std::size_t konec = std::min(line.find(" | ", pos), line.size());
      radek[i] = line.substr(pos, konec - pos);
      radek[i].erase(radek[i].find_last_not_of(" |") + 1);
      pos = konec + 3;
    }
    if (i == 3 && (radek[0] == "ok" || radek[0] == "error")) {
      radky.push_back(radek);
    }
  }
  return radky;
}

// How many rows have the state and a text that contains `text`.
int Pocet(const std::string& window, const std::string& stav, const std::string& text = "") {
  int n = 0;
  for (const Radek& r : Radky(window)) {
    n += r[0] == stav && r[2].find(text) != std::string::npos ? 1 : 0;
  }
  return n;
}

class ExportFiles : public ExportScenario {
protected:
  std::string Datum(int doklad) {
    return Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=" +
                   std::to_string(doklad))
        .ToStr();
  }
  int Citac(int cisloOrg) {
    return Hodnota("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT WHERE ID=(SELECT ID FROM TabCisOrg "
                   "WHERE CisloOrg=" +
                   std::to_string(cisloOrg) + ")")
        .AsInteger();
  }
  // The row text of a name that is taken; the customer's folder is set with its backslash.
  std::string Existuje(const std::string& slozka, const std::string& nazev) const {
    return "Soubor \"" + fs::absolute(out_ / "demo" / slozka).string() + "\\" + nazev +
           "\" už existuje, doklad nebyl exportován.";
  }
};

TEST_F(ExportFiles, AFileAlreadyInTheFolderStaysAsItIsAndTheDocumentIsNotBooked) {
  // Also when the booking would fail afterwards: the clean-up of a failed booking must not
  // reach the file that was there.
  for (const bool odmitnuti : {false, true}) {
    SCOPED_TRACE(odmitnuti ? "booking refused" : "booking allowed");
    const std::string cizi = "UNB+UNOA:3+someone else's interchange'\r\n\x9a\r\n";
    std::ofstream(out_ / kSouborDL8, std::ios::binary) << cizi;
    if (odmitnuti) {
      host_.Db().Exec("CREATE TRIGGER RefuseBooking BEFORE UPDATE ON TabDokladyZbozi_EXT "
                      "WHEN NEW.ID=8 BEGIN SELECT RAISE(ABORT, 'Booking refused'); END");
    }
    const std::string window = Exportuj("8", {true});
    EXPECT_EQ(Radky(window),
              (std::vector<Radek>{{"error", "DL25100008", Existuje("NOSOVICE", kNazevDL8)}}));
    EXPECT_EQ(Obsah(kSouborDL8), cizi);
    EXPECT_EQ(Soubory(), std::vector<std::string>{kSouborDL8});
    EXPECT_EQ(Datum(8), "");
    EXPECT_EQ(Citac(102), 41);
  }
}

TEST_F(ExportFiles, TwoDocumentsWithTheSameMarkInOneRunGiveOneFileAndOneBooking) {
  // Both documents of one customer get the run's one message number, hence one name.
  host_.Db().Exec("UPDATE TabDokladyZbozi SET ParovaciZnak='DL25100008' WHERE ID=9");
  const std::string window = Exportuj("8,9", {true});
  EXPECT_EQ(Radky(window),
            (std::vector<Radek>{{"ok", "DL25100008", "Exportováno"},
                                {"error", "DL25100008", Existuje("NOSOVICE", kNazevDL8)}}));
  EXPECT_EQ(Soubory(), std::vector<std::string>{kSouborDL8});
  EXPECT_NE(Obsah(kSouborDL8).find("BGM+351+DL25100008+9'"), std::string::npos);
  EXPECT_NE(Datum(8), "");
  EXPECT_EQ(Datum(9), "");
  EXPECT_EQ(Citac(102), 42);
}

TEST_F(ExportFiles, OldTemporaryFilesGoFromTheFoldersTheRunWritesInto) {
  const auto ted = fs::file_time_type::clock::now();
  const auto docasny = [&](const std::string& relative, std::chrono::minutes stari) {
    std::ofstream(out_ / relative) << "UNB+";
    fs::last_write_time(out_ / relative, ted - stari);
  };
  docasny("demo/NOSOVICE/~plg0123456789ABCDEF.tmp", std::chrono::minutes(90));
  docasny("demo/NOSOVICE/~plg00000000000000AA.tmp", std::chrono::minutes(5));
  docasny("demo/PRELOUC/~plg0123456789ABCDEF.tmp", std::chrono::minutes(90));
  Exportuj("8", {true});
  EXPECT_EQ(Soubory(),
            (std::vector<std::string>{kSouborDL8, "demo/NOSOVICE/~plg00000000000000AA.tmp",
                                      "demo/PRELOUC/~plg0123456789ABCDEF.tmp"}));
}

// Calls `akce` once, when the plugin sends the statement `kdy` picks (seeing the statements
// so far, the current one last).
class Zasah : public zsim::SimMeter {
public:
  Zasah(std::function<bool(const std::vector<std::string>&)> kdy, std::function<void()> akce)
      : kdy_(std::move(kdy)), akce_(std::move(akce)) {}
  void Statement(const std::string& sql) override {
    prikazy_.push_back(sql);
    if (!hotovo_ && kdy_(prikazy_)) {
      hotovo_ = true;
      akce_();
    }
  }
  bool Hotovo() const { return hotovo_; }

private:
  std::function<bool(const std::vector<std::string>&)> kdy_;
  std::function<void()> akce_;
  std::vector<std::string> prikazy_;
  bool hotovo_ = false;
};

bool JeHlavicka(const std::string& sql) {
  return sql.find("FROM TabDokladyZbozi dz") != std::string::npos &&
         sql.find("#OznaceneDoklady") != std::string::npos;
}
bool JeZauctovani(const std::string& sql) {
  return sql.find("UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI") != std::string::npos;
}

// Two users export documents 7, 8, 10, 11 and 12 at once: the second user's whole run comes
// between two statements of the first user's run, where `kdy` says. With `vyzvednout` a
// pickup agent takes the second user's files at once. Afterwards every document is booked
// once, by one of the two, and has exactly one file.
class DvaUzivatele : public ExportFiles {
protected:
  void Spust2(std::function<bool(const std::vector<std::string>&)> kdy, bool vyzvednout) {
    zsim::SimHost druhy(host_.Db().Database());
    druhy.Session().now = plg::EncodeDateTime({2025, 2, 3, 10, 30, 0, 0});
    druhy.userNumber = 2;
    druhy.browseID = host_.browseID;
    druhy.extKomID = host_.extKomID;
    druhy.currentID = Variant(7);
    druhy.markedIDs = "7,8,10,11,12";
    druhy.AnswerYesNo({true});
    Zasah zasah(std::move(kdy), [&] {
      oknoDruheho_ = Spust(druhy);
      EXPECT_EQ(hr_, S_OK);
      if (vyzvednout) {
        for (const std::string& soubor : Soubory()) {
          vyzvednute_.push_back(soubor);
          fs::remove(out_ / soubor);
        }
      }
    });
    host_.meter = &zasah;
    host_.Session().now = plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0});
    okno_ = Exportuj("7,8,10,11,12", {true});
    host_.meter = nullptr;
    ASSERT_TRUE(zasah.Hotovo());

    std::vector<std::string> vsechny = Soubory();
    vsechny.insert(vsechny.end(), vyzvednute_.begin(), vyzvednute_.end());
    EXPECT_EQ(vsechny.size(), 5u) << okno_ << oknoDruheho_;
    EXPECT_EQ(Pocet(okno_, "ok") + Pocet(oknoDruheho_, "ok"), 5) << okno_ << oknoDruheho_;
    for (const int doklad : {7, 8, 10, 11, 12}) {
      EXPECT_NE(Datum(doklad), "") << doklad;
    }
    EXPECT_EQ(Citac(102), 42);
  }

  std::string okno_, oknoDruheho_;
  std::vector<std::string> vyzvednute_;
};

TEST_F(DvaUzivatele, TheOtherRunBetweenTheReadAndTheFilesWinsAtTheBooking) {
  // The names are free again, so only the booking can see that the documents are no longer
  // as the first user read them: its files go again and its rows say why.
  Spust2(
      [](const std::vector<std::string>& p) {
        return p.size() >= 2 && JeHlavicka(p[p.size() - 2]);
      },
      true);
  EXPECT_TRUE(Soubory().empty());
  EXPECT_EQ(Radky(okno_).size(), 5u) << okno_;
  EXPECT_EQ(Pocet(okno_, "error", "Doklad mezitím exportoval jiný uživatel."), 5) << okno_;
  for (const int doklad : {7, 8, 10, 11, 12}) {
    EXPECT_NE(Datum(doklad).find("10:30"), std::string::npos) << doklad;
  }
}

TEST_F(DvaUzivatele, TheOtherRunBetweenAFileAndItsBookingMeetsItsName) {
  // The first document is the first user's: its file stopped the second user. The other
  // names were taken by the second user's files, which stopped the first user.
  Spust2([](const std::vector<std::string>& p) { return JeZauctovani(p.back()); }, false);
  const std::vector<Radek> prvni = Radky(okno_), druhy = Radky(oknoDruheho_);
  ASSERT_EQ(prvni.size(), 5u) << okno_;
  ASSERT_EQ(druhy.size(), 5u) << oknoDruheho_;
  EXPECT_EQ(prvni[0], (Radek{"ok", "DL25100007", "Exportováno"}));
  EXPECT_EQ(druhy[0],
            (Radek{"error", "DL25100007", Existuje("PRELOUC", "DESADV_00001_DL25100007.DESADV")}));
  EXPECT_EQ(Pocet(okno_, "error", "už existuje, doklad nebyl exportován."), 4) << okno_;
  EXPECT_EQ(Pocet(oknoDruheho_, "ok"), 4) << oknoDruheho_;
}

} // namespace
