// The user as a UI automation tool plays him: finds the windows of the calling thread, reads
// them (captions, list-view rows, status-bar panels, progress) and presses their buttons with
// window messages. Nothing here reaches into the product: only messages every Windows program
// answers. Presses are posted, so that a press which opens a modal window does not block the
// player; the press happens in the message loop that runs next.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace automat {

std::wstring W(const std::string& utf8);
std::string U(const std::wstring& text);

// Visible top-level windows of the calling thread, topmost first.
std::vector<HWND> OknaVlakna();
std::string TridaOkna(HWND h);
std::string Text(HWND h);
// Child windows (all levels) of a class, in z-order.
std::vector<HWND> Potomci(HWND okno, const std::string& trida);
// The first child of the class, null when there is none.
HWND Potomek(HWND okno, const std::string& trida);
// The button child whose caption (accelerator marks "&" removed) equals `popis`.
HWND Tlacitko(HWND okno, const std::string& popis);
// Texts of the static children (labels) in z-order.
std::vector<std::string> Popisky(HWND okno);

// ---- List view ----
int PocetRadku(HWND seznam);
int PocetSloupcu(HWND seznam);
std::string Bunka(HWND seznam, int radek, int sloupec);
std::string Zahlavi(HWND seznam, int sloupec);
int SirkaSloupce(HWND seznam, int sloupec);
int ObrazekRadku(HWND seznam, int radek);
// Every row with the cells of the columns wider than 0, cells separated by " | ".
std::vector<std::string> Radky(HWND seznam);

// ---- Status bar and progress ----
// The text of each panel: the tip of an owner-drawn panel, else its text.
std::vector<std::string> Panely(HWND lista);
int Pozice(HWND progres);

// ---- Tree view ----
// Every node depth first, indented two spaces a level; "[x] " or "[ ] " before it when the
// tree shows check boxes, and bold texts between asterisks.
std::vector<std::string> Strom(HWND strom);
// Clicks the check box of the node with the text (first match depth first); false when
// there is no such node.
bool KlikniZaskrtavatko(HWND strom, const std::string& text);

// ---- Presses ----
void Stiskni(HWND tlacitko);
// The tool button with the caption (accelerator marks removed) in the tool bar.
bool StiskniNastroj(HWND lista, const std::string& popis);
// The tool bar's buttons in their order, separators left out: whether each is enabled (and
// shown).
std::vector<bool> Nastroje(HWND lista);
// Clicks the tool bar's button at `poradi` (separators not counted) with the mouse; false when
// there is no such button or it is disabled or hidden.
bool KlikniNastroj(HWND lista, int poradi);
void Klavesa(HWND okno, int vk);
// A key pressed with Alt held (as the keyboard sends it: a system key).
void KlavesaAlt(HWND okno, int vk);

// ---- Waiting ----
// Runs the thread's messages until `hotovo` holds or the deadline passes; false on timeout.
bool Cekej(const std::function<bool()>& hotovo, int milisekundy);

// The player: a thread timer whose callback runs in whatever message loop runs (the
// plugin's modal loops included). Each turn calls `tah` until it returns false. A player
// still playing after `lhuta` ms gives up and posts the thread's quit message, which ends
// the modal loops that wait for him.
class Hrac {
public:
  explicit Hrac(std::function<bool()> tah, int perioda = 20, int lhuta = 30000);
  ~Hrac();
  Hrac(const Hrac&) = delete;
  Hrac& operator=(const Hrac&) = delete;
  bool Skoncil() const { return skoncil_; }
  bool Vyprselo() const { return vyprselo_; }

private:
  static void CALLBACK Tik(HWND, UINT, UINT_PTR id, DWORD);
  std::function<bool()> tah_;
  UINT_PTR id_ = 0;
  bool skoncil_ = false;
  bool vyprselo_ = false;
  bool vTahu_ = false;
  unsigned long long konec_ = 0;
};

// A picture of the window as the screen shows it, written as a PNG file.
bool UlozSnimek(HWND okno, const std::wstring& soubor);

} // namespace automat
