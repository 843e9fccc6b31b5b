// TfrmPlgEditor: the ancestor of record editors. It shows the action host's one-record data
// set on tab pages with OK and Storno, remembers its bounds per user, and runs a protocol of
// overridable steps (create, open, validate, close, destroy) that a descendant must chain to;
// a forgotten chain is reported to the user.
#pragma once

#include "forms/plgEditaceZaznamu.h"
#include "forms/plgFrame.h"
#include "hostapi/Zalmor.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiToolBar.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace plg {

class TplgField;
class TplgQuery;

class TfrmPlgEditor : public ui::Form {
public:
  // Creates the editor of class T for the action host and runs its construction protocol.
  template <typename T, typename Akce>
  static T* CreateEditor(Akce& akce) {
    auto editor = std::make_unique<T>(akce);
    editor->Dokonci();
    return editor.release();
  }
  ~TfrmPlgEditor() override;

  // ---- Design ----
  ui::ToolBar ToolBarEdit{this, "ToolBarEdit"};
  ui::ToolButton TBPrior{&ToolBarEdit, "TBPrior"};
  ui::ToolButton TBNext{&ToolBarEdit, "TBNext"};
  ui::ToolButton tbAkce{&ToolBarEdit, "tbAkce"};
  ui::PageControl PageControlEdit{this, "PageControlEdit"};
  ui::TabSheet TabSheetEdit1{PageControlEdit, "TabSheetEdit1"};
  ui::Panel PanelEdit{this, "PanelEdit"};
  ui::Edit EditProFocusPredButtonOK{&PanelEdit, "EditProFocusPredButtonOK"};
  ui::Button ButtonOK{&PanelEdit, "ButtonOK"};
  ui::Button ButtonStorno{&PanelEdit, "ButtonStorno"};
  ui::PopupMenu PopupMenuEdit{this, "PopupMenuEdit"};
  ui::MenuItem miOriginalniVelikost{PopupMenuEdit, "miOriginalniVelikost"};
  ui::ActionList AL_Nav{this, "AL_Nav"};
  ui::Action A_Prior{"A_Prior"};
  ui::Action A_Next{"A_Next"};

  // ---- State for descendants ----
  TplgEditaceZaznamu& AkcePrehledu() const { return FAkcePrehledu; }
  const Zalmor& GetZalmor() const { return FZalmor; }
  TplgQuery& DataSet() const;
  bool NovaVeta() const;
  bool Blokovano() const;
  bool BylaZmena() const;
  bool TestovatOnChange() const { return FTestovatOnChange; }
  // Whether a field should be tested when the focus leaves it.
  bool TestovatOnExit() const;

  // ---- Support operations ----
  // Binds the control to the record field aFName and captions the label with the column's
  // public name (its short name with aLabelTag 2; "???" for an unknown column); the control
  // joins every list of aObjectList.
  void SetLabelAndDBEdit(ui::Label& aLabel, ui::Control& aDBEdit, const std::string& aFName,
                         const std::vector<std::vector<ui::Control*>*>& aObjectList = {},
                         int aLabelTag = 0);
  bool TestujVyplnenost(ui::Control& aControl, const TplgField& F);
  void ChybneZadano(ui::Control& aControl, bool Fokusovat);
  void ChybneZadanoStr(ui::Control& aControl, const std::string& Textik, bool Fokusovat);
  // The caption of the label bound to the control, without "&" and ":".
  std::string GetEditCaption(const ui::Control& aControl) const;
  // Activates the tab sheets on the way to the control.
  void SetComponentFocus(ui::Control& aControl);
  // The focus to Storno and back, so that the focused control commits its edit.
  void VynutZmenuFocusu();
  void NastavConstraints();
  // The close protocol; returns the modal result it ends with (0 = the editor stays open).
  int UkonciEditaci(int pozadovanyVysledek);
  void miOriginalniVelikostClick();
  // The editor's popup menu at the mouse position.
  void tbAkceClick();
  // A_Prior and A_Next: the close protocol, then the previous or next browse row loaded.
  void ProvedPosun(ui::Action& Sender);
  // The destroy protocol (FormDestroy of the descendant, the chain check, the bounds stored);
  // the action host runs it before it frees the editor.
  void ZnicEditor();

  // What the bounds were at each stage.
  ui::Rect OriginalniRozmery() const {
    return {FOriginalLeft, FOriginalTop, FOriginalWidth, FOriginalHeight};
  }
  const std::string& KlicProRozmeryOkna() const { return FKlicProRozmeryOkna; }
  // The name of the editor's own class (the descendant's), without its namespaces.
  std::string ClassName() const;
  const std::vector<TFramePLG*>& SeznamFrames() const { return FSeznamFrames; }

protected:
  explicit TfrmPlgEditor(TplgEditaceZaznamu& akce, std::string name = "frmPlgEditor");

  // Overridable steps; each must call the base implementation.
  virtual void FormCreate();
  virtual void FormDestroy();
  virtual std::string GetTitulek() { return {}; }
  virtual void OpenAllQueries();
  virtual void CloseAllQueries();
  virtual bool Validace();
  virtual bool ValidaceCancel();
  virtual void NastavTlacitka();

  void Shown() override;
  bool CloseQuery() override;
  void WMSysCommand(ui::SysCommandMessage& msg) override;

  bool FByloInherited = false;
  bool FDotazStorno = true;
  bool FBylaZmenaNeDB = false;
  bool FUkoncitBezDotazu = false;

private:
  void Dokonci();
  void VytvorMenuZalozek();
  void UpravPopisky();
  void PridejAkcelerator(ui::Control& c, bool sDvojteckou);
  void NastavTitulek();
  void NactiVelikostOkna();
  void UlozVelikostOkna();
  void HlasChybu(const std::string& text) const;
  void SberFrames(ui::Control& c);
  // Enables both navigation actions when the record is not new and the browse has more than
  // one row; returns the cursor.
  ZaBrowseData PovolNavigaci();
  // Bound controls show the record's values.
  void NactiOvladace();
  // The text typed into a bound edit into its field; invalid text is reported once, naming
  // the field, and the field takes the focus back. False when the text was invalid.
  bool PrevedVstup(ui::Edit& e);
  // The field's text in a bound edit: as edited, or by its display mask.
  void UkazTextPole(ui::Edit& e, bool editace);
  // Every text typed and not yet converted (on save); false at the first invalid one.
  bool PrevedVstupy();
  // The field a bound control writes its new value to; null while the controls are being
  // loaded or when the record cannot be changed.
  TplgField* PoleProZapis(const std::string& pole);
  // Bound edits whose typed text has not reached the field yet.
  std::vector<ui::Edit*> FNeprevedene;
  bool FNacitamOvladace = false;

  TplgEditaceZaznamu& FAkcePrehledu;
  Zalmor FZalmor;
  bool FTestovatOnChange = false;
  bool FTestujiDataSetState = false;
  bool FByloNactenoDB = false;
  bool FDokonceno = false;
  bool FBylButtonOK = false;
  std::string FReadOnlyStr;
  std::string FStaticCaption;
  std::string FKlicProRozmeryOkna;
  int FOriginalLeft = 0, FOriginalTop = 0, FOriginalHeight = 0, FOriginalWidth = 0;
  bool FOriginalMaximized = false;
  int FMemLeft = 0, FMemTop = 0, FMemHeight = 0, FMemWidth = 0;
  bool FMemMaximized = false;
  std::vector<TFramePLG*> FSeznamFrames;
  std::array<bool, 26> Pole{};
  std::vector<std::unique_ptr<ui::MenuItem>> FMenuZalozek;
};

} // namespace plg
