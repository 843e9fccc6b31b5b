// The schema alteration window: shows a batch of SQL statements with a tree of what they
// change, offers a database backup and, on confirmation, runs the statements one by one, each
// as its own batch. A silent installation runs them on the window's first activation.
#pragma once

#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiProgress.h"
#include "ui/controls/uiToolBar.h"
#include "ui/controls/uiTreeView.h"

#include <optional>
#include <string>
#include <vector>

namespace plg {

// ---- Input trees ----

// A change with the statement that makes it (a leaf of the change trees).
struct TplgPopisZmeny {
  std::string Popis;
  std::string Prikaz;
};
// A column, constraint or trigger ("$TRIGGER$" + name) of a table tree.
struct TplgAtributZmeny {
  std::string Atribut;
  std::vector<TplgPopisZmeny> Popisy;
};
struct TplgTabulkaZmeny {
  std::string Tabulka;
  std::vector<TplgAtributZmeny> Atributy;
};
using TplgStromTabulek = std::vector<TplgTabulkaZmeny>;
// A procedure or function of the procedure tree.
struct TplgProceduraZmeny {
  std::string Procedura;
  std::vector<TplgPopisZmeny> Popisy;
};
using TplgStromProcedur = std::vector<TplgProceduraZmeny>;

// Tags at the end of item texts of installation scripts.
inline constexpr std::string_view kTagInfo = "$INFO$";
inline constexpr std::string_view kTagView = "$VIEW$";
inline constexpr std::string_view kTagAkce = "$AKCE$";
inline constexpr std::string_view kTagVztah = "$VZTAH$";
inline constexpr std::string_view kTagExAtr = "$EXATR$";
inline constexpr std::string_view kTagSoudek = "$SOUDEK$";
inline constexpr std::string_view kTagHlasky = "$HLASKY$";
inline constexpr std::string_view kTagVlastni = "$VLASTNI$";
inline constexpr std::string_view kTagTrigger = "$TRIGGER$";
inline constexpr std::string_view kTagPrava = "$PRAVA$";

// An item of an installation script list: its text (optionally ending in a tag) and
// description texts shown under it.
struct TplgPolozkaSkriptu {
  std::string Text;
  std::vector<std::string> Popisy;
};

// A statement of an alteration window failed and the user closed the window: carries the
// server's error, which ends the installation and fails its request.
class EAlterZastaveno : public Exception {
public:
  using Exception::Exception;
};

// ---- The window ----

class TsqAlterForm : public ui::Form {
public:
  // The statement list belongs to the caller; unticked leaves remove their statements from it.
  TsqAlterForm(const Zalmor& zalmor, std::vector<std::string>& prikazy, bool ticha);
  ~TsqAlterForm() override;

  // Tree of the entries.
  void NaplnTitulek(const std::string& titulek);
  void NaplnTabulky(const std::vector<std::string>& tabulky);
  void NaplnStromy(const TplgStromTabulek& tabulky, const TplgStromProcedur& procedury);
  void NaplnPolozky(const std::vector<TplgPolozkaSkriptu>& polozky);

  // Keyboard shortcuts of the window's actions (Alt+C, Ctrl+D, Alt+B); true when handled.
  bool Zkratka(char klavesa, unsigned shift);
  bool ShortCut(int key, unsigned shift) override {
    return key >= 0 && key < 128 && Zkratka(static_cast<char>(key), shift);
  }
  // Alt+C: check boxes visible, parents of every leaf expanded, "Odznač vše" offered.
  void UkazZaskrtavatka();
  // "Odznač vše": every leaf unchecked.
  void OdznacVse();
  // "&Ukaž SQL skript...": the selected node's statement through the host's ShowInfo.
  void UkazSQL();
  // The backup: host function 138 with the current database.
  void Zalohovat();

  bool Bezi() const { return FBezim; }
  // The server's error of the statement the run stopped at (none while nothing failed).
  const std::optional<std::string>& Chyba() const { return FChyba; }

  ui::ImageList Ikony{this,
                      "ImageListTree",
                      16,
                      {"plugin", "tabulka", "atribut", "trigger", "popis", "prava", "info", "view",
                       "akce", "vztah", "exatr", "soudek", "hlasky", "vlastni", "procedura"}};
  ui::Label Label1{this, "Label1"};
  ui::PopupMenu PopupMenuTree{this, "PopupMenuTree"};
  ui::MenuItem M_SQL{PopupMenuTree, "M_SQL"};
  ui::MenuItem M_UnselAll{PopupMenuTree, "M_UnselAll"};
  ui::TreeView TreeView1{this, "TreeView1"};
  ui::ProgressBar ProgressBar{this, "ProgressBar"};
  ui::Memo MemoSkript{this, "MemoSkript"};
  ui::Panel PanelZaloha{this, "PanelZaloha"};
  ui::Label lbZalohaInfo{&PanelZaloha, "lbZalohaInfo"};
  ui::Button B_Zal{&PanelZaloha, "B_Zal"};
  ui::Label Label3{this, "Label3"};
  ui::Label lbVerze{this, "lbVerze"};
  ui::Button ButtonProvest{this, "ButtonProvest"};
  ui::Button ButtonStorno{this, "ButtonStorno"};
  ui::Panel Bevel1{this, "Bevel1"};
  ui::Panel Bevel2{this, "Bevel2"};
  ui::Panel Bevel3{this, "Bevel3"};

protected:
  bool CloseQuery() override;
  void Activated() override;

private:
  ui::TreeNode* Koren();
  void ButtonProvestClick();
  void AktualizujAkce();

  Zalmor FZalmor;
  std::vector<std::string>* FXSL;
  bool FTicha;
  bool FBezim = false;
  bool FByloOnActivate = false;
  ui::TreeNode* FKoren = nullptr;
  std::optional<std::string> FChyba;
};

// ---- Entries: each shows the window modally and returns true exactly when it ran, false when
// the user cancelled it; a window closed after a failed statement raises EAlterZastaveno with
// the server's error ----

bool AlterZmenoveSkripty(const Zalmor& zalmor, const std::string& titulek,
                         std::vector<std::string>& prikazy, bool ticha);
bool AlterChybejiciTabulky(const Zalmor& zalmor, const std::vector<std::string>& tabulky,
                           std::vector<std::string>& prikazy, bool ticha);
bool AlterZmenyStruktury(const Zalmor& zalmor, const TplgStromTabulek& FSL_Tab,
                         const TplgStromProcedur& FSL_UProc, std::vector<std::string>& XSL,
                         bool ticha);
bool AlterInstalacniSkripty(const Zalmor& zalmor, const std::vector<TplgPolozkaSkriptu>& polozky,
                            std::vector<std::string>& prikazy, bool ticha);

} // namespace plg
