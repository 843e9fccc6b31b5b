// The translations window over the Windows transport (WinHTTP, XmlLite) under Wine, against
// the test portal on 127.0.0.1 (tests/scenario/fixtures/fakeportal.py), whose certificate
// authority portal-winhttp.sh put into the system's store: the transport verifies the
// certificate against the system's trust like any other. The script starts one portal per
// mode and names them in the file PLG_PORTAL_REZIMY ("mode port log" per line); the files go
// into folders under PLG_PORTAL_SLOZKA. Without them the tests are skipped.
#include "dialogs/plgPreklady.h"
#include "i18n/wsTranslationPortal.h"
#include "platform/http.h"
#include "ui/uiHeadless.h"

#include "support/RecordingZalmor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace plg;
using plgtest::RecordingZalmor;
namespace ui = plg::ui;

constexpr const char* kUA = "PlugKelbar25DESADV";

// Reads the file's bytes in binary mode, so the downloaded zip contents compare byte for byte with
// no newline translation on Windows.
std::string Obsah(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Portal {
  std::string port;
  fs::path log;
};

// Each line gives three whitespace-separated words, "mode port log", so a log path with spaces
// would break the parse. Reading stops at the first incomplete triple, and a repeated mode keeps
// its last line. Without PLG_PORTAL_REZIMY the map is empty, Priprav returns false and every test
// skips.
std::map<std::string, Portal> Portaly() {
  std::map<std::string, Portal> portaly;
  const char* soubor = std::getenv("PLG_PORTAL_REZIMY");
  if (soubor == nullptr) {
    return portaly;
  }
  std::ifstream f(soubor);
  for (std::string mode, port, log; f >> mode >> port >> log;) {
    portaly[mode] = {port, log};
  }
  return portaly;
}

// Returns the portal's log one entry per line; a log that is missing yields an empty vector, which
// the hostile-portal test asserts against.
std::vector<std::string> Log(const fs::path& log) {
  std::vector<std::string> radky;
  std::ifstream f(log);
  for (std::string r; std::getline(f, r);) {
    radky.push_back(r);
  }
  return radky;
}

// The peak working set only ever grows over the process's life, so a later reading minus an
// earlier one is the growth beyond the earlier peak. A failed query gives 0.
std::size_t SpickaPameti() {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  return K32GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc) ? pmc.PeakWorkingSetSize
                                                                        : 0;
}

class PortalWinHttp : public testing::Test {
protected:
  // Installs the headless toolkit and keeps the previous one for TearDown. Measuring mode is on
  // when PLG_PORTAL_MERENI is set to any value.
  void SetUp() override {
    previous_ = ui::NastavToolkit(&tk);
    mereni = std::getenv("PLG_PORTAL_MERENI") != nullptr;
  }
  // Clears the portal address, resets the HTTP limits to their defaults and restores the toolkit,
  // so no test's settings leak into the next.
  void TearDown() override {
    _putenv_s(kPromennaAdresyPortalu, "");
    NastavLimityHttp({});
    ui::NastavToolkit(previous_);
  }

  // Points the plugin at the portal of that mode and gives the test its own empty folder;
  // false when the script started no such portal.
  bool Priprav(const std::string& mode) {
    const auto portaly = Portaly();
    const auto it = portaly.find(mode);
    // Copied at once: setting a variable may move the environment's strings.
    const char* promenna = std::getenv("PLG_PORTAL_SLOZKA");
    if (it == portaly.end() || promenna == nullptr) {
      return false;
    }
    const std::string koren = promenna;
    portal = it->second;
    _putenv_s(kPromennaAdresyPortalu, ("https://127.0.0.1:" + portal.port).c_str());
    slozka = fs::path(koren) / mode;
    // Emptying the folder first matters because the tests count the files in it afterwards and
    // expect exactly one.
    fs::remove_all(slozka);
    fs::create_directories(slozka);
    return true;
  }

  // Plays the user inside the modal loop: it enters the password and folder, clicks OK, then
  // presses Escape so ShowModalEx returns. An exception from OK becomes the returned error, and an
  // empty string means success. The lambda captures locals by reference, so it may only run during
  // this ShowModalEx call.
  std::string Stahni(TfrmPreklady& okno, const std::string& heslo) {
    std::string chyba;
    tk.user = [&](ui::Form&) {
      okno.EditHeslo.SetText(heslo);
      okno.ceCesta.SetText(slozka.string());
      try {
        okno.bOK.Click();
      } catch (const std::exception& e) {
        chyba = e.what();
      }
      okno.KeyEscape();
    };
    okno.ShowModalEx(zalmor, sphDoDLL);
    return chyba;
  }

  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  RecordingZalmor host;
  // Built from &host, which relies on host being declared before zalmor.
  Zalmor zalmor{&host};
  Portal portal;
  fs::path slozka;
  bool mereni = false;
};

TEST_F(PortalWinHttp, EveryLanguageFileIsDownloadedOverVerifiedTls) {
  if (!Priprav("ok")) {
    GTEST_SKIP() << "no test portal (run through portal-winhttp.sh)";
  }
  TfrmPreklady okno;
  EXPECT_EQ(Stahni(okno, "spravne-heslo"), "");
  // Both language files arrive with their exact bytes, the OK button is hidden after success, and
  // the portal sees one login, one language list, two file requests and a logoff, in that order.
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng2.zip"), "PK\x03\x04 jazyk 2");
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng3.zip"), "PK\x03\x04 jazyk 3");
  EXPECT_FALSE(okno.bOK.Visible());
  EXPECT_THAT(Log(portal.log),
              testing::ElementsAre("Login PlugKelbar25DESADV", "GetLanguages PlugKelbar25DESADV",
                                   "GetLanguageFile PlugKelbar25DESADV",
                                   "GetLanguageFile PlugKelbar25DESADV",
                                   "Logoff PlugKelbar25DESADV"));
}

TEST_F(PortalWinHttp, StornoCancelsTheTransferAndKeepsTheFilesAlreadyComplete) {
  if (!Priprav("slow-second")) {
    GTEST_SKIP() << "no test portal (run through portal-winhttp.sh)";
  }
  TfrmPreklady okno;
  bool stisknuto = false;
  // Called while the window pumps messages during the transfer. Once the memo names the third
  // language, Storno is clicked exactly once, guarded by the flag, in the middle of that slow
  // second file.
  tk.onProcessMessages = [&] {
    if (!stisknuto && okno.MemoVysledek.Text().find("English (3)") != std::string::npos) {
      stisknuto = true;
      okno.bStorno.Click();
    }
  };
  const auto zacatek = std::chrono::steady_clock::now();
  EXPECT_EQ(Stahni(okno, "spravne-heslo"), ""); // the user's Storno is no error
  // A 30 s bound shows that Storno cut the slow transfer short instead of waiting for it.
  EXPECT_LT(std::chrono::steady_clock::now() - zacatek, std::chrono::seconds(30));
  EXPECT_TRUE(stisknuto);
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng2.zip"), "PK\x03\x04 jazyk 2");
  // Only the first file, which was complete before Storno, remains in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(slozka), fs::directory_iterator()), 1);
  EXPECT_NE(okno.MemoVysledek.Text().find("English (3)\r\nPřenos byl přerušen."),
            std::string::npos);
  EXPECT_EQ(Log(portal.log).back(), std::string("Logoff ") + kUA);
}

// Pairs a portal mode with a substring that the error message must contain.
struct Nepritel {
  const char* mode;
  const char* chyba;
};

class NepratelskyPortalWinHttp : public PortalWinHttp,
                                 public testing::WithParamInterface<Nepritel> {};

TEST_P(NepratelskyPortalWinHttp, EndsInAClearErrorAndWritesNothing) {
  if (!Priprav(GetParam().mode)) {
    GTEST_SKIP() << "no test portal (run through portal-winhttp.sh)";
  }
  if (!mereni) {
    // Outside measuring mode the limits are 4 << 20 = 4,194,304 bytes and a 2 s deadline;
    // measuring mode keeps the defaults so the printed figures show them.
    NastavLimityHttp({std::size_t{4} << 20, std::chrono::seconds(2)});
  }
  const std::string stary = "stary obsah, ktery musi zustat";
  // This older file must survive unchanged, proving that a failed download overwrites nothing.
  std::ofstream(slozka / "PlugKelbar25DESADVLng2.zip", std::ios::binary) << stary;
  const std::size_t pametPred = SpickaPameti();
  const auto zacatek = std::chrono::steady_clock::now();
  TfrmPreklady okno;
  const std::string chyba = Stahni(okno, "spravne-heslo");
  const double sekund =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
  const std::size_t pametPo = SpickaPameti();
  std::cout << "[ figures  ] " << GetParam().mode << ": " << sekund << " s, peak working set "
            << pametPo / (1024 * 1024) << " MB (before " << pametPred / (1024 * 1024) << " MB)\n"
            << "[ error    ] " << chyba << "\n";

  EXPECT_NE(chyba.find(GetParam().chyba), std::string::npos) << chyba;
  // The error text must never echo the password.
  EXPECT_EQ(chyba.find("spravne-heslo"), std::string::npos);
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng2.zip"), stary);
  EXPECT_EQ(std::distance(fs::directory_iterator(slozka), fs::directory_iterator()), 1);
  EXPECT_TRUE(okno.bOK.Visible());
  const std::vector<std::string> log = Log(portal.log);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), std::string("Logoff ") + kUA);
  // rfind with position 0 tests whether the line starts with the prefix; no "REDIRECTED" line
  // means the client did not follow the 307.
  for (const std::string& radek : log) {
    EXPECT_EQ(radek.rfind("REDIRECTED", 0), std::string::npos) << radek;
  }
  if (!mereni) {
    // Generous for a slow machine: the deadline is 2 s, the oversized answer 300 MB.
    EXPECT_LT(sekund, 30.0);
    // Subtracting unsigned values is safe because the peak never falls; 100 << 20 is 104,857,600
    // bytes.
    EXPECT_LT(pametPo - pametPred, std::size_t{100} << 20) << "bytes more at the peak";
  }
}

INSTANTIATE_TEST_SUITE_P(Rezimy, NepratelskyPortalWinHttp,
                         testing::Values(Nepritel{"big", "; čtení bylo zastaveno"},
                                         Nepritel{"big-announced", "; čtení bylo zastaveno"},
                                         Nepritel{"slow", "nedostal celou odpověď do"},
                                         Nepritel{"dtd-element", "definici typu dokumentu (DTD)"},
                                         Nepritel{"dtd-attribute", "definici typu dokumentu (DTD)"},
                                         Nepritel{"redirect", "přesměrováním (stav HTTP 307)"},
                                         Nepritel{"no-result",
                                                  "postrádá prvek GetLanguageFileResult"},
                                         Nepritel{"many-languages", "více než 200 jazyků"}),
                         [](const testing::TestParamInfo<Nepritel>& pripad) {
                           // GoogleTest names allow only letters, digits and underscores, so
                           // "dtd-element" becomes "dtd_element".
                           std::string jmeno = pripad.param.mode;
                           std::replace(jmeno.begin(), jmeno.end(), '-', '_');
                           return jmeno;
                         });

} // namespace
