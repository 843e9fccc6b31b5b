// Writing files without ever losing one that is already there, and the clean-up of the
// temporary files a killed process leaves behind; the same on both targets.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plg::ExistujiciSoubor;

// Fixture giving each test its own folder under PLG_TEST_BINARY_DIR, named after the test; the
// helpers read and write files in it by bare name.
class Files : public ::testing::Test {
protected:
  void SetUp() override {
    slozka_ = fs::path(PLG_TEST_BINARY_DIR) / "files" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Removing first clears whatever a run that stopped before TearDown left there, so Nazvy sees
    // only this test's files.
    fs::remove_all(slozka_);
    fs::create_directories(slozka_);
  }
  void TearDown() override { fs::remove_all(slozka_); }

  std::string Cesta(const std::string& name) const { return (slozka_ / name).string(); }

  // Binary mode keeps the CRLF line ends byte for byte; the temporary stream is flushed and closed
  // at the end of the statement.
  void Zapis(const std::string& name, const std::string& obsah) const {
    std::ofstream(slozka_ / name, std::ios::binary) << obsah;
  }
  std::string Obsah(const std::string& name) const {
    std::ifstream in(slozka_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Nazvy() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(slozka_)) {
      names.push_back(e.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before they are compared with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path slozka_;
};

TEST_F(Files, RenameToANewFileRefusesAnExistingTargetAndKeepsBoth) {
  Zapis("cil.txt", "old");
  Zapis("zdroj.txt", "new");
  // The target exists, so the rename must throw ESouborExistuje that names the target both in
  // Path() and in its message, and it must leave both files as they were.
  try {
    plg::PrejmenujNaNovySoubor(Cesta("zdroj.txt"), Cesta("cil.txt"));
    FAIL() << "renamed over an existing file";
  } catch (const plg::ESouborExistuje& e) {
    EXPECT_EQ(e.Path(), Cesta("cil.txt"));
    EXPECT_NE(std::string(e.what()).find(Cesta("cil.txt")), std::string::npos) << e.what();
  }
  EXPECT_EQ(Obsah("cil.txt"), "old");
  EXPECT_EQ(Obsah("zdroj.txt"), "new");

  // With a free target the rename goes through: the source is gone and the folder holds exactly
  // cil.txt and novy.txt.
  plg::PrejmenujNaNovySoubor(Cesta("zdroj.txt"), Cesta("novy.txt"));
  EXPECT_EQ(Nazvy(), (std::vector<std::string>{"cil.txt", "novy.txt"}));
  EXPECT_EQ(Obsah("novy.txt"), "new");

  // Any other failure is an input/output error of its own, not "exists".
  EXPECT_THROW(plg::PrejmenujNaNovySoubor(Cesta("chybi.txt"), Cesta("jiny.txt")), plg::EInOutError);
  // The same call again with ESouborExistuje caught first, so a missing source that is reported as
  // an existing target fails the test even though EXPECT_THROW above passed.
  try {
    plg::PrejmenujNaNovySoubor(Cesta("chybi.txt"), Cesta("jiny.txt"));
  } catch (const plg::ESouborExistuje&) {
    ADD_FAILURE() << "a missing source reported as an existing target";
  } catch (const plg::EInOutError&) {
  }
}

TEST_F(Files, AtomicWriteReplacesOnlyWhenAskedAndLeavesNoTemporaryFile) {
  struct Pripad {
    ExistujiciSoubor existujici;
    bool nahrazen;
  };
  // Both modes start from an existing DESADV.txt: Ponechat must throw and keep the old content,
  // while Nahradit must overwrite it. In both cases the folder must end with DESADV.txt alone,
  // which shows that no temporary file is left behind.
  for (const Pripad& p :
       {Pripad{ExistujiciSoubor::Ponechat, false}, Pripad{ExistujiciSoubor::Nahradit, true}}) {
    SCOPED_TRACE(p.nahrazen ? "replace" : "keep");
    Zapis("DESADV.txt", "old\r\n");
    if (p.nahrazen) {
      plg::ZapisSouborAtomicky(Cesta("DESADV.txt"), "new\r\n", p.existujici);
    } else {
      EXPECT_THROW(plg::ZapisSouborAtomicky(Cesta("DESADV.txt"), "new\r\n", p.existujici),
                   plg::ESouborExistuje);
    }
    EXPECT_EQ(Obsah("DESADV.txt"), p.nahrazen ? "new\r\n" : "old\r\n");
    EXPECT_EQ(Nazvy(), std::vector<std::string>{"DESADV.txt"});
  }
  // With no file at the target, even Ponechat writes.
  plg::ZapisSouborAtomicky(Cesta("novy.txt"), "x", ExistujiciSoubor::Ponechat);
  EXPECT_EQ(Obsah("novy.txt"), "x");
}

TEST_F(Files, TemporaryFilesOlderThanAnHourAreRemovedAndNothingElse) {
  // Every age is counted back from this one reading of the file clock, so the one-hour cut falls
  // between the 61-minute and 10-minute files.
  const auto ted = fs::file_time_type::clock::now();
  struct Soubor {
    const char* name;
    std::chrono::minutes stari;
    bool zustane;
  };
  // Of these, only the two old names made of ~plg, sixteen characters from 0-9 or A-F, and .tmp
  // are removed; lowercase hex, a short number, an extra suffix or a different prefix keeps the
  // file.
  const std::vector<Soubor> soubory = {
      {"~plg0123456789ABCDEF.tmp", std::chrono::minutes(120), false},
      {"~plgFEDCBA9876543210.tmp", std::chrono::minutes(61), false},
      {"~plg00000000000000AA.tmp", std::chrono::minutes(10), true},  // may be a write in progress
      {"~plg00000000000000ab.tmp", std::chrono::minutes(120), true}, // not a name we write
      {"~plg0123.tmp", std::chrono::minutes(120), true},
      {"~plg0123456789ABCDEF.tmp.bak", std::chrono::minutes(120), true},
      {"objednavka.tmp", std::chrono::minutes(120), true},
      {"_00042_DL25100008.DESADV", std::chrono::minutes(120), true},
  };
  std::vector<std::string> zbyva;
  for (const Soubor& s : soubory) {
    Zapis(s.name, "x");
    // Back-dates each file's write time by its age in minutes.
    fs::last_write_time(slozka_ / s.name, ted - s.stari);
    if (s.zustane) {
      zbyva.push_back(s.name);
    }
  }
  // A directory with a valid temporary-file name must survive every call below.
  fs::create_directory(slozka_ / "~plg1111111111111111.tmp");
  zbyva.push_back("~plg1111111111111111.tmp");
  std::sort(zbyva.begin(), zbyva.end());

  // With the default limit, the 120-minute and 61-minute files go, and the call returns how many
  // it removed.
  EXPECT_EQ(plg::SmazStareDocasneSoubory(slozka_.string()), 2);
  EXPECT_EQ(Nazvy(), zbyva);
  // With no age limit the young one goes too; a folder of such a name never does.
  EXPECT_EQ(plg::SmazStareDocasneSoubory(slozka_.string(), 0), 1);
  zbyva.erase(std::find(zbyva.begin(), zbyva.end(), "~plg00000000000000AA.tmp"));
  EXPECT_EQ(Nazvy(), zbyva);
  // With the closing separator the folder is the same; a folder that is not there is no error.
  EXPECT_EQ(plg::SmazStareDocasneSoubory(slozka_.string() + "/"), 0);
  EXPECT_EQ(plg::SmazStareDocasneSoubory((slozka_ / "chybi").string()), 0);

  // JeDocasnySoubor is the name check on its own: G is not one of the accepted digits.
  EXPECT_TRUE(plg::JeDocasnySoubor("~plg0123456789ABCDEF.tmp"));
  EXPECT_FALSE(plg::JeDocasnySoubor("~plg0123456789ABCDEG.tmp"));
}

} // namespace
