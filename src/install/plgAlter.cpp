/*
 * Shows a batch of SQL statements in a modal window and runs them against the host's database.
 * Each public entry builds a TsqAlterForm over the caller's statement list and fills its tree
 * through one of the Napln methods. Leaves that carry a statement are marked by hasData. On
 * confirmation, ButtonProvestClick removes the statements of unticked leaves from that list, then
 * executes the rest one by one. A failure is kept in FChyba and rethrown by ZobrazAlter as
 * EAlterZastaveno once the window closes. In silent mode the first activation queues a click on
 * ButtonProvest.
 */
#include "install/plgAlter.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"
#include "platform/exceptions.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <array>
#include <memory>

namespace plg {

namespace {

// The message that starts a silent run once the window is up.
constexpr int kWmSpust = 0x0400 + 100;

// Zalohovat calls the host function with this number, passing kParametrZalohy filled with the
// quoted name that kDotazDatabaze returns.
constexpr int kHostFunkceZaloha = 138;
constexpr std::string_view kParametrZalohy = "#TabZalohy.database_name=%s";
constexpr std::string_view kDotazDatabaze = "SELECT DB_NAME()";

// Each value is an index into the Ikony image list, so this order must stay in step with the image
// names listed there (plugin first, procedura last).
enum Ikona {
  ikPlugin,
  ikTabulka,
  ikAtribut,
  ikTrigger,
  ikPopis,
  ikPrava,
  ikInfo,
  ikView,
  ikAkce,
  ikVztah,
  ikExAtr,
  ikSoudek,
  ikHlasky,
  ikVlastni,
  ikProcedura
};

// The size check comes first so that substr is never asked for a start beyond the text.
bool KonciNa(std::string_view text, std::string_view tag) {
  return text.size() >= tag.size() && text.substr(text.size() - tag.size()) == tag;
}

// The item's text without its tag and the icon the tag stands for.
std::pair<std::string, int> BezTagu(const std::string& text) {
  // Tried in this order and the first match wins. For example, "Zakaznici$VIEW$" gives
  // ("Zakaznici", ikView), and a text with no tag keeps ikPopis. kTagInfo is not listed because
  // NaplnPolozky handles it before calling this.
  static constexpr std::array<std::pair<std::string_view, int>, 7> tagy = {{
      {kTagView, ikView},
      {kTagAkce, ikAkce},
      {kTagVztah, ikVztah},
      {kTagExAtr, ikExAtr},
      {kTagSoudek, ikSoudek},
      {kTagHlasky, ikHlasky},
      {kTagVlastni, ikVlastni},
  }};
  for (const auto& [tag, ikona] : tagy) {
    if (KonciNa(text, tag)) {
      return {text.substr(0, text.size() - tag.size()), ikona};
    }
  }
  return {text, ikPopis};
}

} // namespace

// FXSL points at the caller's list, which must outlive the window because the run edits and reads
// it.
TsqAlterForm::TsqAlterForm(const Zalmor& zalmor, std::vector<std::string>& prikazy, bool ticha)
    : ui::Form("sqAlterForm"), FZalmor(zalmor), FXSL(&prikazy), FTicha(ticha) {
  centerOnScreen = true;
  minWidth = 433;
  minHeight = 462;
  borderIcons = biSystemMenu | biMaximize;
  SetBounds({0, 0, 433, 462});
  SetCaption(plgHlaska(39));
  Label1.wordWrap = true;
  Label1.SetBounds({8, 8, 409, 30});
  TreeView1.SetBounds({8, 44, 409, 200});
  TreeView1.SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  TreeView1.images = &Ikony;
  TreeView1.popupMenu = &PopupMenuTree;
  // M_SQL is enabled only while the selected node carries a statement.
  TreeView1.OnChange = [this] { AktualizujAkce(); };
  // The backup panel lies over the progress bar and the memo until the run starts.
  ProgressBar.SetVisible(false);
  MemoSkript.SetVisible(false);
  ProgressBar.SetBounds({8, 252, 409, 16});
  ProgressBar.SetAnchors(ui::akLeft | ui::akRight | ui::akBottom);
  MemoSkript.SetBounds({8, 272, 409, 60});
  MemoSkript.SetAnchors(ui::akLeft | ui::akRight | ui::akBottom);
  // The panel covers exactly the progress bar and memo: it starts at 252 and spans 80, ending at
  // 332, which is the memo's 272 + 60.
  PanelZaloha.SetBounds({8, 252, 409, 80});
  PanelZaloha.SetAnchors(ui::akLeft | ui::akRight | ui::akBottom);
  lbZalohaInfo.SetBounds({8, 8, 393, 30});
  lbZalohaInfo.wordWrap = true;
  lbZalohaInfo.SetCaption(plgHlaska(41));
  B_Zal.SetBounds({8, 44, 120, 25});
  B_Zal.SetCaption(plgHlaska(42));
  B_Zal.OnClick = [this] { Zalohovat(); };
  // The question; after a failed statement the server's error, in up to three lines.
  Label3.SetBounds({8, 344, 409, 48});
  Label3.wordWrap = true;
  Label3.SetCaption(plgHlaska(40));
  Label3.font.bold = true;
  lbZalohaInfo.font.bold = true;
  ProgressBar.smooth = true;
  lbVerze.SetBounds({8, 404, 200, 16});
  lbVerze.SetCaption(plgVerzeText(plgVerzePluginu, 5));
  ButtonProvest.SetBounds({256, 398, 75, 25});
  ButtonProvest.SetCaption(plgHlaska(43));
  ButtonProvest.SetDefault(true);
  ButtonProvest.OnClick = [this] { ButtonProvestClick(); };
  ButtonStorno.SetBounds({342, 398, 75, 25});
  ButtonStorno.SetCaption(plgHlaska(2));
  ButtonStorno.SetCancel(true);
  ButtonStorno.SetModalResult(ui::mrCancel);
  M_SQL.SetCaption(plgHlaska(44));
  M_SQL.SetDefault(true);
  M_SQL.OnClick = [this] { UkazSQL(); };
  M_UnselAll.SetCaption("Odznač vše");
  M_UnselAll.SetVisible(false);
  M_UnselAll.SetEnabled(false);
  M_UnselAll.OnClick = [this] { OdznacVse(); };
  // Nothing is selected yet, so this starts with M_SQL disabled.
  AktualizujAkce();
}

TsqAlterForm::~TsqAlterForm() {
  ui::AktualniToolkit().FormDestroyed(*this);
}

// The root is created on the first node added, so an empty fill leaves the tree empty.
ui::TreeNode* TsqAlterForm::Koren() {
  if (FKoren == nullptr) {
    FKoren = TreeView1.AddNode(nullptr, plgKonfigurace().PluginSystemoveJmeno(), ikPlugin);
    FKoren->bold = true;
    TreeView1.SetExpanded(FKoren, true);
  }
  return FKoren;
}

void TsqAlterForm::NaplnTitulek(const std::string& titulek) {
  TreeView1.AddNode(Koren(), titulek, ikTabulka);
}

void TsqAlterForm::NaplnTabulky(const std::vector<std::string>& tabulky) {
  for (const std::string& t : tabulky) {
    TreeView1.AddNode(Koren(), t, ikTabulka);
  }
}

// Only the description leaves get a statement, so only they can be unticked or shown as SQL.
// Attributes starting with "$TRIGGER$" lose that prefix and get the trigger icon.
void TsqAlterForm::NaplnStromy(const TplgStromTabulek& tabulky,
                               const TplgStromProcedur& procedury) {
  auto listy = [this](ui::TreeNode* rodic, const std::vector<TplgPopisZmeny>& popisy) {
    for (const TplgPopisZmeny& p : popisy) {
      ui::TreeNode* list = TreeView1.AddNode(rodic, p.Popis, ikPopis);
      list->data = p.Prikaz;
      list->hasData = true;
    }
  };
  for (const TplgTabulkaZmeny& t : tabulky) {
    ui::TreeNode* uzel = TreeView1.AddNode(Koren(), t.Tabulka, ikTabulka);
    for (const TplgAtributZmeny& a : t.Atributy) {
      const bool trigger = a.Atribut.starts_with(kTagTrigger);
      ui::TreeNode* atribut =
          TreeView1.AddNode(uzel, trigger ? a.Atribut.substr(kTagTrigger.size()) : a.Atribut,
                            trigger ? ikTrigger : ikAtribut);
      listy(atribut, a.Popisy);
    }
  }
  for (const TplgProceduraZmeny& p : procedury) {
    listy(TreeView1.AddNode(Koren(), p.Procedura, ikProcedura), p.Popisy);
  }
}

// An item ending in "$INFO$" opens a new section under the root, and later items go under the
// latest section. Items before any section hang on the root. None of these nodes carries a
// statement.
void TsqAlterForm::NaplnPolozky(const std::vector<TplgPolozkaSkriptu>& polozky) {
  ui::TreeNode* sekce = Koren();
  for (const TplgPolozkaSkriptu& p : polozky) {
    if (KonciNa(p.Text, kTagInfo)) {
      sekce = TreeView1.AddNode(Koren(), p.Text.substr(0, p.Text.size() - kTagInfo.size()), ikInfo);
      TreeView1.SetExpanded(sekce, true);
      continue;
    }
    auto [text, ikona] = BezTagu(p.Text);
    ui::TreeNode* uzel = TreeView1.AddNode(sekce, text, ikona);
    for (const std::string& popis : p.Popisy) {
      const bool prava = popis.starts_with(kTagPrava);
      TreeView1.AddNode(uzel, prava ? popis.substr(kTagPrava.size()) : popis,
                        prava ? ikPrava : ikPopis);
    }
  }
}

// The modifier must equal ssAlt or ssCtrl exactly, so combined modifiers are not matched. Ctrl+D
// is consumed even when there is nothing to untick.
bool TsqAlterForm::Zkratka(char klavesa, unsigned shift) {
  if (shift == ui::ssAlt && (klavesa == 'C' || klavesa == 'c')) {
    UkazZaskrtavatka();
    return true;
  }
  if (shift == ui::ssAlt && (klavesa == 'B' || klavesa == 'b')) {
    return true; // reserved; does nothing
  }
  if (shift == ui::ssCtrl && (klavesa == 'D' || klavesa == 'd')) {
    if (M_UnselAll.Enabled()) {
      OdznacVse();
    }
    return true;
  }
  return false;
}

// Expands every ancestor of each statement leaf so that all tickable nodes are visible. "Odznač
// vše" is offered only when at least one leaf exists.
void TsqAlterForm::UkazZaskrtavatka() {
  TreeView1.SetCheckBoxes(true);
  bool maList = false;
  for (ui::TreeNode* n : TreeView1.AllNodes()) {
    if (!n->hasData) {
      continue;
    }
    maList = true;
    for (ui::TreeNode* r = n->Parent(); r != nullptr; r = r->Parent()) {
      TreeView1.SetExpanded(r, true);
    }
  }
  M_UnselAll.SetVisible(maList);
  M_UnselAll.SetEnabled(maList);
}

// Every leaf left unticked has its statement dropped when the run starts, so this empties the run
// of all leaf statements.
void TsqAlterForm::OdznacVse() {
  for (ui::TreeNode* n : TreeView1.AllNodes()) {
    if (n->hasData) {
      TreeView1.SetChecked(n, false);
    }
  }
}

void TsqAlterForm::AktualizujAkce() {
  const ui::TreeNode* vybrany = TreeView1.Selected();
  M_SQL.SetEnabled(vybrany != nullptr && vybrany->hasData);
}

void TsqAlterForm::UkazSQL() {
  const ui::TreeNode* vybrany = TreeView1.Selected();
  if (vybrany != nullptr && vybrany->hasData) {
    FZalmor.ShowInfo(vybrany->data);
  }
}

// The query is closed at the end of the block, before the host function runs. With no row
// returned, the database name passed on is empty.
void TsqAlterForm::Zalohovat() {
  std::string databaze;
  {
    ZaQuery dotaz = FZalmor.OpenSQL(std::string(kDotazDatabaze));
    databaze = dotaz.Eof() ? std::string() : dotaz.Field(0).ToStr();
  }
  FZalmor.RunFunction(kHostFunkceZaloha, Format(kParametrZalohy, {plgQuotedStrN(databaze)}));
}

// FBezim makes CloseQuery refuse to close the window while statements run.
void TsqAlterForm::ButtonProvestClick() {
  TreeView1.SetEnabled(false);
  ButtonProvest.SetEnabled(false);
  ButtonStorno.SetEnabled(false);
  B_Zal.SetEnabled(false);
  PanelZaloha.SetVisible(false);
  ProgressBar.SetVisible(true);
  MemoSkript.SetVisible(true);
  FBezim = true;
  // Each unticked leaf removes only the first equal statement. For example, with two leaves
  // holding the same statement and one unticked, one copy still runs. Without check boxes, the
  // whole list runs.
  if (TreeView1.CheckBoxes()) {
    for (ui::TreeNode* n : TreeView1.AllNodes()) {
      if (n->hasData && !n->checked) {
        auto it = std::find(FXSL->begin(), FXSL->end(), n->data);
        if (it != FXSL->end()) {
          FXSL->erase(it);
        }
      }
    }
  }
  ui::Toolkit& toolkit = ui::AktualniToolkit();
  // The position rises before each statement, so with 3 statements it reads 1, 2, 3 and reaches
  // the range's end on the last one.
  ProgressBar.SetRange(0, static_cast<int>(FXSL->size()));
  ProgressBar.SetPosition(0);
  try {
    for (const std::string& prikaz : *FXSL) {
      ProgressBar.SetPosition(ProgressBar.Position() + 1);
      MemoSkript.SetText(prikaz);
      // Lets the memo and progress bar repaint before ExecSQL blocks.
      toolkit.ProcessMessages();
      FZalmor.ExecSQL(prikaz);
      MemoSkript.Clear();
    }
  } catch (const EAbort&) {
    FBezim = false;
    SetModalResult(ui::mrCancel);
    return;
  } catch (const std::exception& e) {
    // The run stops at the failed statement, which stays in the memo, with the server's error
    // in place of the question; only Storno is left. The error is the one the installation's
    // request fails with, so it is not shown in a message box of its own here.
    FBezim = false;
    TreeView1.SetEnabled(true);
    ButtonStorno.SetEnabled(true);
    // mrNone keeps the window open on the failed statement until the user presses Storno.
    SetModalResult(ui::mrNone);
    FChyba = plgPrelozChybu(e.what());
    Label3.SetCaption(*FChyba);
    return;
  }
  FBezim = false;
  TreeView1.SetEnabled(true);
  ButtonStorno.SetEnabled(true);
  // mrOk closes the window, and ZobrazAlter then returns true.
  SetModalResult(ui::mrOk);
}

// This also refuses closing requests handled by ProcessMessages during the run.
bool TsqAlterForm::CloseQuery() {
  return !FBezim;
}

// Activation can repeat, so the flag limits the silent start to the first one. The click is queued
// rather than made here, so the run begins from the message loop.
void TsqAlterForm::Activated() {
  if (FByloOnActivate) {
    return;
  }
  FByloOnActivate = true;
  if (FTicha) {
    QueueMessage(kWmSpust, [this] { ButtonProvest.Click(); });
  }
}

namespace {

// The unique_ptr destroys the window on return and on throw. The error is checked after ShowModal,
// so a failed run throws even though the user closed the window with Storno.
template <class Napln>
bool ZobrazAlter(const Zalmor& zalmor, std::vector<std::string>& prikazy, bool ticha,
                 const std::string& horniText, Napln napln) {
  auto okno = std::make_unique<TsqAlterForm>(zalmor, prikazy, ticha);
  okno->Label1.SetCaption(horniText);
  napln(*okno);
  const bool provedeno = okno->ShowModal() == ui::mrOk;
  if (okno->Chyba()) {
    throw EAlterZastaveno(*okno->Chyba());
  }
  return provedeno;
}

} // namespace

bool AlterZmenoveSkripty(const Zalmor& zalmor, const std::string& titulek,
                         std::vector<std::string>& prikazy, bool ticha) {
  return ZobrazAlter(zalmor, prikazy, ticha, plgHlaska(36),
                     [&](TsqAlterForm& f) { f.NaplnTitulek(titulek); });
}

bool AlterChybejiciTabulky(const Zalmor& zalmor, const std::vector<std::string>& tabulky,
                           std::vector<std::string>& prikazy, bool ticha) {
  // The general header and the missing-tables text are joined with "\r" into one caption.
  return ZobrazAlter(zalmor, prikazy, ticha, plgHlaska(36) + "\r" + plgHlaska(37),
                     [&](TsqAlterForm& f) { f.NaplnTabulky(tabulky); });
}

bool AlterZmenyStruktury(const Zalmor& zalmor, const TplgStromTabulek& FSL_Tab,
                         const TplgStromProcedur& FSL_UProc, std::vector<std::string>& XSL,
                         bool ticha) {
  return ZobrazAlter(zalmor, XSL, ticha, plgHlaska(36),
                     [&](TsqAlterForm& f) { f.NaplnStromy(FSL_Tab, FSL_UProc); });
}

bool AlterInstalacniSkripty(const Zalmor& zalmor, const std::vector<TplgPolozkaSkriptu>& polozky,
                            std::vector<std::string>& prikazy, bool ticha) {
  return ZobrazAlter(zalmor, prikazy, ticha, plgHlaska(38),
                     [&](TsqAlterForm& f) { f.NaplnPolozky(polozky); });
}

} // namespace plg
