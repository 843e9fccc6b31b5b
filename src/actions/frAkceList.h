// The result list window of a batch action: one entry per processed item with a state picture
// and the action's columns, a progress bar, three counters (OK, warnings, errors), a button
// that interrupts the action while it runs and closes the window afterwards, and commands
// that save the list or a part of it as a text table.
//
// The action drives the window on its own thread of work:
//   auto list = TAkceList::CreateAkce("Export", {"Doklad", 100, "Popis", 500}, 0, 100, nullptr);
//   ... list->AddRadek(list->StOk(), {"DL1", "Exportováno"}); ...
//   TAkceList::setModalAndKill(list, false);   // however the action ends
// While the window is open every other window of the application is disabled. The entries,
// counters and the last entry live in the window's AkceListModel; the list view shows the
// model's rows as a virtual list.
#pragma once

#include "actions/AkceListModel.h"
#include "platform/exceptions.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiListView.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiProgress.h"
#include "ui/controls/uiToolBar.h"
#include "ui/uiToolkit.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace plg {

// An error SQL Server reported, with its error number. Stored procedures end an item with the
// numbers 99992 to 99997 to have it listed as success or warning (GetTypChyby).
class ESQLServerError : public EOleException {
public:
  ESQLServerError(const std::string& message, std::int32_t hr, int number)
      : EOleException(message, hr), number_(number) {}
  int Number() const { return number_; }

private:
  int number_;
};

class TAkceList : public ui::Form {
public:
  // One element of the column declaration: a text adds a (hidden) column with that caption,
  // an integer makes the last added column visible with that width.
  using Sloupec = std::variant<std::string, int>;
  // Pairs of state code and the text a saved row shows for it.
  using PopisImage = AkceListModel::PopisImage;

  // Creates and shows the window. `stop_` is the caller's cancel flag (set to false here) or
  // null; with a flag the button reads "Přerušit" and interrupts the action.
  static std::unique_ptr<TAkceList> CreateAkce(const std::string& ACaption,
                                               const std::vector<Sloupec>& sloupce, int min,
                                               int max, bool* stop_);
  // Closes and destroys at once; the variable becomes empty.
  static void Kill(std::unique_ptr<TAkceList>& AkceList);
  // Ends the action's part: the user looks at the result until closing the window (not
  // waiting when GoWhenAllOK and there is no warning and no error), then the window is
  // destroyed and the variable becomes empty.
  static void setModalAndKill(std::unique_ptr<TAkceList>& AkceList, bool GoWhenAllOK);

  ~TAkceList() override;

  // ---- State codes (also the picture indexes): the constants of AkceListModel ----
  static constexpr int StNic() { return AkceListModel::StNic; }
  static constexpr int StOk() { return AkceListModel::StOk; }
  static constexpr int StWarning() { return AkceListModel::StWarning; }
  static constexpr int StError() { return AkceListModel::StError; }
  static constexpr int StRuning() { return AkceListModel::StRuning; }

  // The entries, counters and last entry the window shows.
  const AkceListModel& Model() const { return model_; }

  // ---- Entries ----
  // Adds an entry: dataS[i] is the text of column i; a multi-line text of a visible column
  // takes one list row per line.
  void AddRadek(int Stav, const std::vector<std::string>& dataS);
  // Rewrites the last entry: dataS[k] becomes the text of column sloupce[k]. A running entry
  // is replaced in place, keeping the other columns; after a finished one a new entry with
  // only the given columns is added.
  void EditLastRadek(int Stav, const std::vector<int>& sloupce,
                     const std::vector<std::string>& dataS);
  int GetStavLastRadek() const;
  // The non-blank texts of the column in the last entry's rows, joined with CR.
  std::string GetDataLastRadek(int sloupec) const;
  bool IsRuning() const;
  bool IsRuningOrWarning() const;
  bool IsOKOrWarning() const;
  // The OK, warning or error counter; 0 for other codes.
  int GetStatistiku(int stav) const;
  // The entry state an exception stands for: SQL Server errors 99992-99995 OK, 99996 and
  // 99997 warning, everything else error.
  static int GetTypChyby(const std::exception& E);

  // ---- Progress and interruption ----
  void Progres(int p);
  void ProgresPlus();
  // Raises the caller's cancel flag and marks the window; "_" stands for
  // "Přerušeno uživatelem".
  void Prerusit(int aSloupecForMessageStop, std::string aMsg);

  // ---- Saving ----
  // Asks for a file name and writes the model's list as AkceListJakoText makes it (columns of
  // width above 0 in aSirky; rows whose entry state is in aWhereImageIndex, all when empty) in
  // the ANSI code page.
  static void SaveListView(const AkceListModel& aModel, const std::vector<int>& aSirky,
                           const std::vector<int>& aWhereImageIndex, const PopisImage& aPopisImage);
  // The current widths of the list view's columns.
  std::vector<int> SirkySloupcu() const;

  // ---- Event handlers (names of the form design) ----
  void ButtonOKClick();
  bool FormCloseQuery();
  void FormCreate();
  void FormDestroy();
  void FormDeactivate() {}
  void ListView1KeyUp(int key, unsigned shift);
  ui::PanelPaint StatusBar1DrawPanel(int panel) const;
  void Ulozit1Click();
  void Uloitbezchybnpoloky1Click();
  void UlozitChybyUpoz1Click();
  void UlozitChyby1Click();
  void tbVypisovaniVysledkuClick();

private:
  // Declared before the controls: the list view lets go of it before it goes.
  AkceListModel model_;

public:
  // ---- Controls (form design) ----
  ui::ImageList ImageList16_16;
  ui::PopupMenu PopupMenu2;
  ui::MenuItem Ulozit1;
  ui::MenuItem Uloitbezchybnpoloky1;
  ui::MenuItem UlozitChybyUpoz1;
  ui::MenuItem UlozitChyby1;
  ui::ToolBar ToolBar;
  ui::ToolButton tbSave;
  ui::ToolButton ToolButton1;
  ui::ToolButton tbVypisovaniVysledku;
  ui::Label LabelVypisIsDead;
  ui::ListView ListView1;
  ui::ProgressBar ProgressBar1;
  ui::StatusBar StatusBar1;
  ui::Button ButtonOK;

  // ---- Fields ----
  bool* stop = nullptr;
  bool WantClose = false;
  ui::WindowSet WindowList = 0;

  // Forgets the remembered window size (first window again 502 x 353, not maximized).
  static void ZapomenVelikostOkna();

protected:
  bool CloseQuery() override { return FormCloseQuery(); }

private:
  TAkceList();
  void Uloz(const std::vector<int>& stavy);
  // After an entry was added: its last row scrolled into view, its counter shown, the message
  // queue run while the list is shown.
  void PoPridani(int Stav);
  // Scrolls the last entry's last row into view.
  void UkazPosledni();
};

} // namespace plg
