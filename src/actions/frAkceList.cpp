/*
 * Shows the progress window of a long action. CreateAkce builds the window, restores the
 * remembered size, disables the other windows and creates the columns. The action then feeds the
 * window through AddRadek, EditLastRadek, Progres and Prerusit, and polls the stop flag it passed
 * in. The entries live in model_, which ListView1 reads directly; the three status bar panels show
 * model_'s counter for the state whose code equals the panel index. The window is ended by Kill,
 * or by setModalAndKill, which lets the user read and save the list before it closes. Only then
 * does FormCloseQuery allow closing and the other windows are enabled again.
 */
#include "actions/frAkceList.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/scopeguard.h"
#include "ui/plgUI.h"

namespace plg {

namespace {

const char* const kPrerusenoUzivatelem = "Přerušeno uživatelem";
const char* const kPrerusitAkci = "Přerušit akci ?";

// Size and maximized state of the last closed window, for the life of the loaded library.
struct VelikostOkna {
  // The defaults equal the form's designed size.
  bool maximized = false;
  int height = 353;
  int width = 502;
};

VelikostOkna& PametOkna() {
  // A function static: one size memory is shared by every window opened in this process.
  static VelikostOkna pamet;
  return pamet;
}

// Tag of hidden list view columns, so Ctrl+plus can set them back to width 0.
constexpr int kTagSkryty = 2;
// Indexes into ImageList16_16 after the four state pictures: save, listing on, listing off.
constexpr int kObrazekUlozit = 4;
constexpr int kObrazekVypisZap = 5;
constexpr int kObrazekVypisVyp = 6;
} // namespace

TAkceList::TAkceList()
    : ui::Form("AkceList"),
      ImageList16_16(this, "ImageList16_16", 16,
                     {"ok", "warning", "error", "running", "save", "listing on", "listing off"}),
      PopupMenu2(this, "PopupMenu2"), Ulozit1(PopupMenu2, "Ulozit1"),
      Uloitbezchybnpoloky1(PopupMenu2, "Uloitbezchybnpoloky1"),
      UlozitChybyUpoz1(PopupMenu2, "UlozitChybyUpoz1"), UlozitChyby1(PopupMenu2, "UlozitChyby1"),
      ToolBar(this, "ToolBar"), tbSave(&ToolBar, "tbSave", ui::ToolButton::Style::DropDown),
      ToolButton1(&ToolBar, "ToolButton1", ui::ToolButton::Style::Separator),
      tbVypisovaniVysledku(&ToolBar, "tbVypisovaniVysledku"),
      LabelVypisIsDead(this, "LabelVypisIsDead"), ListView1(this, "ListView1"),
      ProgressBar1(this, "ProgressBar1"), StatusBar1(this, "StatusBar1"),
      ButtonOK(this, "ButtonOK") {
  // Form design: client 492 x 317.
  SetBounds({0, 0, 502, 353});
  clientWidth = 492;
  clientHeight = 317;
  minWidth = 490;
  minHeight = 310;
  centerOnScreen = true;
  borderIcons = biSystemMenu | biMaximize;

  ToolBar.SetBounds({0, 0, 492, 36});
  ToolBar.SetAlign(ui::Align::Top);
  ToolBar.buttonWidth = 126;
  ToolBar.buttonHeight = 30;
  ToolBar.showCaptions = true;
  ToolBar.captionsBeside = true;
  ToolBar.images = &ImageList16_16;
  tbSave.SetImageIndex(kObrazekUlozit);
  tbSave.dropdownMenu = &PopupMenu2;
  tbSave.OnClick = [this] { Ulozit1Click(); };
  tbVypisovaniVysledku.SetImageIndex(kObrazekVypisZap);
  tbVypisovaniVysledku.OnClick = [this] { tbVypisovaniVysledkuClick(); };

  PopupMenu2.images = &ImageList16_16;
  Ulozit1.SetDefault(true);
  Ulozit1.SetImageIndex(kObrazekUlozit);
  Ulozit1.OnClick = [this] { Ulozit1Click(); };
  Uloitbezchybnpoloky1.OnClick = [this] { Uloitbezchybnpoloky1Click(); };
  UlozitChybyUpoz1.OnClick = [this] { UlozitChybyUpoz1Click(); };
  UlozitChyby1.OnClick = [this] { UlozitChyby1Click(); };

  // The label shares the list's rectangle and anchors, so whichever of the two is shown fills the
  // same place.
  const ui::Rect seznam{4, 40, 484, 222};
  const unsigned vsechny = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;
  LabelVypisIsDead.SetBounds(seznam);
  LabelVypisIsDead.SetAnchors(vsechny);
  LabelVypisIsDead.centered = true;
  LabelVypisIsDead.wordWrap = true;
  ListView1.SetBounds(seznam);
  ListView1.SetAnchors(vsechny);
  ListView1.smallImages = &ImageList16_16;
  ListView1.SetData(&model_);
  ListView1.OnKeyUp = [this](int key, unsigned shift) { ListView1KeyUp(key, shift); };

  ProgressBar1.SetBounds({4, 266, 484, 16});
  ProgressBar1.SetAnchors(ui::akLeft | ui::akRight | ui::akBottom);

  StatusBar1.SetBounds({0, 298, 492, 19});
  StatusBar1.SetAlign(ui::Align::Bottom);
  StatusBar1.sizeGrip = false;
  StatusBar1.images = &ImageList16_16;
  // One panel for each counted state 0–2; the panel index equals the state code.
  for (int i = 0; i < 3; ++i) {
    StatusBar1.AddPanel({"0", 100, true});
  }
  StatusBar1.OnDrawPanel = [this](int panel) { return StatusBar1DrawPanel(panel); };

  ButtonOK.SetBounds({404, 285, 84, 25});
  ButtonOK.SetAnchors(ui::akRight | ui::akBottom);
  ButtonOK.SetDefault(true);
  ButtonOK.OnClick = [this] { ButtonOKClick(); };

  FormCreate();
}

void TAkceList::FormCreate() {
  Ulozit1.SetCaption("Uložit");
  UlozitChybyUpoz1.SetCaption("Uložit chyby a upozornění");
  UlozitChyby1.SetCaption("Uložit chyby");
  Uloitbezchybnpoloky1.SetCaption("Uložit bezchybné položky");
  tbVypisovaniVysledku.SetCaption("Vypisování výsledku");
  LabelVypisIsDead.SetCaption("Vypisování je dočasně zakázáno.");
  tbSave.SetCaption("");
  tbSave.SetEnabled(false);
}

std::unique_ptr<TAkceList> TAkceList::CreateAkce(const std::string& ACaption,
                                                 const std::vector<Sloupec>& sloupce, int min,
                                                 int max, bool* stop_) {
  ui::Toolkit& toolkit = ui::AktualniToolkit();
  std::unique_ptr<TAkceList> list(new TAkceList());
  // Zero until DisableOtherWindows succeeds, so the destructor does not enable windows that were
  // never disabled.
  list->WindowList = 0;

  const VelikostOkna& pamet = PametOkna();
  if (pamet.maximized) {
    list->SetWindowState(WindowState::Maximized);
  } else {
    ui::Rect r = list->Bounds();
    r.height = pamet.height;
    r.width = pamet.width;
    list->SetBounds(r);
  }
  plgVycentruj(*list);

  list->stop = stop_;
  // The caller's flag is reset, so a stop left over from an earlier action does not end this one
  // at once.
  if (stop_ != nullptr) {
    *stop_ = false;
  }
  list->WantClose = false;

  list->WindowList = toolkit.DisableOtherWindows(*list);

  list->SetCaption(ACaption);
  list->ProgressBar1.SetRange(min, max);
  list->ProgressBar1.SetPosition(min);

  // Without a stop flag the button stays a disabled OK until setModalAndKill enables it.
  list->ButtonOK.SetCaption(stop_ != nullptr ? "Přerušit" : "OK");
  list->ButtonOK.SetEnabled(stop_ != nullptr);

  bool maSloupec = false;
  // A string adds a hidden column; a following int makes the last added column visible with that
  // width. For example, {"Name", 120, "Id"} shows Name at 120 and keeps Id hidden. An int before
  // any string is ignored.
  for (const Sloupec& s : sloupce) {
    if (const auto* text = std::get_if<std::string>(&s)) {
      list->ListView1.AddColumn(*text, 0, kTagSkryty);
      list->model_.AddColumn(*text);
      maSloupec = true;
    } else if (maSloupec) {
      // The view and the model gain columns together, so the view's last index is also the
      // model's.
      const int last = list->ListView1.ColumnCount() - 1;
      list->ListView1.SetColumnWidth(last, std::get<int>(s));
      list->ListView1.SetColumnTag(last, 0);
      list->model_.SetColumnHidden(last, false);
    }
  }

  toolkit.ShowForm(*list);
  plgPrekresliFormulare();
  return list;
}

TAkceList::~TAkceList() {
  FormDestroy();
  ui::Toolkit& toolkit = ui::AktualniToolkit();
  // Enables the windows here only when FormCloseQuery has not already done it.
  if (WindowList != 0) {
    toolkit.EnableWindows(WindowList);
    WindowList = 0;
  }
  if (Showing()) {
    toolkit.HideForm(*this);
  }
  toolkit.FormDestroyed(*this);
}

void TAkceList::FormDestroy() {
  VelikostOkna& pamet = PametOkna();
  // When the window is maximized, only the flag matters on the next open.
  pamet.maximized = GetWindowState() == WindowState::Maximized;
  pamet.height = Bounds().height;
  pamet.width = Bounds().width;
}

void TAkceList::ZapomenVelikostOkna() {
  PametOkna() = VelikostOkna{};
}

bool TAkceList::FormCloseQuery() {
  // Closing is refused until Kill or setModalAndKill sets WantClose. Once it is allowed, the
  // windows are enabled once and WindowList is zeroed for the destructor.
  const bool canClose = WantClose;
  if (canClose && WindowList != 0) {
    ui::AktualniToolkit().EnableWindows(WindowList);
    WindowList = 0;
  }
  return canClose;
}

void TAkceList::Kill(std::unique_ptr<TAkceList>& AkceList) {
  if (!AkceList) {
    return;
  }
  // Pending messages are handled before the window closes.
  ui::AktualniToolkit().ProcessMessages();
  // Must be set before Close, or FormCloseQuery would refuse.
  AkceList->WantClose = true;
  AkceList->Close();
  AkceList.reset();
  plgPrekresliFormulare();
}

void TAkceList::setModalAndKill(std::unique_ptr<TAkceList>& AkceList, bool GoWhenAllOK) {
  if (!AkceList) {
    return;
  }
  TAkceList& list = *AkceList;
  list.WantClose = true;
  list.ButtonOK.SetCaption("OK");
  list.ButtonOK.SetCancel(true);
  // A modal result other than mrNone makes ButtonOKClick close the window instead of asking to
  // stop.
  list.ButtonOK.SetModalResult(ui::mrOk);
  list.ButtonOK.SetEnabled(true);
  list.tbSave.SetEnabled(true);
  list.tbVypisovaniVysledku.SetEnabled(false);
  // The window is closed and destroyed, and the caller's pointer reset, even when waiting throws.
  auto konec = ScopeGuard([&] {
    list.Close();
    AkceList.reset();
    plgPrekresliFormulare();
  });
  // With GoWhenAllOK and no warnings or errors, the window closes without waiting for the user.
  if (!(GoWhenAllOK && list.GetStatistiku(list.StWarning()) == 0 &&
        list.GetStatistiku(list.StError()) == 0)) {
    // The list is shown again even when the user had turned listing off.
    list.ListView1.SetVisible(true);
    while (list.Showing()) {
      ui::AktualniToolkit().WaitMessage(list);
    }
  }
}

// ---- Entries ----

void TAkceList::AddRadek(int Stav, const std::vector<std::string>& dataS) {
  // The model's row notifications for the entry are grouped between BeginUpdate and EndUpdate.
  ListView1.BeginUpdate();
  model_.Add(Stav, dataS);
  ListView1.EndUpdate();
  PoPridani(Stav);
}

void TAkceList::EditLastRadek(int Stav, const std::vector<int>& sloupce,
                              const std::vector<std::string>& dataS) {
  if (model_.Last() == nullptr) {
    return;
  }
  ListView1.BeginUpdate();
  model_.EditLast(Stav, sloupce, dataS);
  PoPridani(Stav);
  UkazPosledni();
  ListView1.EndUpdate();
  if (ListView1.Visible()) {
    ui::AktualniToolkit().ProcessMessages();
  }
}

void TAkceList::PoPridani(int Stav) {
  UkazPosledni();
  // Running states have no panel, so only the three counted states update one.
  if (Stav == StOk() || Stav == StWarning() || Stav == StError()) {
    StatusBar1.SetPanelText(Stav, std::to_string(model_.Count(Stav)));
  }
  // Messages are handled only while the list is shown; with listing off, input waits until the
  // next Progres.
  if (ListView1.Visible()) {
    ui::AktualniToolkit().ProcessMessages();
  }
}

void TAkceList::UkazPosledni() {
  if (const AkceListModel::Entry* last = model_.Last()) {
    // Scrolls to the entry's last row.
    ListView1.MakeVisible(last->firstRow + last->rowCount - 1);
  }
}

int TAkceList::GetStavLastRadek() const {
  return model_.LastState();
}

std::string TAkceList::GetDataLastRadek(int sloupec) const {
  return model_.LastText(sloupec);
}

bool TAkceList::IsRuning() const {
  const int s = GetStavLastRadek();
  // Without a last entry this is false, although LastState then reports StNic.
  return model_.Last() != nullptr && (s == StNic() || s == StRuning());
}

bool TAkceList::IsRuningOrWarning() const {
  const int s = GetStavLastRadek();
  return model_.Last() != nullptr && (s == StNic() || s == StRuning() || s == StWarning());
}

bool TAkceList::IsOKOrWarning() const {
  const int s = GetStavLastRadek();
  return model_.Last() != nullptr && (s == StOk() || s == StWarning());
}

int TAkceList::GetStatistiku(int stav) const {
  return model_.Count(stav);
}

int TAkceList::GetTypChyby(const std::exception& E) {
  if (const auto* sql = dynamic_cast<const ESQLServerError*>(&E)) {
    const int n = sql->Number();
    // SQL Server error numbers 99992–99995 map to OK and 99996–99997 to a warning; any other
    // exception is an error.
    if (n >= 99992 && n <= 99995) {
      return StOk();
    }
    if (n == 99996 || n == 99997) {
      return StWarning();
    }
  }
  return StError();
}

// ---- Progress and interruption ----

void TAkceList::Progres(int p) {
  plgNastavPozici(ProgressBar1, p);
  // Pending input, such as a click on Přerušit, is handled between progress steps.
  ui::AktualniToolkit().ProcessMessages();
}

void TAkceList::ProgresPlus() {
  Progres(ProgressBar1.Position() + 1);
}

void TAkceList::Prerusit(int aSloupecForMessageStop, std::string aMsg) {
  // "_" selects the default message; an empty message only sets the flag and pauses the bar.
  if (aMsg == "_") {
    aMsg = kPrerusenoUzivatelem;
  }
  if (stop != nullptr) {
    *stop = true;
  }
  ProgressBar1.SetState(ui::ProgressBar::State::Paused);
  if (!aMsg.empty()) {
    SetCaption(Caption() + "  " + aMsg);
    if (aSloupecForMessageStop >= 0) {
      // The fixed text goes into the given column of the last entry, which keeps its state. A
      // running entry is rewritten in place; after a finished one, a new entry with only that
      // column is added.
      EditLastRadek(GetStavLastRadek(), {aSloupecForMessageStop}, {kPrerusenoUzivatelem});
    }
  }
}

// ---- Handlers ----

void TAkceList::ButtonOKClick() {
  if (ButtonOK.GetModalResult() == ui::mrNone) {
    // While the action runs, the button only asks to stop, and it asks nothing once the flag is
    // set.
    if (stop != nullptr && !*stop &&
        ZobrazDotaz(kPrerusitAkci, kdPotvrzeni, tdAno | tdNe | tdStorno) == ui::mrYes) {
      Prerusit(-1, "_");
    }
    return;
  }
  Close();
}

void TAkceList::ListView1KeyUp(int key, unsigned shift) {
  if (key != ui::VK_ADD_KEY || (shift & ui::ssCtrl) == 0) {
    return;
  }
  ListView1.FitColumnsToContents();
  // FitColumnsToContents widens hidden columns too, so they are set back to width 0.
  for (int c = 0; c < ListView1.ColumnCount(); ++c) {
    if (ListView1.Column(c).tag == kTagSkryty) {
      ListView1.SetColumnWidth(c, 1);
      ListView1.SetColumnWidth(c, 0);
    }
  }
}

ui::PanelPaint TAkceList::StatusBar1DrawPanel(int panel) const {
  ui::PanelPaint paint;
  if (panel < 0 || panel > 2) {
    return paint;
  }
  const std::string counter = std::to_string(model_.Count(panel));
  paint.imageIndex = panel; // the state's picture: OK, warning, error
  // A zero counter is drawn with a dimmed picture, and a non-zero error counter in its own colour.
  paint.imageDimmed = counter == "0";
  paint.text = counter;
  paint.textLeft = 20;
  paint.textColor = panel == StError() && counter != "0" ? 0xFF0000u : 0x000000u;
  return paint;
}

void TAkceList::tbVypisovaniVysledkuClick() {
  if (ListView1.Visible()) {
    ListView1.SetVisible(false);
    tbVypisovaniVysledku.SetImageIndex(kObrazekVypisVyp);
  } else {
    ListView1.SetVisible(true);
    tbVypisovaniVysledku.SetImageIndex(kObrazekVypisZap);
  }
}

void TAkceList::Uloz(const std::vector<int>& stavy) {
  // The labels OK, Wr and Err name the states in the saved state column.
  try {
    SaveListView(model_, SirkySloupcu(), stavy,
                 {{StOk(), "OK"}, {StWarning(), "Wr"}, {StError(), "Err"}});
  } catch (const Exception& e) {
    ZobrazDotaz(e.what(), kdChyba, tdOK);
  }
}

std::vector<int> TAkceList::SirkySloupcu() const {
  std::vector<int> sirky;
  for (int c = 0; c < ListView1.ColumnCount(); ++c) {
    // Hidden columns have width 0, so they, and any column the user narrowed to 0, are left out of
    // the saved text.
    sirky.push_back(ListView1.Column(c).width);
  }
  return sirky;
}

void TAkceList::Ulozit1Click() {
  // An empty filter saves every row.
  Uloz({});
}

void TAkceList::Uloitbezchybnpoloky1Click() {
  Uloz({StOk()});
}

void TAkceList::UlozitChybyUpoz1Click() {
  Uloz({StError(), StWarning()});
}

void TAkceList::UlozitChyby1Click() {
  Uloz({StError()});
}

void TAkceList::SaveListView(const AkceListModel& aModel, const std::vector<int>& aSirky,
                             const std::vector<int>& aWhereImageIndex,
                             const PopisImage& aPopisImage) {
  ui::SaveDialogSpec dialog;
  dialog.defaultExt = "txt";
  dialog.filter = "TXT|*.txt|*|*.*";
  dialog.overwritePrompt = true;
  dialog.hideReadOnly = true;
  dialog.pathMustExist = true;
  dialog.sizable = true;
  const std::optional<std::string> fileName = ui::AktualniToolkit().SaveDialog(dialog);
  if (!fileName) {
    return;
  }
  const std::string text = AkceListJakoText(aModel, aSirky, aWhereImageIndex, aPopisImage);
  // Without a visible column nothing is written, even though a file name was chosen.
  if (text.empty()) {
    return;
  }
  // The UTF-8 text is converted to the ANSI code page and replaces any existing file in one step.
  ZapisSouborAtomicky(*fileName, Utf8ToAnsi(text), ExistujiciSoubor::Nahradit);
}

} // namespace plg
