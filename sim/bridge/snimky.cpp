// zalmor-screenshots: PNG pictures of every window of the plugin, taken from the real Win32
// windows: the result list while its action runs, when it has ended (and its save menu), with
// listing switched off, the installation, alteration, about, translations and automatic import
// windows, and the message dialogs of every kind. The windows are the plugin's own,
// driven the way its actions drive them, with the host font of the simulated host.
//
//   zalmor-screenshots.exe OUTDIR
#include "../../tests/support/RecordingZalmor.h"
#include "actions/frAkceList.h"
#include "dialogs/plgAbout.h"
#include "dialogs/plgPreklady.h"
#include "host/plgMain.h"
#include "i18n/plgHlasky.h"
#include "install/plgAlter.h"
#include "install/plgAutoImp.h"
#include "install/plgInstalace.h"
#include "platform/library.h"
#include "ui/plgUI.h"
#include "uiAutomat.h"
#include "win/uiWin32.h"

#include <windows.h>
// (after windows.h)
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

using plg::TAkceList;

std::wstring gSlozka;
int gChyby = 0;

void Snimek(HWND okno, const char* jmeno) {
  // Let the window paint itself completely first.
  automat::Cekej([] { return false; }, 150);
  const std::wstring soubor = gSlozka + L"\\" + automat::W(jmeno) + L".png";
  if (automat::UlozSnimek(okno, soubor)) {
    std::printf("%s.png\n", jmeno);
  } else {
    std::fprintf(stderr, "%s.png could not be written\n", jmeno);
    ++gChyby;
  }
}

std::unique_ptr<TAkceList> Seznam(bool* stop) {
  auto list =
      TAkceList::CreateAkce("Export EDI dodacích listů", {"Doklad", 100, "Popis", 500}, 0, 8, stop);
  list->AddRadek(TAkceList::StOk(), {"DL25100007", "Exportováno"});
  list->AddRadek(TAkceList::StOk(), {"DL25100008", "Exportováno"});
  list->AddRadek(TAkceList::StWarning(),
                 {"VR25100009", "Exportováno\rOrganizace nemá vyplněno IČO odběratele."});
  list->AddRadek(TAkceList::StError(), {"DL25100013", "Doklad byl již exportován."});
  list->AddRadek(
      TAkceList::StError(),
      {"DL25100014", "Organizace nemá nastaven adresář pro export (Edi FV DirectoryMsg)."});
  return list;
}

// The dialog of the question, photographed and answered with its last button.
void Dialog(const char* jmeno, const std::string& text, int kind, unsigned buttons) {
  automat::Hrac hrac([&] {
    for (HWND h : automat::OknaVlakna()) {
      if (automat::TridaOkna(h) == "PlgDialog") {
        Snimek(h, jmeno);
        const auto tlacitka = automat::Potomci(h, "Button");
        automat::Stiskni(tlacitka.back());
        return false;
      }
    }
    return true;
  });
  plg::ZobrazDotaz(text, kind, buttons);
}

// The installation window before the run and while a step runs.
void Instalace() {
  plg::ui::Toolkit& toolkit = plg::ui::AktualniToolkit();
  plg::TfrmInstalace okno(false);
  toolkit.ShowForm(okno);
  Snimek(plg::ui::OknoFormulare(okno), "installation");
  okno.bOK.SetEnabled(false);
  okno.bStorno.SetEnabled(false);
  okno.PanelProcPruh.SetVisible(true);
  okno.ProcPruh.SetPosition(5);
  okno.LabelCoTestuji.SetCaption("Kontroluji atributy tabulek...");
  Snimek(plg::ui::OknoFormulare(okno), "installation-running");
  toolkit.HideForm(okno);
}

// The about dialog on each of its shown pages, filled for a host of this screenshot program:
// a recent host on SQL Server 2016 with the plugin installed completely, the library where a
// customer's host keeps its plugins.
void OProgramu() {
  plgtest::RecordingZalmor host;
  host.hostVersion = 0x0000'0300'2025'0410LL;
  host.sqlServerVersion = 0x0D000000;
  host.answer = [](const std::string&) {
    return plgtest::FakeResult{{"Verze", "ZmenyOK"},
                               {{plg::Variant("020020261102"), plg::Variant(1)}}};
  };
  plg::NastavCestuModulu("C:\\Zalmor\\Plugins\\PlugKelbar25DESADV.dll");
  plg::TfrmAbout okno;
  automat::Hrac hrac([&] {
    HWND h = plg::ui::OknoFormulare(okno);
    if (h == nullptr || !IsWindowVisible(h)) {
      return true;
    }
    const std::pair<plg::ui::TabSheet*, const char*> stranky[] = {
        {&okno.tsInfo, "about"},
        {&okno.tsLogo, "about-logo"},
        {&okno.tsTechPopis, "about-description"},
        {&okno.tsHistorieVerzi, "about-history"}};
    for (const auto& [stranka, jmeno] : stranky) {
      if (stranka->tabVisible) {
        okno.PageControlMain.SetActivePage(stranka);
        Snimek(h, jmeno);
      }
    }
    okno.SetModalResult(plg::ui::mrOk);
    return false;
  });
  okno.ShowModalEx(plg::Zalmor(&host));
  plg::NastavCestuModulu({});
}

// The translations window for a download (with its folder), as it opens and with the password
// typed and shown.
void Preklady() {
  plgtest::RecordingZalmor host;
  plg::TfrmPreklady okno;
  int krok = 0;
  automat::Hrac hrac([&] {
    HWND h = plg::ui::OknoFormulare(okno);
    if (h == nullptr || !IsWindowVisible(h)) {
      return true;
    }
    if (krok++ == 0) {
      Snimek(h, "translations");
      okno.EditHeslo.SetText("heslo123");
      return true;
    }
    Snimek(h, "translations-password");
    okno.chbZobrazitHeslo.Click();
    Snimek(h, "translations-password-shown");
    okno.SetModalResult(plg::ui::mrCancel);
    return false;
  });
  okno.ShowModalEx(plg::Zalmor(&host), plg::sphDoDLL);
}

// The automatic import's question.
void AutomatickyImport() {
  plgtest::RecordingZalmor host;
  plg::ui::Toolkit& toolkit = plg::ui::AktualniToolkit();
  plg::TfrmPlgAutoImport okno(plg::Zalmor(&host), 1);
  toolkit.ShowForm(okno);
  Snimek(plg::ui::OknoFormulare(okno), "automatic-import");
  toolkit.HideForm(okno);
}

// The alteration window with the installation's entries: as it opens, with the check boxes
// the user shows with Alt+C (one leaf unticked with a click), and while a statement runs.
void Alterace() {
  plg::ui::Toolkit& toolkit = plg::ui::AktualniToolkit();
  std::vector<std::string> prikazy = {"EXEC hp_ExterniTabulka ...", "CREATE VIEW ..."};
  plg::TsqAlterForm okno(plg::Zalmor{}, prikazy, false);
  okno.Label1.SetCaption(plg::plgHlaska(38));
  okno.NaplnPolozky({{"Přehledy a akce$INFO$", {}},
                     {"Přehled EDI dokladů$VIEW$", {"TabEdiDoklady", "$PRAVA$Čtení pro všechny"}},
                     {"Export EDI$AKCE$", {"Dodací listy (18)"}},
                     {"Doklad - organizace$VZTAH$", {}},
                     {"_EDIFV_DirectoryMsg$EXATR$", {"TabCisOrg"}},
                     {"EDI$SOUDEK$", {}},
                     {"Hlášky pluginu$HLASKY$", {"cs, en, de"}}});
  okno.NaplnStromy({{"TabCisOrg",
                     {{"_EDIFV_DirectoryMsg",
                       {{"Nový sloupec NVARCHAR(255)", "ALTER TABLE TabCisOrg_EXT ADD ..."}}},
                      {"$TRIGGER$et_TabCisOrg_EXT", {{"Nový trigger", "CREATE TRIGGER ..."}}}}}},
                   {{"ep_EdiExport", {{"Nová procedura", "CREATE PROCEDURE ..."}}}});
  toolkit.ShowForm(okno);
  HWND h = plg::ui::OknoFormulare(okno);
  Snimek(h, "alteration");
  // Alt+C as the keyboard sends it, then a click on the first leaf's check box.
  PostMessageW(automat::Potomek(h, "SysTreeView32"), WM_SYSKEYDOWN, 'C', 1 | (1 << 29));
  toolkit.ProcessMessages(); // the plugin's message loop takes the window's shortcuts
  if (!okno.TreeView1.CheckBoxes()) {
    std::fputs("Alt+C did not show the check boxes\n", stderr);
    ++gChyby;
  }
  for (plg::ui::TreeNode* n : okno.TreeView1.AllNodes()) {
    if (n->hasData) {
      okno.TreeView1.ClickCheckBox(n);
      break;
    }
  }
  Snimek(h, "alteration-check-boxes");
  okno.TreeView1.SetEnabled(false);
  okno.ButtonProvest.SetEnabled(false);
  okno.ButtonStorno.SetEnabled(false);
  okno.PanelZaloha.SetVisible(false);
  okno.ProgressBar.SetVisible(true);
  okno.MemoSkript.SetVisible(true);
  okno.ProgressBar.SetRange(0, 3);
  okno.ProgressBar.SetPosition(2);
  okno.MemoSkript.SetText("ALTER TABLE TabCisOrg_EXT\rADD _EDIFV_DirectoryMsg NVARCHAR(255) NULL");
  Snimek(h, "alteration-running");
  toolkit.HideForm(okno);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("Usage: zalmor-screenshots.exe OUTDIR\n", stderr);
    return 2;
  }
  gSlozka = argv[1];
  CreateDirectoryW(gSlozka.c_str(), nullptr);
  plg::ui::InstalujWin32Toolkit();
  HWND hostitel = CreateWindowExW(0, L"STATIC", L"Zalmor", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
  plg::plgModul().Aplikace.Handle = reinterpret_cast<std::intptr_t>(hostitel);
  plg::plgModul().Aplikace.DefaultFont = {"Tahoma", -11, 238};

  {
    // The action runs: the last entry is running, the button interrupts.
    bool stop = false;
    auto list = Seznam(&stop);
    list->AddRadek(TAkceList::StRuning(), {"DL25100015", "Probíhá export…"});
    list->Progres(5);
    Snimek(plg::ui::OknoFormulare(*list), "result-list-running");
    TAkceList::Kill(list);
  }
  {
    // The action has ended: the user reads the result and closes with OK.
    auto list = Seznam(nullptr);
    list->Progres(8);
    HWND okno = plg::ui::OknoFormulare(*list);
    int krok = 0;
    automat::Hrac hrac([&] {
      if (krok == 0) {
        Snimek(okno, "result-list");
        // The drop-down arrow of the save button opens its menu.
        HWND lista = automat::Potomek(okno, "ToolbarWindow32");
        RECT r{};
        SendMessageW(lista, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        const LPARAM bod = MAKELPARAM(r.right - 5, (r.top + r.bottom) / 2);
        PostMessageW(lista, WM_LBUTTONDOWN, MK_LBUTTON, bod);
        PostMessageW(lista, WM_LBUTTONUP, 0, bod);
        krok = 1;
        return true;
      }
      if (krok == 1) {
        for (HWND h : automat::OknaVlakna()) {
          if (automat::TridaOkna(h) == "#32768") {
            Snimek(h, "result-list-save-menu");
            EndMenu();
            krok = 2;
          }
        }
        return true;
      }
      automat::Stiskni(automat::Tlacitko(okno, "OK"));
      return false;
    });
    TAkceList::setModalAndKill(list, false);
  }
  {
    // Listing switched off while the action runs.
    bool stop = false;
    auto list = Seznam(&stop);
    list->tbVypisovaniVysledkuClick();
    Snimek(plg::ui::OknoFormulare(*list), "result-list-listing-off");
    TAkceList::Kill(list);
  }
  Instalace();
  Alterace();
  OProgramu();
  Preklady();
  AutomatickyImport();
  Dialog("dialog-confirmation", "Přerušit akci ?", plg::kdPotvrzeni,
         plg::tdAno | plg::tdNe | plg::tdStorno);
  Dialog("dialog-error",
         "EDI DESADV (PlugKelbar25DESADV)\r\rVerze pluginu je vyšší než verze v databázi!\r"
         "\x01Je třeba spustit instalaci pluginu!\x01\r\rVerze v DB: 000000000000\r"
         "Verze pluginu: 020020261102",
         plg::kdChyba, plg::tdOK);
  Dialog("dialog-warning", "Organizace nemá nastaven adresář pro export.", plg::kdUpozorneni,
         plg::tdOK);
  Dialog("dialog-information", "Export byl dokončen.", plg::kdInformace, plg::tdOK);
  DestroyWindow(hostitel);
  return gChyby == 0 ? 0 : 1;
}
