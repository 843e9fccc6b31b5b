#include "actions/frAkceList.h"

#include "data/PomFunk.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "ui/plgUI.h"

#include <algorithm>

namespace plg {

namespace {

const char* const kPrerusenoUzivatelem = "Přerušeno uživatelem";
const char* const kPrerusitAkci = "Přerušit akci ?";

// Size and maximized state of the last closed window, for the life of the loaded library.
struct VelikostOkna {
  bool maximized = false;
  int height = 353;
  int width = 502;
};

VelikostOkna& PametOkna() {
  static VelikostOkna pamet;
  return pamet;
}

constexpr int kTagSkryty = 2;
constexpr int kObrazekUlozit = 4;
constexpr int kObrazekVypisZap = 5;
constexpr int kObrazekVypisVyp = 6;

// Lines of a text as a string list takes them: CR LF, CR or LF end a line; a final line end
// opens no further line.
std::vector<std::string> Radky(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

bool JePrazdnyRadek(const std::string& line) {
  return Trim(line).empty();
}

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

  const ui::Rect seznam{4, 40, 484, 222};
  const unsigned vsechny = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;
  LabelVypisIsDead.SetBounds(seznam);
  LabelVypisIsDead.SetAnchors(vsechny);
  LabelVypisIsDead.centered = true;
  LabelVypisIsDead.wordWrap = true;
  ListView1.SetBounds(seznam);
  ListView1.SetAnchors(vsechny);
  ListView1.smallImages = &ImageList16_16;
  ListView1.OnKeyUp = [this](int key, unsigned shift) { ListView1KeyUp(key, shift); };

  ProgressBar1.SetBounds({4, 266, 484, 16});
  ProgressBar1.SetAnchors(ui::akLeft | ui::akRight | ui::akBottom);

  StatusBar1.SetBounds({0, 298, 492, 19});
  StatusBar1.SetAlign(ui::Align::Bottom);
  StatusBar1.sizeGrip = false;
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

  list->ListViewLast.clear();
  list->stop = stop_;
  if (stop_ != nullptr) {
    *stop_ = false;
  }
  list->WantClose = false;

  list->WindowList = toolkit.DisableOtherWindows(*list);

  list->SetCaption(ACaption);
  list->ProgressBar1.SetRange(min, max);
  list->ProgressBar1.SetPosition(min);

  list->ButtonOK.SetCaption(stop_ != nullptr ? "Přerušit" : "OK");
  list->ButtonOK.SetEnabled(stop_ != nullptr);

  bool maSloupec = false;
  for (const Sloupec& s : sloupce) {
    if (const auto* text = std::get_if<std::string>(&s)) {
      list->ListView1.AddColumn(*text, 0, kTagSkryty);
      maSloupec = true;
    } else if (maSloupec) {
      const int last = list->ListView1.ColumnCount() - 1;
      list->ListView1.SetColumnWidth(last, std::get<int>(s));
      list->ListView1.SetColumnTag(last, 0);
    }
  }

  toolkit.ShowForm(*list);
  plgPrekresliFormulare();
  return list;
}

TAkceList::~TAkceList() {
  FormDestroy();
  ui::Toolkit& toolkit = ui::AktualniToolkit();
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
  pamet.maximized = GetWindowState() == WindowState::Maximized;
  pamet.height = Bounds().height;
  pamet.width = Bounds().width;
}

void TAkceList::ZapomenVelikostOkna() {
  PametOkna() = VelikostOkna{};
}

bool TAkceList::FormCloseQuery() {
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
  ui::AktualniToolkit().ProcessMessages();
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
  list.ButtonOK.SetModalResult(ui::mrOk);
  list.ButtonOK.SetEnabled(true);
  list.tbSave.SetEnabled(true);
  list.tbVypisovaniVysledku.SetEnabled(false);
  try {
    if (!(GoWhenAllOK && list.GetStatistiku(list.StWarning()) == 0 &&
          list.GetStatistiku(list.StError()) == 0)) {
      list.ListView1.SetVisible(true);
      while (list.Showing()) {
        ui::AktualniToolkit().WaitMessage(list);
      }
    }
  } catch (...) {
    list.Close();
    AkceList.reset();
    plgPrekresliFormulare();
    throw;
  }
  list.Close();
  AkceList.reset();
  plgPrekresliFormulare();
}

// ---- Entries ----

void TAkceList::AddRadek(int Stav, const std::vector<std::string>& dataS) {
  const int n = std::min(ListView1.ColumnCount(), static_cast<int>(dataS.size()));
  std::vector<std::string> texty(static_cast<std::size_t>(n));
  std::vector<std::vector<std::string>> radky(static_cast<std::size_t>(n));
  int pocetRadku = 0;
  for (int i = 0; i < n; ++i) {
    std::string text = dataS[static_cast<std::size_t>(i)];
    if (ListView1.Column(i).tag == kTagSkryty) {
      text = NahradKonceRadku(text, " | ");
    }
    radky[static_cast<std::size_t>(i)] = Radky(text);
    texty[static_cast<std::size_t>(i)] = std::move(text);
    const auto& lines = radky[static_cast<std::size_t>(i)];
    for (int r = static_cast<int>(lines.size()) - 1; r >= 0; --r) {
      if (!JePrazdnyRadek(lines[static_cast<std::size_t>(r)])) {
        pocetRadku = std::max(pocetRadku, r + 1);
        break;
      }
    }
  }

  ListViewLast.clear();
  ListView1.BeginUpdate();
  for (int r = 0; r < pocetRadku; ++r) {
    ui::ListItem item;
    item.imageIndex = r == 0 ? Stav : FStNic;
    for (int c = 0; c < ListView1.ColumnCount(); ++c) {
      std::string cell;
      if (c < n) {
        const auto ci = static_cast<std::size_t>(c);
        if (ListView1.Column(c).tag == kTagSkryty) {
          cell = texty[ci];
        } else if (static_cast<std::size_t>(r) < radky[ci].size()) {
          cell = radky[ci][static_cast<std::size_t>(r)];
        }
      }
      if (c == 0) {
        item.caption = std::move(cell);
      } else {
        item.subItems.push_back(std::move(cell));
      }
    }
    ListViewLast.push_back(ListView1.AddItem(std::move(item)));
  }
  ListView1.EndUpdate();
  if (!ListViewLast.empty()) {
    ListView1.MakeVisible(ListViewLast.back());
  }
  if (Stav == FStOk || Stav == FStWarning || Stav == FStError) {
    StatusBar1.SetPanelText(Stav, std::to_string(GetStatistiku(Stav) + 1));
  }
  if (ListView1.Visible()) {
    ui::AktualniToolkit().ProcessMessages();
  }
}

void TAkceList::EditLastRadek(int Stav, const std::vector<int>& sloupce,
                              const std::vector<std::string>& dataS) {
  if (ListViewLast.empty()) {
    return;
  }
  const bool wasRunning = IsRuning();
  std::vector<std::string> texty;
  for (int c = 0; c < ListView1.ColumnCount(); ++c) {
    const auto it = std::find(sloupce.begin(), sloupce.end(), c);
    const auto k = static_cast<std::size_t>(it - sloupce.begin());
    if (it != sloupce.end() && k < dataS.size()) {
      texty.push_back(dataS[k]);
    } else if (!wasRunning && it == sloupce.end()) {
      texty.emplace_back();
    } else if (ListView1.Column(c).tag == kTagSkryty) {
      texty.push_back(ListView1.CellText(ListViewLast.front(), c));
    } else {
      std::string joined;
      for (std::size_t r = 0; r < ListViewLast.size(); ++r) {
        if (r > 0) {
          joined += "\r\n";
        }
        joined += ListView1.CellText(ListViewLast[r], c);
      }
      texty.push_back(std::move(joined));
    }
  }

  ListView1.BeginUpdate();
  if (wasRunning) {
    for (auto it = ListViewLast.rbegin(); it != ListViewLast.rend(); ++it) {
      ListView1.DeleteItem(*it);
    }
    ListViewLast.clear();
  }
  AddRadek(Stav, texty);
  if (!ListViewLast.empty()) {
    ListView1.MakeVisible(ListViewLast.back());
  }
  ListView1.EndUpdate();
  if (ListView1.Visible()) {
    ui::AktualniToolkit().ProcessMessages();
  }
}

int TAkceList::GetStavLastRadek() const {
  if (ListViewLast.empty()) {
    return FStNic;
  }
  return ListView1.Item(ListViewLast.front()).imageIndex;
}

std::string TAkceList::GetDataLastRadek(int sloupec) const {
  std::string result;
  bool first = true;
  for (int row : ListViewLast) {
    const std::string text = ListView1.CellText(row, sloupec);
    if (JePrazdnyRadek(text)) {
      continue;
    }
    if (!first) {
      result += '\r';
    }
    result += text;
    first = false;
  }
  return result;
}

bool TAkceList::IsRuning() const {
  const int s = GetStavLastRadek();
  return !ListViewLast.empty() && (s == FStNic || s == FStRuning);
}

bool TAkceList::IsRuningOrWarning() const {
  const int s = GetStavLastRadek();
  return !ListViewLast.empty() && (s == FStNic || s == FStRuning || s == FStWarning);
}

bool TAkceList::IsOKOrWarning() const {
  const int s = GetStavLastRadek();
  return !ListViewLast.empty() && (s == FStOk || s == FStWarning);
}

int TAkceList::GetStatistiku(int stav) const {
  if (stav != FStOk && stav != FStWarning && stav != FStError) {
    return 0;
  }
  return std::stoi(StatusBar1.Panel(stav).text);
}

int TAkceList::GetTypChyby(const std::exception& E) {
  if (const auto* sql = dynamic_cast<const ESQLServerError*>(&E)) {
    const int n = sql->Number();
    if (n >= 99992 && n <= 99995) {
      return 0; // StOk
    }
    if (n == 99996 || n == 99997) {
      return 1; // StWarning
    }
  }
  return 2; // StError
}

// ---- Progress and interruption ----

void TAkceList::Progres(int p) {
  plgNastavPozici(ProgressBar1, p);
  ui::AktualniToolkit().ProcessMessages();
}

void TAkceList::ProgresPlus() {
  Progres(ProgressBar1.Position() + 1);
}

void TAkceList::Prerusit(int aSloupecForMessageStop, std::string aMsg) {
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
      EditLastRadek(GetStavLastRadek(), {aSloupecForMessageStop}, {kPrerusenoUzivatelem});
    }
  }
}

// ---- Handlers ----

void TAkceList::ButtonOKClick() {
  if (ButtonOK.GetModalResult() == ui::mrNone) {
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
  const std::string& counter = StatusBar1.Panel(panel).text;
  paint.imageIndex = panel; // the state's picture: OK, warning, error
  paint.imageDimmed = counter == "0";
  paint.text = counter;
  paint.textLeft = 20;
  paint.textColor = panel == FStError && counter != "0" ? 0xFF0000u : 0x000000u;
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
  try {
    SaveListView(ListView1, stavy, {{FStOk, "OK"}, {FStWarning, "Wr"}, {FStError, "Err"}});
  } catch (const Exception& e) {
    ZobrazDotaz(e.what(), kdChyba, tdOK);
  }
}

void TAkceList::Ulozit1Click() {
  Uloz({});
}

void TAkceList::Uloitbezchybnpoloky1Click() {
  Uloz({FStOk});
}

void TAkceList::UlozitChybyUpoz1Click() {
  Uloz({FStError, FStWarning});
}

void TAkceList::UlozitChyby1Click() {
  Uloz({FStError});
}

void TAkceList::SaveListView(const ui::ListView& aListView,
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

  std::vector<int> sloupce;
  for (int c = 0; c < aListView.ColumnCount(); ++c) {
    if (aListView.Column(c).width > 0) {
      sloupce.push_back(c);
    }
  }
  if (sloupce.empty()) {
    return;
  }

  std::vector<std::vector<std::string>> tabulka;
  std::vector<std::string> hlavicka{" "};
  for (int c : sloupce) {
    hlavicka.push_back(aListView.Column(c).caption);
  }
  tabulka.push_back(std::move(hlavicka));

  int stavEntry = -1;
  for (int r = 0; r < aListView.ItemCount(); ++r) {
    const int obrazek = aListView.Item(r).imageIndex;
    if (obrazek >= 0) {
      stavEntry = obrazek;
    }
    if (!aWhereImageIndex.empty() && std::find(aWhereImageIndex.begin(), aWhereImageIndex.end(),
                                               stavEntry) == aWhereImageIndex.end()) {
      continue;
    }
    std::string popis = " ";
    for (const auto& [stav, text] : aPopisImage) {
      if (stav == obrazek) {
        popis = text;
        break;
      }
    }
    std::vector<std::string> radek{popis};
    for (int c : sloupce) {
      radek.push_back(aListView.CellText(r, c));
    }
    tabulka.push_back(std::move(radek));
  }

  std::vector<int> sirky(tabulka.front().size(), 0);
  for (const auto& radek : tabulka) {
    for (std::size_t i = 0; i < radek.size(); ++i) {
      sirky[i] = std::max(sirky[i], DelkaTextu(radek[i]));
    }
  }
  std::string text;
  for (const auto& radek : tabulka) {
    for (std::size_t i = 0; i < radek.size(); ++i) {
      text += radek[i];
      text.append(static_cast<std::size_t>(sirky[i] - DelkaTextu(radek[i]) + 2), ' ');
    }
    text += "\r\n";
  }
  ZapisSouborAtomicky(*fileName, Utf8ToAnsi(text));
}

} // namespace plg
