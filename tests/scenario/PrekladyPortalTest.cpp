// The translations window against a small portal of ours: SOAP 1.2 over HTTPS on 127.0.0.1
// with a certificate made for the test (fixtures/fakeportal.py, openssl). The client keeps
// verifying the certificate; the test only names it as the one to trust.
#include "dialogs/plgPreklady.h"
#include "i18n/wsTranslationPortal.h"
#include "platform/exceptions.h"
#include "platform/http.h"
#include "ui/uiHeadless.h"

#include "support/RecordingZalmor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace plg;
using plgtest::RecordingZalmor;
using testing::ElementsAre;
using testing::IsEmpty;
namespace ui = plg::ui;

// The name that every line of the portal's log carries after its operation name; the expected log
// lines are built from it.
constexpr const char* kUA = "PlugKelbar25DESADV";

// Reads the whole file in binary mode, so bytes such as \x03 and \r compare exactly. It is also
// used to read the port file, whose text goes into the address untrimmed.
std::string Obsah(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class PortalPrekladu : public testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("plg_portal_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string prikaz =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        (dir_ / "key.pem").string() + "' -out '" + (dir_ / "cert.pem").string() +
        "' >/dev/null 2>&1";
    // Only the exit code of openssl is checked, because its output is discarded.
    ASSERT_EQ(std::system(prikaz.c_str()), 0) << "openssl could not make the test certificate";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Installs the headless toolkit and keeps the previous one for TearDown. For a parameterised
  // case the test name contains a slash (for example EndsInAClearErrorAndWritesNothing/big), which
  // gives a nested folder; create_directories makes the whole path. The portal log is removed so
  // that Log() holds only this test's calls.
  void SetUp() override {
    previous_ = ui::NastavToolkit(&tk);
    slozka = dir_ /
             ("out_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(slozka);
    fs::create_directories(slozka);
    log = dir_ / "portal.log";
    fs::remove(log);
  }
  // Stops and reaps the portal before undoing the settings. The environment variable, certificate,
  // HTTP limits and toolkit are handed back in the reverse order of their setting. pid_ stays 0
  // when Spust was never called, so no signal is sent.
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv(kPromennaAdresyPortalu);
    NastavCertifikatyCA({});
    NastavLimityHttp({});
    ui::NastavToolkit(previous_);
  }

  // Starts the portal in that mode and points the plugin at it.
  void Spust(const char* mode) {
    // The port file is deleted first so the wait below cannot see the file from an earlier run.
    const fs::path portFile = dir_ / "port";
    fs::remove(portFile);
    const std::string script = (fs::path(PLG_SCENARIO_DIR) / "fixtures" / "fakeportal.py").string();
    const std::string cert = (dir_ / "cert.pem").string();
    const std::string key = (dir_ / "key.pem").string();
    const std::string port = portFile.string();
    const std::string logText = log.string();
    pid_ = fork();
    if (pid_ == 0) {
      execl("/usr/bin/python3", "python3", script.c_str(), cert.c_str(), key.c_str(), port.c_str(),
            logText.c_str(), mode, static_cast<char*>(nullptr));
      // _exit is reached only if execl fails. It ends the child without running the parent's exit
      // handlers or destructors, and the status 127 makes the waitpid check below fail.
      _exit(127);
    }
    // Polls every 20 ms for up to 30 s. The portal writes the port file once it listens. A
    // non-zero waitpid with WNOHANG means the child has already ended, so the wait stops at once
    // instead of running out the 30 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(portFile)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the test portal did not start";
      ASSERT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the test portal ended";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    setenv(kPromennaAdresyPortalu, ("https://127.0.0.1:" + Obsah(portFile)).c_str(), 1);
    NastavCertifikatyCA(cert);
  }

  // One entry per line of the portal's log. The result is empty when the portal logged nothing and
  // the file does not exist.
  std::vector<std::string> Log() const {
    std::vector<std::string> radky;
    std::ifstream f(log);
    for (std::string r; std::getline(f, r);) {
      radky.push_back(r);
    }
    return radky;
  }

  // Opens the download window; the user types the password and folder and presses OK once;
  // the error that reached the application's handler is returned.
  std::string Stahni(TfrmPreklady& okno, const std::string& heslo, const std::string& cesta) {
    // The callback fills the fields, presses OK once and keeps the text of any exception the click
    // throws. Escape then closes the window. chyba is read after ShowModalEx returns, so this
    // relies on the toolkit calling tk.user within that call.
    std::string chyba;
    tk.user = [&](ui::Form&) {
      okno.EditHeslo.SetText(heslo);
      okno.ceCesta.SetText(cesta);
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

  // Static and shared by every test of both suites in this process; it is set in SetUpTestSuite.
  static inline fs::path dir_;
  // Stays 0 until Spust forks; TearDown signals only a positive pid.
  pid_t pid_ = 0;
  ui::HeadlessToolkit tk;
  ui::Toolkit* previous_ = nullptr;
  // Errors the window reports through zalmor are recorded in host.errors, which the tests check.
  RecordingZalmor host;
  Zalmor zalmor{&host};
  fs::path slozka;
  fs::path log;
};

// The old file is longer than the new one, so a download that overwrote it in place would leave
// its tail behind. The comparison proves the file is replaced whole. PK\x03\x04 jazyk 2 is
// 4+1+5+1+1 = 12 bytes, matching the "(12 bytes)" in the memo. The spaces around the folder must
// be trimmed from ceCesta.
TEST_F(PortalPrekladu, EveryLanguageFileIsDownloadedIntoTheTrimmedFolder) {
  Spust("ok");
  std::ofstream(slozka / "PlugKelbar25DESADVLng2.zip") << "stary obsah, delsi nez novy soubor";
  TfrmPreklady okno;
  EXPECT_EQ(Stahni(okno, "spravne-heslo", "  " + slozka.string() + "  "), "");
  EXPECT_EQ(okno.ceCesta.Text(), slozka.string());
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng2.zip"), "PK\x03\x04 jazyk 2");
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng3.zip"), "PK\x03\x04 jazyk 3");
  const std::string soubor = slozka.string() + "\\PlugKelbar25DESADVLng";
  EXPECT_EQ(okno.MemoVysledek.Text(), "Slovenčina (2)\r\n" + soubor + "2.zip (12 bytes)\r\n\r\n" +
                                          "English (3)\r\n" + soubor + "3.zip (12 bytes)\r\n");
  EXPECT_FALSE(okno.bOK.Visible());
  EXPECT_EQ(okno.bStorno.Caption(), "Zavřít");
  EXPECT_THAT(okno.EditHeslo.Text(), IsEmpty());
  EXPECT_THAT(Log(),
              ElementsAre("Login PlugKelbar25DESADV", "GetLanguages PlugKelbar25DESADV",
                          "GetLanguageFile PlugKelbar25DESADV",
                          "GetLanguageFile PlugKelbar25DESADV", "Logoff PlugKelbar25DESADV"));
  EXPECT_THAT(host.errors, IsEmpty());
}

// A refused login still ends with Logoff. The error is the portal's fault text without the
// password, and nothing is written into the folder.
TEST_F(PortalPrekladu, RefusedLoginIsTheFaultsTextAndLogoffIsStillSent) {
  Spust("ok");
  TfrmPreklady okno;
  const std::string chyba = Stahni(okno, "spatne-heslo", slozka.string());
  EXPECT_EQ(chyba, "Přihlášení odmítnuto");
  EXPECT_EQ(chyba.find("spatne-heslo"), std::string::npos);
  EXPECT_THAT(Log(), ElementsAre(std::string("Login ") + kUA, std::string("Logoff ") + kUA));
  EXPECT_TRUE(okno.bOK.Visible());
  EXPECT_EQ(okno.EditHeslo.Text(), "spatne-heslo"); // kept for another try
  EXPECT_THAT(okno.MemoVysledek.Text(), IsEmpty());
  EXPECT_TRUE(fs::is_empty(slozka));
}

// The break mode cuts the connection during the second file. The first file stays complete, the
// second is absent, and the memo stops after the second language's heading.
TEST_F(PortalPrekladu, BrokenConnectionKeepsTheWrittenFileTheLinesAndTheOkButton) {
  Spust("break");
  TfrmPreklady okno;
  const std::string chyba = Stahni(okno, "spravne-heslo", slozka.string());
  EXPECT_NE(chyba.find("127.0.0.1"), std::string::npos) << chyba;
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng2.zip"), "PK\x03\x04 jazyk 2");
  EXPECT_FALSE(fs::exists(slozka / "PlugKelbar25DESADVLng3.zip"));
  EXPECT_EQ(okno.MemoVysledek.Text(), "Slovenčina (2)\r\n" + slozka.string() +
                                          "\\PlugKelbar25DESADVLng2.zip (12 bytes)\r\n\r\n"
                                          "English (3)");
  EXPECT_TRUE(okno.bOK.Visible());
  EXPECT_EQ(Log().back(), std::string("Logoff ") + kUA);
}

// A password of only spaces counts as empty. It is reported through host.errors rather than
// thrown, and the portal's log stays empty.
TEST_F(PortalPrekladu, EmptyPasswordNeverContactsThePortal) {
  Spust("ok");
  TfrmPreklady okno;
  EXPECT_EQ(Stahni(okno, "  ", slozka.string()), "");
  EXPECT_THAT(host.errors, ElementsAre("Není zadáno heslo!"));
  EXPECT_THAT(Log(), IsEmpty());
}

// Each message-processing pass checks that OK stays disabled during the transfer. Storno is
// pressed once, as soon as the second language's heading appears. The elapsed time staying under
// 30 s shows that Storno does not wait for the transfer deadline.
TEST_F(PortalPrekladu, StornoCancelsTheTransferAndKeepsTheFilesAlreadyComplete) {
  Spust("slow-second"); // the second file never ends; the deadline stays the product's
  TfrmPreklady okno;
  bool stisknuto = false;
  tk.onProcessMessages = [&] {
    EXPECT_FALSE(okno.bOK.Enabled());
    if (!stisknuto && okno.MemoVysledek.Text().find("English (3)") != std::string::npos) {
      stisknuto = true;
      okno.bStorno.Click();
    }
  };
  const auto zacatek = std::chrono::steady_clock::now();
  tk.user = [&](ui::Form&) {
    okno.EditHeslo.SetText("spravne-heslo");
    okno.ceCesta.SetText(slozka.string());
    okno.bOK.Click(); // returns: the user's Storno is no error
    EXPECT_LT(std::chrono::steady_clock::now() - zacatek, std::chrono::seconds(30));
    EXPECT_EQ(okno.GetModalResult(), ui::mrNone); // the window stays open
    EXPECT_TRUE(okno.bOK.Visible());
    EXPECT_TRUE(okno.bOK.Enabled());
    okno.KeyEscape();
  };
  EXPECT_EQ(okno.ShowModalEx(zalmor, sphDoDLL), ui::mrCancel);
  EXPECT_TRUE(stisknuto);
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng2.zip"), "PK\x03\x04 jazyk 2");
  EXPECT_FALSE(fs::exists(slozka / "PlugKelbar25DESADVLng3.zip"));
  // Exactly one entry means no partial second file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(slozka), fs::directory_iterator()), 1);
  EXPECT_EQ(okno.MemoVysledek.Text(), "Slovenčina (2)\r\n" + slozka.string() +
                                          "\\PlugKelbar25DESADVLng2.zip (12 bytes)\r\n\r\n"
                                          "English (3)\r\nPřenos byl přerušen.");
  EXPECT_EQ(Log().back(), std::string("Logoff ") + kUA);
  EXPECT_THAT(host.errors, IsEmpty());
}

// A hostile or broken portal: every way ends in a clear error within the deadline, with the
// memory bounded, no file written and the file already in the folder left as it was. The
// limits are lowered so that a case takes seconds; PLG_PORTAL_MERENI=1 keeps the product's
// own (64 MB, 120 s) and the case prints its time and peak memory.
struct Nepritel {
  // Passed to the portal script as its mode argument.
  const char* mode;
  // A substring that the error text must contain.
  const char* chyba;
};

// Inherits the fixture, so each case gets the same SetUp and TearDown and starts its own portal.
class NepratelskyPortal : public PortalPrekladu, public testing::WithParamInterface<Nepritel> {};

// ru_maxrss is the process's peak resident size in kilobytes on Linux. A peak never falls, so
// comparing two readings shows only how much the peak grew.
long SpickaPametiKB() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

TEST_P(NepratelskyPortal, EndsInAClearErrorAndWritesNothing) {
  // Any value of the variable switches to measuring, not only 1.
  const bool mereni = std::getenv("PLG_PORTAL_MERENI") != nullptr;
  if (!mereni) {
    // 4 << 20 is 4194304 bytes with a 2 s deadline, so each case finishes in seconds.
    NastavLimityHttp({std::size_t{4} << 20, std::chrono::seconds(2)});
  }
  Spust(GetParam().mode);
  const std::string stary = "stary obsah, ktery musi zustat";
  std::ofstream(slozka / "PlugKelbar25DESADVLng2.zip") << stary;
  const long pametPred = SpickaPametiKB();
  const auto zacatek = std::chrono::steady_clock::now();
  TfrmPreklady okno;
  const std::string chyba = Stahni(okno, "spravne-heslo", slozka.string());
  const double sekund =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
  const long pametPo = SpickaPametiKB();
  std::cout << "[ figures  ] " << GetParam().mode << ": " << sekund << " s, peak RSS "
            << pametPo / 1024 << " MB (before " << pametPred / 1024 << " MB)\n"
            << "[ error    ] " << chyba << "\n";

  // The error must contain the case's expected text and must not contain the password. The old
  // file must be untouched, and it must remain the folder's only entry.
  EXPECT_NE(chyba.find(GetParam().chyba), std::string::npos) << chyba;
  EXPECT_EQ(chyba.find("spravne-heslo"), std::string::npos);
  EXPECT_EQ(Obsah(slozka / "PlugKelbar25DESADVLng2.zip"), stary);
  EXPECT_EQ(std::distance(fs::directory_iterator(slozka), fs::directory_iterator()), 1);
  EXPECT_TRUE(okno.bOK.Visible());
  const std::vector<std::string> log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), std::string("Logoff ") + kUA);
  for (const std::string& radek : log) {
    // rfind with position 0 matches only at the start of a line, so this fails for any log line
    // beginning with REDIRECTED.
    EXPECT_EQ(radek.rfind("REDIRECTED", 0), std::string::npos) << radek;
  }
  if (!mereni) {
    // Generous for a slow machine: the deadline is 2 s, the oversized answer 300 MB.
    EXPECT_LT(sekund, 30.0);
    // 100 × 1024 KB is 100 MB of growth at the peak, compared with the 300 MB answer.
    EXPECT_LT(pametPo - pametPred, 100L * 1024) << "KB more at the peak";
  }
}

// The name generator replaces '-' with '_' because test names may hold only letters, digits and
// underscores, so dtd-element becomes dtd_element.
INSTANTIATE_TEST_SUITE_P(Rezimy, NepratelskyPortal,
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
                           std::string jmeno = pripad.param.mode;
                           std::replace(jmeno.begin(), jmeno.end(), '-', '_');
                           return jmeno;
                         });

} // namespace
