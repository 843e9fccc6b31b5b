// zalmor-screenshots: PNG pictures of every window of the plugin, taken from the real Win32
// windows: the result list while its action runs, when it has ended (and its save menu), with
// listing switched off, and the message dialogs of every kind. The windows are the plugin's own,
// driven the way its actions drive them, with the host font of the simulated host.
//
//   zalmor-screenshots.exe OUTDIR
#include "actions/frAkceList.h"
#include "host/plgMain.h"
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
