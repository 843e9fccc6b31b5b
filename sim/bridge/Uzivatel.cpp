#include "Uzivatel.h"

#include "Hostitel.h"
#include "uiAutomat.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace most {

namespace {

using automat::U;
using automat::W;

// ---- The user ----

class Hrajici {
public:
  explicit Hrajici(HWND hostitel, std::optional<std::wstring> snimky)
      : hostitel_(hostitel), snimky_(std::move(snimky)) {}

  // One look at the thread's windows; true while it wants to go on.
  bool Tah() {
    for (HWND h : automat::OknaVlakna()) {
      if (h == hostitel_ || hotova_.count(h) != 0) {
        continue;
      }
      const std::string trida = automat::TridaOkna(h);
      if (trida == "PlgDialog") {
        Dialog(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysTreeView32") != nullptr) {
        Alterace(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysTabControl32") != nullptr &&
                 automat::Potomek(h, "SysListView32") != nullptr) {
        OAplikaci(h);
      } else if (trida == "PlgForm" && HeslovePole(h)) {
        Preklady(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysTabControl32") != nullptr &&
                 automat::Potomek(h, "SysListView32") == nullptr) {
        Editor(h);
      } else if (trida == "PlgForm" && automat::Potomek(h, "SysListView32") == nullptr) {
        Instalace(h);
      } else if (trida == "PlgForm") {
        Formular(h);
      }
    }
    return true;
  }

private:
  void Snimek(HWND h, const std::string& jmeno) {
    if (!snimky_) {
      return;
    }
    const std::wstring soubor = *snimky_ + L"\\" + W(jmeno) + L".png";
    if (automat::UlozSnimek(h, soubor)) {
      Tisk("  screenshot " + U(soubor));
    } else {
      Tisk("  screenshot of " + jmeno + " failed");
    }
  }

  void Dialog(HWND h) {
    // Message dialogs: read, photographed, answered with the first (default) button.
    hotova_.insert(h);
    Tisk("[Dialog " + automat::Text(h) + "]");
    for (const std::string& t : automat::Popisky(h)) {
      Tisk("  " + t);
    }
    std::string tlacitka;
    std::vector<HWND> b = automat::Potomci(h, "Button");
    for (HWND t : b) {
      tlacitka += "<" + automat::Text(t) + "> ";
    }
    Tisk("  " + tlacitka);
    Snimek(h, "dialog-" + std::to_string(++dialogu_));
    if (!b.empty()) {
      automat::Stiskni(b.front());
    }
  }

  void Formular(HWND h) {
    HWND seznam = automat::Potomek(h, "SysListView32");
    HWND ok = automat::Tlacitko(h, "OK");
    if (seznam == nullptr || ok == nullptr || !IsWindowEnabled(ok)) {
      if (!videno_.count(h) && seznam != nullptr) {
        videno_.insert(h);
        Snimek(h, "result-list-running");
      }
      return; // the action still runs
    }
    hotova_.insert(h);
    Tisk("[" + automat::Text(h) + "]");
    const int sloupcu = automat::PocetSloupcu(seznam);
    std::string hlavicka;
    for (int c = 0; c < sloupcu; ++c) {
      if (automat::SirkaSloupce(seznam, c) > 0) {
        hlavicka += (hlavicka.empty() ? "" : " | ") + automat::Zahlavi(seznam, c);
      }
    }
    static const char* const kStavy[] = {"ok", "warning", "error", "running"};
    Tisk("  state | " + hlavicka);
    const std::vector<std::string> radky = automat::Radky(seznam);
    for (std::size_t r = 0; r < radky.size(); ++r) {
      const int obrazek = automat::ObrazekRadku(seznam, static_cast<int>(r));
      Tisk(std::string("  ") + (obrazek >= 0 && obrazek < 4 ? kStavy[obrazek] : "") + " | " +
           radky[r]);
    }
    std::string panely;
    if (HWND stav = automat::Potomek(h, "msctls_statusbar32")) {
      for (const std::string& p : automat::Panely(stav)) {
        panely += "[" + p + "] ";
      }
    }
    Tisk("  status " + panely);
    if (HWND progres = automat::Potomek(h, "msctls_progress32")) {
      Tisk("  progress " + std::to_string(automat::Pozice(progres)));
    }
    Snimek(h, "result-list");
    automat::Stiskni(ok);
  }

  // The about dialog: its caption and the rows of its information list (name and value),
  // read once the list is filled, then OK.
  void OAplikaci(HWND h) {
    HWND seznam = automat::Potomek(h, "SysListView32");
    HWND ok = automat::Tlacitko(h, "OK");
    if (ok == nullptr || automat::PocetRadku(seznam) == 0) {
      return;
    }
    hotova_.insert(h);
    Tisk("[About " + automat::Text(h) + "]");
    for (const std::string& r : automat::Radky(seznam)) {
      Tisk("  " + r);
    }
    Tisk("  <" + automat::Text(ok) + ">");
    automat::Stiskni(ok);
  }

  // A window with a password field: the translations window, read and closed with Storno
  // (or, without that button, with the close box).
  static bool HeslovePole(HWND h) {
    for (HWND e : automat::Potomci(h, "Edit")) {
      if ((GetWindowLongPtrW(e, GWL_STYLE) & ES_PASSWORD) != 0) {
        return true;
      }
    }
    return false;
  }

  void Preklady(HWND h) {
    hotova_.insert(h);
    Tisk("[Translations " + automat::Text(h) + "]");
    for (const std::string& t : automat::Popisky(h)) {
      Tisk("  " + t);
    }
    if (HWND storno = automat::Tlacitko(h, "Storno")) {
      Tisk("  <" + automat::Text(storno) + ">");
      automat::Stiskni(storno);
    } else {
      Tisk("  <close>");
      PostMessageW(h, WM_CLOSE, 0, 0);
    }
  }

  // The two right-most buttons of the window's button row: start (or run) and Storno.
  static std::pair<HWND, HWND> KrajniTlacitka(HWND h) {
    std::vector<std::pair<LONG, HWND>> b;
    for (HWND t : automat::Potomci(h, "Button")) {
      RECT r;
      GetWindowRect(t, &r);
      if (IsWindowVisible(t)) {
        b.emplace_back(r.left, t);
      }
    }
    std::sort(b.begin(), b.end());
    if (b.size() < 2) {
      return {};
    }
    return {b[b.size() - 2].second, b.back().second};
  }

  // The installation window: read when it appears, started when it waits for the user, and
  // closed with Storno when it stopped at a failure.
  void Instalace(HWND h) {
    int& faze = faze_[h];
    const auto [start, storno] = KrajniTlacitka(h);
    if (faze == 0) {
      Tisk("[Installation " + automat::Text(h) + "]");
      for (const std::string& t : automat::Popisky(h)) {
        Tisk("  " + t);
      }
      Snimek(h, "installation");
      faze = 1;
      if (start != nullptr && IsWindowEnabled(start)) {
        Tisk("  <" + automat::Text(start) + ">");
        automat::Stiskni(start);
        faze = 2;
      }
      return;
    }
    if (faze == 2 && start != nullptr && !IsWindowEnabled(start) && IsWindowEnabled(storno)) {
      Tisk("[Installation stopped]");
      for (const std::string& t : automat::Popisky(h)) {
        Tisk("  " + t);
      }
      automat::Stiskni(storno);
      faze = 3;
    }
  }

  // An alteration window: its text and tree; one that waits for the user gets Alt+C, the
  // requested click on a check box and its run button.
  void Alterace(HWND h) {
    int& faze = faze_[h];
    HWND strom = automat::Potomek(h, "SysTreeView32");
    const auto [provest, storno] = KrajniTlacitka(h);
    auto tiskStromu = [&] {
      for (const std::string& r : automat::Strom(strom)) {
        Tisk("  " + r);
      }
    };
    switch (faze) {
    case 0:
      ++alteraci_;
      Tisk("[Alteration " + automat::Text(h) + "]");
      for (const std::string& t : automat::Popisky(h)) {
        Tisk("  " + t);
      }
      if (provest != nullptr && IsWindowEnabled(provest)) {
        Snimek(h, "alteration-" + std::to_string(alteraci_));
        automat::KlavesaAlt(strom, 'C');
        faze = 1;
      } else {
        tiskStromu();
        faze = 3;
      }
      return;
    case 1:
      if (!odskrtnout_.empty() && automat::KlikniZaskrtavatko(strom, odskrtnout_)) {
        Tisk("  unchecked " + odskrtnout_);
      }
      faze = 2;
      return;
    case 2:
      tiskStromu();
      Snimek(h, "alteration-" + std::to_string(alteraci_) + "-check-boxes");
      Tisk("  <" + automat::Text(provest) + ">");
      automat::Stiskni(provest);
      faze = 3;
      return;
    case 3: {
      // Stopped at a failure: only Storno is offered and the failed statement stays in the
      // memo (after a run that succeeded the memo is empty until the window closes).
      HWND memo = automat::Potomek(h, "Edit");
      if (provest != nullptr && !IsWindowEnabled(provest) && storno != nullptr &&
          IsWindowEnabled(storno) && memo != nullptr && !automat::Text(memo).empty()) {
        Tisk("[Alteration stopped at]");
        Tisk("  " + automat::Text(memo));
        automat::Stiskni(storno);
        faze = 4;
      }
      return;
    }
    default:
      return;
    }
  }

  // ---- The record editor ----

  // A label's text as the user reads it: without the accelerator mark and the colon.
  static std::string Popisek(const std::string& text) {
    std::string t;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size()) {
        ++i;
      }
      t += text[i];
    }
    while (!t.empty() && (t.back() == ':' || t.back() == ' ')) {
      t.pop_back();
    }
    return t;
  }

  static bool JeZaskrtavatko(HWND b) {
    const auto styl = GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK;
    return styl == BS_CHECKBOX || styl == BS_AUTOCHECKBOX || styl == BS_3STATE ||
           styl == BS_AUTO3STATE;
  }

  // One choice of a radio group.
  static bool JeVolba(HWND b) {
    const auto styl = GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK;
    return styl == BS_RADIOBUTTON || styl == BS_AUTORADIOBUTTON;
  }

  static bool JeVyber(HWND pole) { return automat::TridaOkna(pole) == "ComboBox"; }

  // A field the user cannot change: a read-only edit, a disabled list.
  static bool JenCteni(HWND pole) {
    return JeVyber(pole) ? !IsWindowEnabled(pole)
                         : (GetWindowLongPtrW(pole, GWL_STYLE) & ES_READONLY) != 0;
  }

  // The labels of the editor with the field each names, as the user sees it: the nearest
  // edit or drop-down list of the label's page on its row to the right of it.
  static std::vector<std::pair<std::string, HWND>> PoleEditoru(HWND h) {
    std::vector<std::pair<std::string, HWND>> pole;
    std::vector<HWND> edity = automat::Potomci(h, "Edit");
    for (HWND c : automat::Potomci(h, "ComboBox")) {
      edity.push_back(c);
    }
    for (HWND l : automat::Potomci(h, "Static")) {
      const std::string text = automat::Text(l);
      if (text.empty()) {
        continue;
      }
      RECT rl;
      GetWindowRect(l, &rl);
      const LONG stred = (rl.top + rl.bottom) / 2;
      HWND nejblizsi = nullptr;
      LONG vzdalenost = 0;
      for (HWND e : edity) {
        RECT re;
        GetWindowRect(e, &re);
        if (GetParent(e) != GetParent(l) || re.left < rl.right - 1 || stred < re.top ||
            stred > re.bottom || re.right == re.left) {
          continue;
        }
        if (nejblizsi == nullptr || re.left - rl.right < vzdalenost) {
          nejblizsi = e;
          vzdalenost = re.left - rl.right;
        }
      }
      if (nejblizsi != nullptr) {
        pole.emplace_back(Popisek(text), nejblizsi);
      }
    }
    // In reading order: page by page (as the windows were made), row by row.
    std::reverse(pole.begin(), pole.end());
    std::vector<HWND> stranky;
    for (const auto& p : pole) {
      if (std::find(stranky.begin(), stranky.end(), GetParent(p.second)) == stranky.end()) {
        stranky.push_back(GetParent(p.second));
      }
    }
    auto klic = [&](const std::pair<std::string, HWND>& p) {
      RECT r;
      GetWindowRect(p.second, &r);
      const auto s = std::find(stranky.begin(), stranky.end(), GetParent(p.second));
      return std::make_tuple(s - stranky.begin(), r.top, r.left);
    };
    std::stable_sort(pole.begin(), pole.end(),
                     [&](const auto& a, const auto& b) { return klic(a) < klic(b); });
    return pole;
  }

  static std::vector<std::string> Zalozky(HWND zalozky) {
    std::vector<std::string> out;
    const auto pocet = SendMessageW(zalozky, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < pocet; ++i) {
      wchar_t buf[256] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buf;
      item.cchTextMax = 256;
      SendMessageW(zalozky, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
      out.push_back(Popisek(U(buf)));
    }
    return out;
  }

  void CtiEditor(HWND h) {
    Tisk("[Editor " + automat::Text(h) + "]");
    if (HWND zalozky = automat::Potomek(h, "SysTabControl32")) {
      const auto vybrana = SendMessageW(zalozky, TCM_GETCURSEL, 0, 0);
      std::string radek;
      const std::vector<std::string> z = Zalozky(zalozky);
      for (std::size_t i = 0; i < z.size(); ++i) {
        radek += static_cast<LRESULT>(i) == vybrana ? " [" + z[i] + "]" : " " + z[i];
      }
      Tisk("  tabs:" + radek);
    }
    for (const auto& [popisek, pole] : PoleEditoru(h)) {
      Tisk("  " + popisek + ": " + automat::Text(pole) + (JenCteni(pole) ? " (read-only)" : ""));
    }
    std::string tlacitka;
    for (HWND b : automat::Potomci(h, "Button")) {
      if (JeZaskrtavatko(b)) {
        const bool zaskrtnuto = SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Tisk(std::string("  [") + (zaskrtnuto ? "x" : " ") + "] " + Popisek(automat::Text(b)));
      } else if (JeVolba(b)) {
        const bool zvoleno = SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED;
        Tisk(std::string("  (") + (zvoleno ? "o" : " ") + ") " + Popisek(automat::Text(b)));
      } else if ((GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
        continue; // the frame of a radio group
      } else if (IsWindowVisible(b) && !automat::Text(b).empty()) {
        tlacitka += " <" + automat::Text(b) + ">";
      }
    }
    Tisk("  buttons:" + tlacitka);
    // The previous and next record: the first two buttons of the editor's tool bar.
    if (HWND lista = automat::Potomek(h, "ToolbarWindow32")) {
      const std::vector<bool> nastroje = automat::Nastroje(lista);
      if (nastroje.size() >= 2) {
        Tisk(std::string("  previous ") + (nastroje[0] ? "enabled" : "disabled") + ", next " +
             (nastroje[1] ? "enabled" : "disabled"));
      }
    }
  }

  // One step of the user in the editor; false when it cannot be done.
  bool KrokEditoru(HWND h, const std::pair<std::string, std::string>& krok) {
    const auto& [druh, hodnota] = krok;
    if (druh == "set") {
      const std::size_t rovnitko = hodnota.find('=');
      const std::string popisek = hodnota.substr(0, rovnitko);
      const std::string text = rovnitko == std::string::npos ? "" : hodnota.substr(rovnitko + 1);
      for (const auto& [p, pole] : PoleEditoru(h)) {
        if (p == popisek) {
          if (JenCteni(pole)) {
            Tisk("  " + popisek + " is read-only: nothing typed");
            return false;
          }
          if (JeVyber(pole)) {
            // A drop-down list: the item of that text chosen, and the list tells its owner
            // as it does when the user picks it.
            const std::wstring w = W(text);
            const auto i = SendMessageW(pole, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(w.c_str()));
            if (i == CB_ERR) {
              Tisk("  " + popisek + " offers no " + text);
              return false;
            }
            SendMessageW(pole, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            SendMessageW(GetParent(pole), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(pole), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(pole));
            Tisk("  set " + popisek + ": " + automat::Text(pole));
            return true;
          }
          // Clicked into and typed over the whole text, as a user selecting it first; the
          // field converts it when the focus leaves it.
          SetFocus(pole);
          SendMessageW(pole, EM_SETSEL, 0, -1);
          const std::wstring w = W(text);
          SendMessageW(pole, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(w.c_str()));
          Tisk("  set " + popisek + ": " + automat::Text(pole));
          return true;
        }
      }
    } else if (druh == "check") {
      for (HWND b : automat::Potomci(h, "Button")) {
        if ((JeZaskrtavatko(b) || JeVolba(b)) && Popisek(automat::Text(b)) == hodnota) {
          automat::Stiskni(b);
          Tisk("  click " + hodnota);
          return true;
        }
      }
    } else if (druh == "tab") {
      HWND zalozky = automat::Potomek(h, "SysTabControl32");
      const std::vector<std::string> z = Zalozky(zalozky);
      for (std::size_t i = 0; i < z.size(); ++i) {
        // A tab is named by its caption, with or without the page number before it.
        const std::size_t pomlcka = z[i].find(" - ");
        if (z[i] == hodnota ||
            (pomlcka != std::string::npos && z[i].substr(pomlcka + 3) == hodnota)) {
          RECT r{};
          SendMessageW(zalozky, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
          const LPARAM bod = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
          PostMessageW(zalozky, WM_LBUTTONDOWN, MK_LBUTTON, bod);
          PostMessageW(zalozky, WM_LBUTTONUP, 0, bod);
          Tisk("  tab " + z[i]);
          return true;
        }
      }
    } else if (druh == "next" || druh == "prior") {
      HWND lista = automat::Potomek(h, "ToolbarWindow32");
      if (lista != nullptr && automat::KlikniNastroj(lista, druh == "prior" ? 0 : 1)) {
        Tisk("  " + druh);
        precist_ = true;
        return true;
      }
    }
    Tisk("  cannot " + druh + (hodnota.empty() ? "" : " " + hodnota));
    return false;
  }

  static bool Existuje(const std::wstring& soubor) {
    return GetFileAttributesW(soubor.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // A record editor: read and photographed once it takes input, then the steps asked for,
  // one a turn, the optional hold, and the closing button.
  void Editor(HWND h) {
    int& faze = faze_[h];
    if (faze == 0) {
      if (!IsWindowEnabled(h) || PoleEditoru(h).empty()) {
        return;
      }
      ++editoru_;
      CtiEditor(h);
      Snimek(h, editoru_ == 1 ? "editor" : "editor-" + std::to_string(editoru_));
      faze = 1;
      return;
    }
    const std::size_t krok = static_cast<std::size_t>(faze - 1);
    if (precist_ && krok <= krokyEditoru_.size()) {
      // Moved to another record: what the editor shows now.
      if (IsWindowEnabled(h)) {
        precist_ = false;
        CtiEditor(h);
      }
      return;
    }
    if (krok < krokyEditoru_.size()) {
      if (IsWindowEnabled(h)) {
        KrokEditoru(h, krokyEditoru_[krok]);
        ++faze;
      }
      return;
    }
    if (krok == krokyEditoru_.size()) {
      if (!signal_.empty()) {
        HANDLE f = CreateFileW(signal_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
          CloseHandle(f);
        }
      }
      ++faze;
      return;
    }
    if (krok == krokyEditoru_.size() + 1) {
      if (!drzet_.empty() && !Existuje(drzet_)) {
        return; // held open for someone else
      }
      if (!IsWindowEnabled(h)) {
        return;
      }
      if (!krokyEditoru_.empty()) {
        Snimek(h,
               editoru_ == 1 ? "editor-filled" : "editor-" + std::to_string(editoru_) + "-filled");
      }
      HWND tlacitko = automat::Tlacitko(h, stisknout_);
      if (tlacitko == nullptr || !IsWindowVisible(tlacitko)) {
        Tisk("  <" + stisknout_ + "> is not offered: closed");
        PostMessageW(h, WM_CLOSE, 0, 0);
      } else {
        Tisk("  <" + automat::Text(tlacitko) + ">");
        automat::Stiskni(tlacitko);
      }
      stisknuto_[h] = GetTickCount64();
      ++faze;
      return;
    }
    // Pressed: an editor that stays open (a failed save) ends the request.
    if (GetTickCount64() - stisknuto_[h] > 8000 && IsWindowEnabled(h)) {
      Tisk("[Editor stayed open: " + automat::Text(h) + "]");
      hotova_.insert(h);
      PostQuitMessage(4);
    }
  }

public:
  std::string odskrtnout_;
  std::vector<std::pair<std::string, std::string>> krokyEditoru_;
  std::string stisknout_ = "OK";
  std::wstring signal_;
  std::wstring drzet_;

private:
  std::map<HWND, int> faze_;
  std::map<HWND, ULONGLONG> stisknuto_;
  bool precist_ = false; // the editor moved to another record: read it again
  int editoru_ = 0;
  int alteraci_ = 0;
  HWND hostitel_;
  std::optional<std::wstring> snimky_;
  std::set<HWND> hotova_;
  std::set<HWND> videno_;
  int dialogu_ = 0;
};

} // namespace

std::function<bool()> Uzivatel(HWND hostitel, std::optional<std::wstring> snimky,
                               VolbyUzivatele volby) {
  auto uzivatel = std::make_shared<Hrajici>(hostitel, std::move(snimky));
  uzivatel->odskrtnout_ = std::move(volby.odskrtnout);
  uzivatel->krokyEditoru_ = std::move(volby.krokyEditoru);
  uzivatel->stisknout_ = std::move(volby.stisknout);
  uzivatel->signal_ = std::move(volby.signal);
  uzivatel->drzet_ = std::move(volby.drzet);
  return [uzivatel] { return uzivatel->Tah(); };
}

} // namespace most
