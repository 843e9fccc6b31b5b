/*
 * Implements the common record-editor window: it builds the toolbar, tab pages and OK/Storno
 * panel, then runs a fixed protocol around the one-record data set supplied by the action host.
 * Dokonci runs after construction and calls FormCreate, adds accelerators to the captions, centers
 * the window and applies the bounds saved for this user. Shown and ProvedPosun open the record
 * through OpenAllQueries, and CloseQuery and ProvedPosun close it through UkonciEditaci.
 * ZnicEditor finally stores the bounds. Each overridable step sets FByloInherited in the base
 * version, so the caller can detect when an override did not chain to it.
 */
#include "forms/plgEdit.h"

#include "data/PomFunk.h"
#include "data/plgDmGlob.h"
#include "data/plgFormat.h"
#include "data/plgQuery.h"
#include "forms/plgRTTI.h"
#include "i18n/plgHlasky.h"
#include "platform/exceptions.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiMemo.h"
#include "ui/plgUI.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace plg {

namespace {

// Messages shown through HlasChybu when FByloInherited is still false after an overridable step,
// meaning the override skipped the base implementation.
constexpr const char* kNeniInheritedFormCreate = "plgEdit - Není voláno inherited ve FormCreate!";
constexpr const char* kNeniInheritedOpen = "plgEdit - Není voláno inherited v OpenAllQueries!";
constexpr const char* kNeniInheritedClose = "plgEdit - Není voláno inherited v CloseAllQueries!";
constexpr const char* kNeniInheritedValidace = "plgEdit - Není voláno inherited ve Validace!";
constexpr const char* kNeniInheritedValidaceCancel =
    "plgEdit - Není voláno inherited ve ValidaceCancel!";
constexpr const char* kNeniInheritedFormDestroy = "plgEdit - Není voláno inherited ve FormDestroy!";

// Looks up the system name stored in TabObecnyPrehled for a browse number; Dokonci uses that name
// in the bounds key.
constexpr const char* kNazevUzivPrehledu = "SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=%d";
constexpr const char* kNactiVelikost = "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\r"
                                       "FROM TabVelikostEditOkna\r"
                                       "WHERE LoginName = SUSER_SNAME() AND FormIdent = %s";
// Updates the row if one exists and inserts it otherwise; the key is passed once and its later
// uses are written %0:s, so the argument list has six entries.
constexpr const char* kUlozVelikost = "IF EXISTS(SELECT*FROM TabVelikostEditOkna\r"
                                      "WHERE LoginName = SUSER_SNAME() AND FormIdent = %s)\r"
                                      "UPDATE TabVelikostEditOkna SET\r"
                                      "FormLeft=%s,\r"
                                      "FormTop=%s,\r"
                                      "FormWidth=%s,\r"
                                      "FormHeight=%s,\r"
                                      "Maximized=%d\r"
                                      "WHERE LoginName = SUSER_SNAME() AND FormIdent = %0:s\r"
                                      "ELSE\r"
                                      "INSERT TabVelikostEditOkna(\r"
                                      "FormIdent, FormLeft, FormTop, FormWidth, FormHeight, "
                                      "Maximized)\r"
                                      "VALUES(%0:s,%s,%s,%s,%s,%d)";
// Removes the saved bounds, so the next opening falls back to the designed size.
constexpr const char* kSmazVelikost = "DELETE FROM TabVelikostEditOkna\r"
                                      "WHERE LoginName = SUSER_SNAME() AND FormIdent = %s";

// The application's exception handler: the error in a box.
void ZobrazChybu(const std::exception& e) {
  ZobrazDotaz(e.what(), kdChyba, tdOK);
}

// Code point at i of a UTF-8 text and its length in bytes.
char32_t ZnakNa(const std::string& s, std::size_t i, std::size_t& delka) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The length comes from the lead byte, e.g. 0xC3 gives 2 and 0xE2 gives 3, so the caller's loop
  // steps over whole characters.
  delka = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  return b < 0x80 ? b : 0x80; // only ASCII letters matter here
}

} // namespace

// Lays out the design-time controls and wires their events; it loads no data, which is left to
// Dokonci and Shown.
TfrmPlgEditor::TfrmPlgEditor(TplgEditaceZaznamu& akce, std::string name)
    : ui::Form(std::move(name)), FAkcePrehledu(akce), FZalmor(akce.GetZalmor()) {
  SetBounds({0, 0, 398 + 16, 346 + 38});
  scaled = false;
  parentFont = true;
  autoScroll = false;
  maxWidth = 1280;
  maxHeight = 768;
  ToolBarEdit.SetAlign(ui::Align::Top);
  ToolBarEdit.autoSize = true;
  ToolBarEdit.buttonWidth = 45;
  ToolBarEdit.buttonHeight = 19;
  ToolBarEdit.showCaptions = true;
  ToolBarEdit.captionsBeside = true;
  PageControlEdit.SetBounds({5, 40, 388, 267});
  PageControlEdit.SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  PanelEdit.SetAlign(ui::Align::Bottom);
  PanelEdit.SetBounds({0, 311, 398, 35});
  // OK and Storno at the panel's right end, the zero-width edit just before OK.
  EditProFocusPredButtonOK.SetBounds({230, 8, 0, 21});
  ButtonOK.SetBounds({236, 5, 75, 25});
  ButtonStorno.SetBounds({317, 5, 75, 25});
  for (ui::Control* c :
       {static_cast<ui::Control*>(&EditProFocusPredButtonOK), static_cast<ui::Control*>(&ButtonOK),
        static_cast<ui::Control*>(&ButtonStorno)}) {
    c->SetAnchors(ui::akRight | ui::akTop);
  }
  // Enter triggers OK and Esc triggers Storno; both close the form through CloseQuery with their
  // modal result.
  ButtonOK.SetDefault(true);
  ButtonOK.SetModalResult(ui::mrOk);
  ButtonStorno.SetCancel(true);
  ButtonStorno.SetModalResult(ui::mrCancel);
  miOriginalniVelikost.OnClick = [this] { miOriginalniVelikostClick(); };
  // Records whether the focus is leaving OK or Storno for the zero-width edit, as Shift+Tab does,
  // so its OnEnter can pass the focus further back.
  ButtonOK.OnExit = [this] { FBylButtonOK = FocusingTo() == &EditProFocusPredButtonOK; };
  ButtonStorno.OnExit = [this] { FBylButtonOK = FocusingTo() == &EditProFocusPredButtonOK; };
  // The zero-width edit before OK: Tab from the last field lands on OK, Shift+Tab from OK on
  // the last field.
  EditProFocusPredButtonOK.OnEnter = [this] {
    if (FBylButtonOK) {
      FBylButtonOK = false;
      SelectNext(false, &EditProFocusPredButtonOK);
    } else if (!SetFocusTo(&ButtonOK)) {
      SelectNext(true, &EditProFocusPredButtonOK);
    }
  };
  A_Prior.shortCut = "Ctrl+PgUp";
  A_Next.shortCut = "Ctrl+PgDn";
  // Both actions share one handler, which tells the direction by comparing the sender with
  // A_Prior.
  A_Prior.OnExecute = [this](ui::Action& a) { ProvedPosun(a); };
  A_Next.OnExecute = [this](ui::Action& a) { ProvedPosun(a); };
  AL_Nav.Add(A_Prior);
  AL_Nav.Add(A_Next);
  TBPrior.action = &A_Prior;
  TBNext.action = &A_Next;
  tbAkce.OnClick = [this] { tbAkceClick(); };
  // Clears the accelerator letters already in use; PridejAkcelerator fills this array for the
  // whole form.
  Pole.fill(false);
}

TfrmPlgEditor::~TfrmPlgEditor() {
  // The renderer lets go of the window while the controls still exist.
  ui::AktualniToolkit().FormDestroyed(*this);
}

std::string TfrmPlgEditor::ClassName() const {
  const char* mangled = typeid(*this).name();
  int stav = 0;
  // The demangled buffer is allocated with malloc and freed through the deleter; when demangling
  // fails, the mangled name is used instead.
  const std::unique_ptr<char, decltype(&std::free)> jmeno(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &stav), &std::free);
  std::string plne = stav == 0 && jmeno ? jmeno.get() : mangled;
  const auto dvojtecky = plne.rfind("::");
  // Keeps the part after the last "::", e.g. "plg::TfrmFaktura" gives "TfrmFaktura".
  return dvojtecky == std::string::npos ? plne : plne.substr(dvojtecky + 2);
}

TplgQuery& TfrmPlgEditor::DataSet() const {
  TplgQuery* ds = FAkcePrehledu.MemDataSet();
  // Every caller that needs the record goes through here, so a missing data set becomes an
  // exception instead of a null dereference.
  if (ds == nullptr) {
    throw Exception("plgEdit: editor bez záznamu");
  }
  return *ds;
}

bool TfrmPlgEditor::NovaVeta() const {
  return FAkcePrehledu.NovaVeta();
}

bool TfrmPlgEditor::Blokovano() const {
  return FAkcePrehledu.Blokovano();
}

void TfrmPlgEditor::HlasChybu(const std::string& text) const {
  FZalmor.ShowError(text);
}

// ---- Construction ----

void TfrmPlgEditor::FormCreate() {
  // Tells Dokonci that this base version ran.
  FByloInherited = true;
  // These are the limits set in the constructor; when a descendant has not changed them, they are
  // cleared to 0. A descendant's own values stay in force.
  if (maxHeight == 768) {
    maxHeight = 0;
  }
  if (maxWidth == 1024 || maxWidth == 1280) {
    maxWidth = 0;
  }
  TDataModuleGlobPLG& ikony = plgDataModulGlob();
  ToolBarEdit.images = &ikony.ImageList16_16;
  TBPrior.SetImageIndex(ikony.Index("predchozi"));
  TBNext.SetImageIndex(ikony.Index("dalsi"));
  tbAkce.SetImageIndex(ikony.Index("akce"));
  TBPrior.SetCaption("");
  TBNext.SetCaption("");
  A_Prior.caption.clear();
  A_Next.caption.clear();
  A_Prior.imageIndex = TBPrior.ImageIndex();
  A_Next.imageIndex = TBNext.ImageIndex();
  PovolNavigaci();
  FSeznamFrames.clear();
  // Collects every frame in the control tree, at any depth, so the later steps can forward to each
  // frame in that order.
  SberFrames(*this);
  for (TFramePLG* f : FSeznamFrames) {
    f->EditForm = this;
    f->OnCreateEditForm();
  }
}

ZaBrowseData TfrmPlgEditor::PovolNavigaci() {
  ZaBrowseData kurzor;
  try {
    // If reading the browse fails, the cursor stays empty and both navigation actions are
    // disabled.
    kurzor = ZaBrowseData::Z(FZalmor.GetBrowseData());
  } catch (const std::exception&) {
    kurzor = ZaBrowseData();
  }
  // Navigation needs a cursor, an existing record and at least two rows; with RecordCount 1 there
  // is nowhere to move.
  const bool lze = kurzor && !NovaVeta() && kurzor.RecordCount() > 1;
  A_Prior.SetEnabled(lze);
  A_Next.SetEnabled(lze);
  TBPrior.SetEnabled(lze);
  TBNext.SetEnabled(lze);
  return kurzor;
}

void TfrmPlgEditor::ProvedPosun(ui::Action& Sender) {
  // Rechecks the enabled state first, because the browse may have changed since the action was
  // last enabled.
  const ZaBrowseData kurzor = PovolNavigaci();
  if (!kurzor || !Sender.Enabled()) {
    return;
  }
  const int vysledek = [&] {
    try {
      // Ends the edit as a cancel; when there are changes and FDotazStorno is set, the user is
      // asked whether to save. mrNone means the editor stays on the current record.
      return UkonciEditaci(ui::mrCancel);
    } catch (const std::exception& e) {
      ZobrazChybu(e);
      return static_cast<int>(ui::mrNone);
    }
  }();
  if (vysledek == ui::mrNone) {
    return;
  }
  if (vysledek == ui::mrOk) {
    // A saved record refreshes the browse before the cursor moves.
    FAkcePrehledu.ObnovPrehled(false);
  }
  bool predchozi = A_Prior.Enabled();
  bool dalsi = A_Next.Enabled();
  bool uspech = true;
  try {
    if (&Sender == &A_Prior) {
      kurzor.Prior();
      // Moving back always makes a forward move possible again; the backward action stays enabled
      // only if the move did not reach the beginning.
      predchozi = !kurzor.Bof();
      dalsi = true;
    } else {
      kurzor.Next();
      dalsi = !kurzor.Eof();
      predchozi = true;
    }
    // Disabled while the next record loads, so another key press cannot start a second move.
    A_Prior.SetEnabled(false);
    A_Next.SetEnabled(false);
    // Read-only belonged to the record left (another user held it); OpenAllQueries decides
    // again for the next one, which could not be loaded into a read-only data set.
    DataSet().ReadOnly = false;
    uspech = FAkcePrehledu.PripravOpravuZaznamu();
  } catch (const std::exception& e) {
    ZobrazChybu(e);
    uspech = false;
  }
  if (!uspech) {
    // If the next record cannot be loaded, the editor closes without the close protocol;
    // CloseQuery checks this flag first.
    FUkoncitBezDotazu = true;
    Close();
    return;
  }
  // The next record starts with no pending change, and OpenAllQueries gets the same chain check as
  // in Shown.
  FBylaZmenaNeDB = false;
  FByloInherited = false;
  OpenAllQueries();
  if (!FByloInherited) {
    HlasChybu(kNeniInheritedOpen);
  }
  NastavTitulek();
  NastavTlacitka();
  // Restores the enabled state computed after the move, overriding whatever OpenAllQueries and
  // NastavTlacitka left.
  A_Prior.SetEnabled(predchozi);
  A_Next.SetEnabled(dalsi);
  TBPrior.SetEnabled(predchozi);
  TBNext.SetEnabled(dalsi);
}

void TfrmPlgEditor::SberFrames(ui::Control& c) {
  for (ui::Control* dite : c.Children()) {
    // Children are visited before their parent, so the frames nested inside a frame are listed
    // ahead of it.
    SberFrames(*dite);
    if (auto* frame = dynamic_cast<TFramePLG*>(dite)) {
      FSeznamFrames.push_back(frame);
    }
  }
}

void TfrmPlgEditor::Dokonci() {
  FByloInherited = false;
  FormCreate();
  if (!FByloInherited) {
    HlasChybu(kNeniInheritedFormCreate);
  }
  // Menu and captions are adjusted after FormCreate, so they also cover controls and pages that a
  // descendant added there.
  VytvorMenuZalozek();
  UpravPopisky();
  for (ui::Control* c : AllControls()) {
    // Gives the focus to the first focusable control, skipping the zero-width edit that exists
    // only to route Tab to OK.
    if (c != &EditProFocusPredButtonOK && c->CanFocus()) {
      SetFocusTo(c);
      break;
    }
  }
  FReadOnlyStr = plgHlaska(14);
  miOriginalniVelikost.SetCaption(FZalmor.GetHostText(11820));
  tbAkce.SetCaption(FZalmor.GetHostText(8921));
  tbAkce.SetVisible(!PopupMenuEdit.Items().empty());
  if (ButtonOK.Caption().empty()) {
    ButtonOK.SetCaption(plgHlaska(1));
  }
  if (ButtonStorno.Caption().empty()) {
    ButtonStorno.SetCaption(plgHlaska(2));
  }
  // Runs before centering, so the designed size becomes the minimum size.
  NastavConstraints();
  plgVycentruj(*this);
  // Taken after centering; these values drive the original-size command and the comparisons in
  // UlozVelikostOkna.
  FOriginalLeft = Bounds().left;
  FOriginalTop = Bounds().top;
  FOriginalWidth = Bounds().width;
  FOriginalHeight = Bounds().height;
  FOriginalMaximized = GetWindowState() == WindowState::Maximized;

  const int browse = FZalmor.GetBrowseID();
  std::string klic;
  // Numbers above 99999 are looked up in TabObecnyPrehled by the number minus 100000, e.g. 100007
  // queries Cislo=7; if that returns no row, or the browse number is lower, the number itself is
  // used.
  if (browse > 99999) {
    ZaQuery q = FZalmor.OpenSQL(Format(kNazevUzivPrehledu, {browse - 100000}));
    if (!q.Eof()) {
      klic = q.Field(0).ToStr();
    }
  }
  if (klic.empty()) {
    klic = std::to_string(browse);
  }
  // The key is the class name plus that suffix, cut to 100 characters and then quoted for the SQL
  // text.
  FKlicProRozmeryOkna = plgQuotedStrN(LeveZnaky(ClassName() + klic, 100));
  NactiVelikostOkna();
  // Marks the protocol as complete; ZnicEditor does nothing until this is set.
  FDokonceno = true;
}

void TfrmPlgEditor::VytvorMenuZalozek() {
  popupMenu = &PopupMenuEdit;
  const std::vector<ui::TabSheet*> pages = PageControlEdit.Pages();
  // Only the first nine pages are handled, one for each Alt+1..Alt+9 shortcut; the page captions
  // get the same numbers.
  for (std::size_t i = 0; i < pages.size() && i < 9; ++i) {
    const int n = static_cast<int>(i) + 1;
    ui::TabSheet* page = pages[i];
    page->SetCaption(Format("%d - %s", {n, page->Caption()}));
    auto item = std::make_unique<ui::MenuItem>(PopupMenuEdit, Format("Alt%d", {n}));
    item->SetCaption(Format("Zalozka %d", {n}));
    item->shortCut = Format("Alt+%d", {n});
    item->SetVisible(false);
    item->OnClick = [this, page] {
      // A page whose tab is hidden ignores its shortcut; otherwise the page is activated and the
      // OnChange handler is run if one is set.
      if (page->tabVisible) {
        PageControlEdit.SetActivePage(page);
        if (PageControlEdit.OnChange) {
          PageControlEdit.OnChange();
        }
      }
    };
    FMenuZalozek.push_back(std::move(item));
  }
}

void TfrmPlgEditor::PridejAkcelerator(ui::Control& c, bool sDvojteckou) {
  std::string text = c.Caption();
  // A caption that already contains "&" keeps its accelerator. Otherwise the first ASCII letter
  // not yet used on the form gets one; non-ASCII characters are skipped because ZnakNa reports
  // them as 0x80.
  if (text.find('&') == std::string::npos) {
    std::size_t delka = 1;
    for (std::size_t i = 0; i < text.size(); i += delka) {
      const char32_t z = ZnakNa(text, i, delka);
      if (z >= 0x80) {
        continue;
      }
      const char velke = static_cast<char>(z >= 'a' && z <= 'z' ? z - 32 : z);
      // Letters are compared in upper case, e.g. with "N" used, "Name" becomes "N&ame" if "A" is
      // still free. A caption with no free letter stays unchanged.
      if (velke < 'A' || velke > 'Z' || Pole[static_cast<std::size_t>(velke - 'A')]) {
        continue;
      }
      Pole[static_cast<std::size_t>(velke - 'A')] = true;
      text.insert(i, "&");
      break;
    }
  }
  // A colon is added once, unless the caption already ends with one; a radio group is padded with
  // two spaces on each side instead.
  if (sDvojteckou && !(text.size() > 0 && text.back() == ':')) {
    text = c.GetKind() == ui::Control::Kind::RadioGroup ? "  " + text + "  " : text + ":";
  }
  c.SetCaption(text);
}

void TfrmPlgEditor::UpravPopisky() {
  for (ui::Control* c : AllControls()) {
    // Every control but labels and panels sizes itself where it can (a frame is no panel).
    if (c->GetKind() != ui::Control::Kind::Label &&
        (c->GetKind() != ui::Control::Kind::Panel || dynamic_cast<TFramePLG*>(c) != nullptr)) {
      // Sets AutoSize by property name, so a control without such a property is expected to be
      // skipped by the RTTI helper.
      plgSetPropertiesOfObjectRTTI(*c, {"AutoSize"}, {Variant(true)});
    }
    switch (c->GetKind()) {
    case ui::Control::Kind::PageControl: {
      auto* pc = static_cast<ui::PageControl*>(c);
      const auto pages = pc->Pages();
      if (!pages.empty()) {
        // Each page control opens on its first page whatever page was active at design time.
        pc->SetActivePage(pages.front());
      }
      break;
    }
    case ui::Control::Kind::Label:
      if (static_cast<ui::Label*>(c)->focusControl != nullptr) {
        // Only labels tied to a control get an accelerator; Tag 1 suppresses the colon on labels
        // and radio groups.
        PridejAkcelerator(*c, c->Tag() != 1);
      }
      break;
    case ui::Control::Kind::CheckBox:
      if (!static_cast<ui::CheckBox*>(c)->dataField.empty()) {
        PridejAkcelerator(*c, false);
      }
      break;
    case ui::Control::Kind::RadioGroup:
      if (!static_cast<ui::RadioGroup*>(c)->dataField.empty()) {
        PridejAkcelerator(*c, c->Tag() != 1);
      }
      break;
    default:
      break;
    }
  }
}

void TfrmPlgEditor::NastavConstraints() {
  minWidth = Bounds().width;
  minHeight = Bounds().height;
}

// ---- Bounds ----

void TfrmPlgEditor::NactiVelikostOkna() {
  // The original bounds are the defaults; any column read as null or empty falls back to its
  // original value.
  FMemLeft = FOriginalLeft;
  FMemTop = FOriginalTop;
  FMemWidth = FOriginalWidth;
  FMemHeight = FOriginalHeight;
  FMemMaximized = FOriginalMaximized;
  try {
    ZaQuery q = FZalmor.OpenSQL(Format(kNactiVelikost, {FKlicProRozmeryOkna}));
    if (!q.Eof()) {
      FByloNactenoDB = true;
      // When the stored row is maximized, the stored coordinates are ignored and only the window
      // state is applied.
      FMemMaximized = q.Field(4).IsNullOrEmpty() ? false : q.Field(4).AsInteger() != 0;
      if (!FMemMaximized) {
        FMemLeft = q.Field(0).IsNullOrEmpty() ? FOriginalLeft : q.Field(0).AsInteger();
        FMemTop = q.Field(1).IsNullOrEmpty() ? FOriginalTop : q.Field(1).AsInteger();
        FMemWidth = q.Field(2).IsNullOrEmpty() ? FOriginalWidth : q.Field(2).AsInteger();
        FMemHeight = q.Field(3).IsNullOrEmpty() ? FOriginalHeight : q.Field(3).AsInteger();
      }
    }
    if (FMemMaximized) {
      SetWindowState(WindowState::Maximized);
      return;
    }
    ui::Rect r{FMemLeft, FMemTop, FMemWidth, FMemHeight};
    const ui::Rect area = ui::AktualniToolkit().WorkAreaOf(r);
    // Only the top-left corner is checked against the monitor's work area, e.g. with the area at
    // 0..1920, left -50 becomes 0 and left 2500 keeps the current centered left.
    if (r.left < area.left) {
      r.left = area.left;
    } else if (r.left >= area.left + area.width) {
      r.left = Bounds().left;
    }
    if (r.top < area.top) {
      r.top = area.top;
    } else if (r.top >= area.top + area.height) {
      r.top = Bounds().top;
    }
    SetBounds(r);
  } catch (const std::exception& e) {
    // A failed read is shown to the user and the window keeps its centered bounds.
    ZobrazChybu(e);
  }
}

void TfrmPlgEditor::UlozVelikostOkna() {
  try {
    const bool max = GetWindowState() == WindowState::Maximized;
    const ui::Rect r = Bounds();
    // Two maximized states count as equal whatever their coordinates; otherwise all four values
    // must match.
    const auto stejne = [&](int l, int t, int w, int h, bool m) {
      return m == max && (max || (r.left == l && r.top == t && r.width == w && r.height == h));
    };
    const bool jakoPuvodni =
        stejne(FOriginalLeft, FOriginalTop, FOriginalWidth, FOriginalHeight, FOriginalMaximized);
    const bool jakoNactene =
        FByloNactenoDB && stejne(FMemLeft, FMemTop, FMemWidth, FMemHeight, FMemMaximized);
    // Writes only when the bounds differ both from the design and from the row already stored.
    // Maximized bounds are stored as NULL coordinates with Maximized=1.
    if (!jakoPuvodni && !jakoNactene) {
      const auto cislo = [&](int v) { return max ? std::string("NULL") : std::to_string(v); };
      FZalmor.ExecSQL(Format(kUlozVelikost, {FKlicProRozmeryOkna, cislo(r.left), cislo(r.top),
                                             cislo(r.width), cislo(r.height), max ? 1 : 0}));
    } else if (jakoPuvodni && FByloNactenoDB) {
      FZalmor.ExecSQL(Format(kSmazVelikost, {FKlicProRozmeryOkna}));
    }
  } catch (const std::exception& e) {
    ZobrazChybu(e);
  }
}

void TfrmPlgEditor::tbAkceClick() {
  ui::AktualniToolkit().PopupMenuAtCursor(PopupMenuEdit);
}

void TfrmPlgEditor::miOriginalniVelikostClick() {
  // The state is set before the bounds, so the bounds apply to the normal window.
  SetWindowState(FOriginalMaximized ? WindowState::Maximized : WindowState::Normal);
  SetBounds({FOriginalLeft, FOriginalTop, FOriginalWidth, FOriginalHeight});
}

// ---- Showing ----

void TfrmPlgEditor::Shown() {
  // Saves the design caption before the first load; NastavTitulek uses it when GetTitulek returns
  // empty.
  FStaticCaption = Caption();
  FByloInherited = false;
  OpenAllQueries();
  if (!FByloInherited) {
    HlasChybu(kNeniInheritedOpen);
  }
  NastavTitulek();
  NastavTlacitka();
}

void TfrmPlgEditor::OpenAllQueries() {
  FByloInherited = true;
  // Change tests are switched on here and off again in CloseAllQueries, so TestovatOnExit is false
  // while no record is open.
  FTestovatOnChange = true;
  TplgQuery& ds = DataSet();
  // A blocked record is only ever made read-only here; ProvedPosun clears the flag before loading
  // the next record.
  if (!ds.ReadOnly && Blokovano()) {
    ds.ReadOnly = true;
  }
  for (TFramePLG* f : FSeznamFrames) {
    f->OpenAllQueries();
  }
  NactiOvladace();
}

void TfrmPlgEditor::CloseAllQueries() {
  FByloInherited = true;
  FTestovatOnChange = false;
  for (TFramePLG* f : FSeznamFrames) {
    f->CloseAllQueries();
  }
}

bool TfrmPlgEditor::Validace() {
  FByloInherited = true;
  for (TFramePLG* f : FSeznamFrames) {
    // Stops at the first frame that rejects the record; with no frames the result is true.
    if (!f->Validace()) {
      return false;
    }
  }
  return true;
}

bool TfrmPlgEditor::ValidaceCancel() {
  FByloInherited = true;
  for (TFramePLG* f : FSeznamFrames) {
    if (!f->ValidaceCancel()) {
      return false;
    }
  }
  return true;
}

void TfrmPlgEditor::NastavTitulek() {
  const std::string pripona =
      DataSet().CanModify() ? std::string() : Format(" (%s)", {FReadOnlyStr});
  const std::string titulek = GetTitulek();
  SetCaption((titulek.empty() ? FStaticCaption : titulek) + pripona);
}

void TfrmPlgEditor::NastavTlacitka() {
  if (DataSet().CanModify()) {
    ButtonOK.SetVisible(true);
    ButtonOK.SetDefault(true);
    ButtonStorno.SetDefault(false);
    ButtonStorno.SetCaption(plgHlaska(2));
  } else {
    // A read-only record has only one button, Storno, which becomes the default and gets a
    // different caption.
    ButtonOK.SetVisible(false);
    ButtonOK.SetDefault(false);
    ButtonStorno.SetDefault(true);
    ButtonStorno.SetCaption(plgHlaska(15));
  }
}

// ---- State ----

bool TfrmPlgEditor::BylaZmena() const {
  // A change made outside the data set, flagged by a descendant, counts even when the record is
  // read-only.
  if (FBylaZmenaNeDB) {
    return true;
  }
  const TplgQuery* ds = FAkcePrehledu.MemDataSet();
  // Text typed and not converted yet is a change too.
  if (ds != nullptr && ds->CanModify() && !FNeprevedene.empty()) {
    return true;
  }
  // Without a modifiable data set in edit or insert state with Modified set, there is no change.
  if (ds == nullptr || !ds->CanModify() ||
      (ds->GetState() != TplgQuery::State::dsEdit &&
       ds->GetState() != TplgQuery::State::dsInsert) ||
      !ds->Modified()) {
    return false;
  }
  // A new record (also one pre-inserted under the lock) counts as changed when it holds any
  // value; an existing one when the user changed a field.
  for (const auto& f : ds->Fields()) {
    if (NovaVeta() ? !f->IsNull() : FAkcePrehledu.FieldWasChanged(*f)) {
      return true;
    }
  }
  return false;
}

bool TfrmPlgEditor::TestovatOnExit() const {
  // Inside a control's OnExit the active control is already the one the focus goes to.
  const ui::Control* aktivni = FocusingTo() != nullptr ? FocusingTo() : ActiveControl();
  // False while UkonciEditaci runs, once a modal result is set, when the focus goes to OK or
  // Storno, and after the queries are closed.
  return !FTestujiDataSetState && GetModalResult() == ui::mrNone && aktivni != &ButtonOK &&
         aktivni != &ButtonStorno && FTestovatOnChange;
}

void TfrmPlgEditor::VynutZmenuFocusu() {
  ui::Control* predchozi = ActiveControl();
  // Moving the focus away and back makes the focused control fire its exit events and commit its
  // text before the record is tested.
  SetFocusTo(&ButtonStorno);
  if (predchozi != nullptr) {
    SetFocusTo(predchozi);
  }
}

// ---- Closing ----

int TfrmPlgEditor::UkonciEditaci(int pozadovanyVysledek) {
  // Suppresses the exit tests that VynutZmenuFocusu triggers; the Konec guard clears the flag on
  // every return and on exceptions.
  FTestujiDataSetState = true;
  VynutZmenuFocusu();
  int vysledek = pozadovanyVysledek;
  TplgQuery& ds = DataSet();
  struct Konec {
    bool& f;
    ~Konec() { f = false; }
  } konec{FTestujiDataSetState};
  if (ds.CanModify()) {
    if (BylaZmena() && FDotazStorno && vysledek == ui::mrCancel) {
      const int odpoved = FZalmor.AskYesNoCancel(plgHlaska(3), 0);
      // Yes saves, No discards, and anything else, such as Cancel, keeps the editor open with
      // mrNone.
      vysledek = odpoved == ui::mrYes ? ui::mrOk : odpoved == ui::mrNo ? ui::mrCancel : ui::mrNone;
    }
    // Saving first converts every text that was typed but not yet converted; an invalid one keeps
    // the editor open.
    if (vysledek == ui::mrOk && !PrevedVstupy()) {
      return ui::mrNone;
    }
    if (vysledek == ui::mrOk) {
      FByloInherited = false;
      const bool ok = Validace();
      if (!FByloInherited) {
        HlasChybu(kNeniInheritedValidace);
      }
      if (!ok) {
        vysledek = ui::mrNone;
      }
    } else if (vysledek == ui::mrCancel) {
      FByloInherited = false;
      const bool ok = ValidaceCancel();
      if (!FByloInherited) {
        HlasChybu(kNeniInheritedValidaceCancel);
      }
      if (!ok) {
        vysledek = ui::mrNone;
      }
    }
    if (vysledek == ui::mrNone) {
      return vysledek;
    }
  } else {
    // A read-only record always ends as a cancel, without a question or validation.
    vysledek = ui::mrCancel;
  }
  FByloInherited = false;
  // The queries are closed before Post or Cancel, so the frames release theirs first.
  CloseAllQueries();
  if (!FByloInherited) {
    HlasChybu(kNeniInheritedClose);
  }
  try {
    if (vysledek == ui::mrOk) {
      ds.Post();
    } else {
      ds.Cancel();
      FNeprevedene.clear();
    }
    FBylaZmenaNeDB = false;
  } catch (...) {
    FByloInherited = false;
    OpenAllQueries();
    NastavTitulek();
    NastavTlacitka();
    throw;
  }
  return vysledek;
}

bool TfrmPlgEditor::CloseQuery() {
  if (FUkoncitBezDotazu) {
    SetModalResult(ui::mrCancel);
    return true;
  }
  // Closing without a button, for example from the title bar, leaves mrNone, which is treated as
  // Storno.
  const int pozadovany = GetModalResult() == ui::mrNone ? ui::mrCancel : GetModalResult();
  try {
    const int vysledek = UkonciEditaci(pozadovany);
    if (vysledek == ui::mrNone) {
      return false;
    }
    SetModalResult(vysledek);
    return true;
  } catch (const std::exception& e) {
    // A failed save: the error is shown and the editor stays open with the record.
    ZobrazChybu(e);
    return false;
  }
}

void TfrmPlgEditor::WMSysCommand(ui::SysCommandMessage& msg) {
  plgMinimalizace(*this, msg);
}

void TfrmPlgEditor::FormDestroy() {
  FByloInherited = true;
  // The frames are notified and the list is cleared before the bounds are stored, so no frame is
  // called after this.
  for (TFramePLG* f : FSeznamFrames) {
    f->OnDestroyEditForm();
  }
  FSeznamFrames.clear();
  UlozVelikostOkna();
}

void TfrmPlgEditor::ZnicEditor() {
  // The destroy protocol runs only once, and only for an editor whose Dokonci completed.
  if (!FDokonceno) {
    return;
  }
  FDokonceno = false;
  FByloInherited = false;
  FormDestroy();
  if (!FByloInherited) {
    HlasChybu(kNeniInheritedFormDestroy);
  }
}

// ---- Support operations ----

bool TfrmPlgEditor::TestujVyplnenost(ui::Control& aControl, const TplgField& F) {
  // Null fails, and so does text that is only whitespace, e.g. "  "; the error names the control
  // through its label and moves the focus there.
  if (!F.IsNull() && !(F.IsText() && Trim(F.AsString()).empty())) {
    return true;
  }
  ChybneZadano(aControl, true);
  return false;
}

void TfrmPlgEditor::ChybneZadano(ui::Control& aControl, bool Fokusovat) {
  ChybneZadanoStr(aControl, GetEditCaption(aControl), Fokusovat);
}

void TfrmPlgEditor::ChybneZadanoStr(ui::Control& aControl, const std::string& Textik,
                                    bool Fokusovat) {
  HlasChybu(Format("%s \x01%s\x01 !", {plgHlaska(4), Textik}));
  if (Fokusovat) {
    SetComponentFocus(aControl);
  }
}

std::string TfrmPlgEditor::GetEditCaption(const ui::Control& aControl) const {
  // Uses the first label whose focusControl is this control, e.g. "&Název:" gives "Název"; without
  // such a label the text is empty.
  for (ui::Control* c : AllControls()) {
    if (c->GetKind() == ui::Control::Kind::Label &&
        static_cast<ui::Label*>(c)->focusControl == &aControl) {
      return StringReplace(StringReplace(c->Caption(), "&", ""), ":", "");
    }
  }
  return {};
}

void TfrmPlgEditor::SetComponentFocus(ui::Control& aControl) {
  // Activates every tab sheet between the control and the form, including nested page controls, so
  // the focus can reach a control on a hidden page.
  for (ui::Control* c = &aControl; c != nullptr; c = c->Parent()) {
    if (c->GetKind() == ui::Control::Kind::TabSheet) {
      auto* page = static_cast<ui::TabSheet*>(c);
      page->Pages().SetActivePage(page);
    }
  }
  SetFocusTo(&aControl);
}

} // namespace plg
