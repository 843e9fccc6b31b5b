/*
 * Builds and runs the plugin's about window. The constructor lays out the controls, sets the
 * translated captions and centres the installation window's logo. ShowModalEx then asks the host
 * for its versions and fills LV_Info with name/value rows. Each row's data number marks it as a
 * heading, an unmet requirement or the module location. ShowModalEx also fills the two text pages
 * and shows the window modally. The handlers rely on those data numbers: drawing makes headings
 * bold and unmet rows red, double-click acts only on the location row, and copying turns the rows
 * into tab-separated lines.
 */
#include "dialogs/plgAbout.h"

#include "data/PomFunk.h"
#include "data/plgDmGlob.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"
#include "install/plgInstalace.h"
#include "platform/files.h"
#include "platform/guid.h"
#include "platform/library.h"
#include "ui/controls/uiForm.h"
#include "ui/plgUI.h"
#include "ui/uiToolkit.h"

#include <charconv>

namespace plg {

namespace {

// The framework itself: its version, the host interface it implements with that interface's
// version number, and the lowest host version it supports.
constexpr std::int64_t kVerzeJadra = 0x0000'0200'2025'0523;
constexpr std::string_view kRozhraniJadra = " / IZaPlugin3 / ";
constexpr std::string_view kVerzeRozhrani = "37.0";
constexpr std::int64_t kMinVerzeZalmoruJadra = 0x0000'0200'2015'0300;
// This is one below kMinVerzeZalmoruJadra (0x…0300 − 1 = 0x…02FF). So "host > this" means the host
// is at least the framework's minimum.
constexpr std::int64_t kNejvyssiNepodporovana = 0x0000'0200'2015'02FF;

// The window title: the translated caption first, then the plugin's public name in brackets.
constexpr std::string_view kTitulek = "%s [%s]";
constexpr std::string_view kBeta = " (beta)";

constexpr std::uint32_t kCervena = 0xFF0000;

// Characters `od` (from 1) to `od + delka - 1` as a decimal number, `jinak` when they are not
// one.
int CastJakoCislo(const std::string& text, std::size_t od, std::size_t delka, int jinak) {
  // `od` counts from 1. A text shorter than `od` gives an empty part, and substr shortens the
  // length at the text's end. Example: "07xx" with od 1 and delka 2 gives "07", which is 7. With
  // od 3 it gives "xx", which is not a number, so `jinak` is returned.
  const std::string cast = text.size() >= od ? text.substr(od - 1, delka) : std::string();
  int cislo = 0;
  const auto [konec, chyba] = std::from_chars(cast.data(), cast.data() + cast.size(), cislo);
  // A part with anything after its digits is rejected as well. "1A" stops at 'A', so konec is not
  // the end and the result is `jinak`.
  if (cast.empty() || chyba != std::errc() || konec != cast.data() + cast.size()) {
    return jinak;
  }
  return cislo;
}

// The same 1-based rule as CastJakoCislo, without any conversion.
std::string Cast(const std::string& text, std::size_t od, std::size_t delka) {
  return text.size() >= od ? text.substr(od - 1, delka) : std::string();
}

} // namespace

std::string plgTextInstalovaneVerze(const TplgVerzeVDB& instalovana) {
  // An invalid record shows its raw text in quotes, or NULL when the text is null. It never
  // reaches the part splitting below.
  if (!instalovana.Platna()) {
    return (instalovana.VerzeNull ? std::string("NULL") : "'" + instalovana.Verze + "'") +
           " (ERROR)";
  }
  const std::string& verze = instalovana.Verze;
  const bool zmenyOK = instalovana.ZmenyOK;
  if (verze == kVerzeNeinstalovano) {
    return plgHlaska(100);
  }
  // Characters 1–2 and 3–4 lose their leading zeros. Characters 5–8 and 9–12 stay as stored.
  // Example: "010203040506" gives "1.2.0304.0506". A first pair such as "1A" is not decimal and
  // falls back to 1.
  std::string text = std::to_string(CastJakoCislo(verze, 1, 2, 1)) + "." +
                     std::to_string(CastJakoCislo(verze, 3, 2, 0)) + "." + Cast(verze, 5, 4) + "." +
                     Cast(verze, 9, 4);
  return text + (zmenyOK ? " (" + plgHlaska(1) + ")" : std::string(" (ERROR)"));
}

TfrmAbout::TfrmAbout() : TfrmPlgPredek("TfrmAbout") {
  // The design.
  clientWidth = 728;
  clientHeight = 530;
  SetBounds({0, 0, 744, 569});
  // Lets the form see keys before the focused control, which is how FormKeyDown catches Ctrl+C
  // over the list.
  keyPreview = true;
  PageControlMain.SetBounds({10, 10, 708, 470});
  PageControlMain.SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  for (ui::TabSheet* page : PageControlMain.Pages()) {
    page->SetBounds({4, 24, 700, 442});
  }
  PaintBoxInfo.SetBounds({30, 20, 32, 32});
  LV_Info.SetBounds({95, 20, 593, 405});
  LV_Info.SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  LV_Info.gridLines = true;
  LV_Info.readOnly = true;
  LV_Info.rowSelect = true;
  LV_Info.font = {"MS Sans Serif", 13, false};
  LV_Info.OnCustomDrawItem = [this](int row) { return LV_InfoCustomDrawItem(row); };
  LV_Info.OnDblClick = [this] { LV_InfoDblClick(); };
  bCopy.SetBounds({10, 400, 75, 25});
  bCopy.SetAnchors(ui::akLeft | ui::akBottom);
  bCopy.OnClick = [this] { bCopyClick(); };
  ImageLogoAbout.autoSize = true;
  ImageLogoAbout.transparent = true;
  for (ui::Memo* memo : {&MemoTechPopis, &MemoHistorieVerzi}) {
    memo->SetAlign(ui::Align::Client);
    memo->SetBounds({0, 0, 700, 442});
    memo->readOnly = true;
    memo->verticalScrollBar = true;
  }
  bOK.SetBounds({643, 496, 75, 25});
  bOK.SetAnchors(ui::akRight | ui::akBottom);
  bOK.SetCaption("OK");
  bOK.SetDefault(true);
  bOK.SetCancel(true);
  bOK.SetModalResult(ui::mrOk);
  int tag = 0;
  // Tags run from 1 to 4 and are captured by value. Each action gets the shortcut Alt+tag and
  // jumps to the page with that number.
  for (ui::Action* akce : {&A_Zalozka1, &A_Zalozka2, &A_Zalozka3, &A_Zalozka4}) {
    const int t = ++tag;
    akce->shortCut = Format("Alt+%d", {t});
    akce->OnExecute = [this, t](ui::Action&) { A_Zalozka_X_Execute(t); };
    ActionList1.Add(*akce);
  }

  // FormCreate.
  LV_Info.font.name = plgNahradPismo(LV_Info.font.name);
  // PaintBoxInfoPaint: the information icon of the plugin's 32 × 32 list.
  TDataModuleGlobPLG& ikony = plgDataModulGlob();
  PaintBoxInfo.images = &ikony.ImageList32_32;
  PaintBoxInfo.imageIndex = ikony.Index("info");
  bCopy.SetCaption(plgHlaska(50));
  tsInfo.SetCaption("1 - " + plgHlaska(97));
  tsLogo.SetCaption("2 - " + plgHlaska(116));
  tsTechPopis.SetCaption("3 - " + plgHlaska(98));
  tsHistorieVerzi.SetCaption("4 - " + plgHlaska(120));
  LV_Info.AddColumn(plgHlaska(51), 200, 0);
  LV_Info.AddColumn(plgHlaska(52), 350, 0);
  MemoTechPopis.font = {"Courier New", 13, false};
  MemoHistorieVerzi.font = {"Courier New", 13, false};

  // The logo of the installation window, centred on its page.
  {
    // The installation window is needed only while its logo's data and size are read. It is
    // destroyed when the block ends.
    TfrmInstalace instalace(false);
    ImageLogoAbout.SetData(instalace.ImageLogo.Data());
    const ui::Rect r = instalace.ImageLogo.Bounds();
    ImageLogoAbout.SetBounds({0, 0, r.width, r.height});
  }
  const ui::Rect stranka = tsLogo.Bounds();
  const ui::Rect logo = ImageLogoAbout.Bounds();
  // Centred by halving the free space. Example: a 700 × 442 page and a 200 × 100 logo give left
  // 250 and top 171. A logo larger than the page gets a negative offset.
  ImageLogoAbout.SetBounds({(stranka.width - logo.width) / 2, (stranka.height - logo.height) / 2,
                            logo.width, logo.height});
}

TfrmAbout::~TfrmAbout() {
  ui::AktualniToolkit().FormDestroyed(*this);
}

// Each row has the name as its caption and the value as its only sub-item. The data number is 0
// for ordinary rows, or one of the negative row kinds.
void TfrmAbout::Radek(const std::string& nazev, const std::string& hodnota, int data) {
  ui::ListItem item;
  item.caption = nazev;
  item.subItems = {hodnota};
  item.data = data;
  LV_Info.AddItem(std::move(item));
}

int TfrmAbout::ShowModalEx(const Zalmor& zalmor) {
  const TPluginKonfigBase& konfig = plgKonfigurace();
  PageControlMain.SetActivePage(&tsInfo);
  SetCaption(Format(kTitulek, {plgHlaska(49), konfig.PluginVerejneJmeno()}));

  // Everything the host is asked comes first: a failing call leaves the window unshown.
  const std::int64_t verzeZalmoru = zalmor.GetHostVersion();
  const int verzeSQL = zalmor.GetSQLServerVersion();
  const TplgVerzeVDB instalovana = plgCtiVerziVDB(zalmor);

  // The same label serves both the plugin's and the framework's minimum host version rows.
  const std::string minVerze = Format(plgHlaska(55), {"Zalmor"});
  const std::int64_t minZalmor = konfig.PluginMinimalniPozadovanaVerzeZalmoru();
  const int minSQL = konfig.PluginMinimalniPozadovanaVerzeSQLServeru();
  const std::string identifikator = konfig.PluginIdentifikator();

  LV_Info.BeginUpdate();
  LV_Info.Clear();
  Radek("PLUGIN", {}, kRadekNadpis);
  Radek(plgHlaska(51), konfig.PluginVerejneJmeno(), 0);
  Radek(plgHlaska(53), plgVerzeText(plgVerzePluginu, 5) + std::string(kBeta), 0);
  // A negative configured minimum means no requirement, so that row is never red.
  Radek(minVerze, plgVerzeText(minZalmor, 4),
        minZalmor >= 0 && verzeZalmoru < minZalmor ? kRadekNesplneno : 0);
  Radek(plgHlaska(99), plgVerzeSQLServeruText(minSQL), verzeSQL < minSQL ? kRadekNesplneno : 0);
  // A database that is not installed is not marked. Only an invalid record, or an installed
  // version whose changes are not OK, turns red.
  Radek(plgHlaska(101), plgTextInstalovaneVerze(instalovana),
        !instalovana.Platna() || (instalovana.Verze != kVerzeNeinstalovano && !instalovana.ZmenyOK)
            ? kRadekNesplneno
            : 0);
  // Rows with empty name, empty value and data 0 act as spacers between sections.
  Radek({}, {}, 0);
  Radek(UpperCase(plgHlaska(54)), {}, kRadekNadpis);
  Radek(plgHlaska(54), konfig.PluginCopyrightVyrobce(), 0);
  Radek(plgHlaska(119), konfig.PartnerIdentification(), 0);
  Radek({}, {}, 0);
  Radek("PLUGIN (SYS)", {}, kRadekNadpis);
  Radek("ClassID", GuidToString(konfig.PluginClass_ID()), 0);
  Radek("SysName", konfig.PluginSystemoveJmeno(), 0);
  Radek("ClassName", konfig.PluginClassName(), 0);
  Radek(plgHlaska(114), identifikator.empty() ? plgHlaska(115) : identifikator, 0);
  // Only this row is marked kRadekUmisteni, so only it reacts to a double-click.
  Radek(plgHlaska(102), plgCestaModulu(), kRadekUmisteni);
  Radek({}, {}, 0);
  Radek(plgHlaska(56), {}, kRadekNadpis);
  Radek(plgHlaska(53),
        plgVerzeText(kVerzeJadra, 5) + std::string(kRozhraniJadra) + std::string(kVerzeRozhrani),
        0);
  Radek(minVerze, plgVerzeText(kMinVerzeZalmoruJadra, 4),
        verzeZalmoru > kNejvyssiNepodporovana ? 0 : kRadekNesplneno);
  Radek(plgHlaska(171), plgHlaska(84), 0);
  LV_Info.EndUpdate();

  // An empty text hides its tab. A_Zalozka_X_Execute then ignores Alt+3 or Alt+4 for that page.
  const std::string popis = konfig.PluginTechnickyPopis();
  MemoTechPopis.SetText(popis);
  tsTechPopis.tabVisible = !popis.empty();
  const std::string historie = konfig.PluginHistorieVerzi();
  MemoHistorieVerzi.SetText(historie);
  tsHistorieVerzi.tabVisible = !historie.empty();

  return ShowModal();
}

// Rows with data 0 keep the default look.
ui::ItemLook TfrmAbout::LV_InfoCustomDrawItem(int row) const {
  ui::ItemLook look;
  const int data = LV_Info.Item(row).data;
  if (data == kRadekNadpis) {
    look.bold = true;
  } else if (data == kRadekNesplneno) {
    look.color = kCervena;
  }
  return look;
}

void TfrmAbout::LV_InfoDblClick() {
  const int row = LV_Info.ItemIndex();
  if (row < 0) {
    return;
  }
  const ui::ListItem item = LV_Info.Item(row);
  if (item.data != kRadekUmisteni) {
    return;
  }
  // Column 1 of the location row holds the module path. The shell is asked to open the folder that
  // contains it.
  ui::AktualniToolkit().ShellOpen(SlozkaSouboru(LV_Info.CellText(row, 1)));
}

// Each row becomes "name<TAB>value", and rows are joined with CRLF. Every row is prefixed with
// CRLF, so the first two characters are dropped at the end. An empty list gives an empty string.
// Heading rows end in a bare tab, and spacer rows are a single tab.
std::string TfrmAbout::TextSeznamu() const {
  std::string text;
  for (int row = 0; row < LV_Info.ItemCount(); ++row) {
    text += "\r\n" + LV_Info.CellText(row, 0) + "\t" + LV_Info.CellText(row, 1);
  }
  return text.empty() ? text : text.substr(2);
}

void TfrmAbout::bCopyClick() {
  ui::AktualniToolkit().SetClipboardText(TextSeznamu());
}

bool TfrmAbout::FormKeyDown(int key, unsigned shift) {
  // Shift must be exactly Ctrl: Ctrl+Shift+C is not handled. Returning false leaves the key to the
  // normal handling.
  if (PageControlMain.ActivePage() != &tsInfo || shift != ui::ssCtrl) {
    return false;
  }
  if (key == 'C' || key == ui::VK_INSERT_KEY) {
    bCopyClick();
    return true;
  }
  return false;
}

void TfrmAbout::A_Zalozka_X_Execute(int tag) {
  switch (tag) {
  case 1:
    PageControlMain.SetActivePage(&tsInfo);
    break;
  case 2:
    PageControlMain.SetActivePage(&tsLogo);
    break;
  case 3:
    // Pages hidden by ShowModalEx cannot be reached by their shortcut. Any tag outside 1–4 does
    // nothing.
    if (tsTechPopis.tabVisible) {
      PageControlMain.SetActivePage(&tsTechPopis);
    }
    break;
  case 4:
    if (tsHistorieVerzi.tabVisible) {
      PageControlMain.SetActivePage(&tsHistorieVerzi);
    }
    break;
  default:
    break;
  }
}

} // namespace plg
