#include "dialogs/plgPreklady.h"

#include "data/PomFunk.h"
#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"
#include "i18n/wsTranslationPortal.h"
#include "platform/files.h"
#include "platform/scopeguard.h"
#include "platform/tajne.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace plg {

namespace {

// The portal's interface version the client speaks.
constexpr int kApiVer = 2;
// The result's last line after the user cancelled a transfer.
constexpr const char* kPrenosPrerusen = "Přenos byl přerušen.";

std::string SLomitkem(const std::string& slozka) {
  return slozka.empty() || slozka.back() == '\\' || slozka.back() == '/' ? slozka : slozka + "\\";
}

// Empty after trimming, tested without making a trimmed copy of the password.
bool JenMezery(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

} // namespace

TfrmPreklady::TfrmPreklady() : TfrmPlgPredek("TfrmPreklady") {
  // The design.
  clientWidth = 430;
  clientHeight = 415;
  SetBounds({0, 0, 446, 454});
  PanelHeslo.SetAlign(ui::Align::Top);
  PanelHeslo.SetBounds({0, 0, 430, 105});
  lbHeslo.SetBounds({16, 16, 200, 13});
  EditHeslo.SetBounds({16, 35, 398, 21});
  EditHeslo.SetPasswordChar("*");
  chbZobrazitHeslo.SetBounds({16, 68, 398, 17});
  chbZobrazitHeslo.OnClick = [this] { chbZobrazitHesloClick(); };
  PanelCesta.SetAlign(ui::Align::Top);
  PanelCesta.SetBounds({0, 105, 430, 60});
  lbCesta.SetBounds({16, 4, 398, 13});
  ceCesta.SetBounds({16, 23, 398, 21});
  ceCesta.OnButtonClick = [this] { ceCestaButtonClick(); };
  PanelVysledek.SetAlign(ui::Align::Client);
  PanelVysledek.SetBounds({0, 165, 430, 210});
  lbVysledek.SetBounds({16, 4, 398, 13});
  MemoVysledek.SetBounds({16, 23, 398, 179});
  MemoVysledek.SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  MemoVysledek.readOnly = true;
  MemoVysledek.verticalScrollBar = true;
  PanelButtons.SetAlign(ui::Align::Bottom);
  PanelButtons.SetBounds({0, 375, 430, 40});
  bOK.SetBounds({258, 8, 75, 25});
  bOK.SetAnchors(ui::akRight | ui::akTop);
  bOK.SetDefault(true);
  bOK.OnClick = [this] { bOKClick(); };
  bStorno.SetBounds({339, 8, 75, 25});
  bStorno.SetAnchors(ui::akRight | ui::akTop);
  bStorno.SetCancel(true);
  bStorno.SetModalResult(ui::mrCancel);
  bStorno.OnClick = [this] { bStornoClick(); };
  for (ui::Panel* panel : {&PanelHeslo, &PanelCesta, &PanelVysledek, &PanelButtons}) {
    panel->lowered = false;
  }

  // FormCreate.
  const TPluginKonfigBase& konfig = plgKonfigurace();
  SetCaption(konfig.PluginSystemoveJmeno());
  bOK.SetCaption(plgHlaska(1));
  bStorno.SetCaption(plgHlaska(2));
  lbHeslo.SetCaption(plgHlaska(163) + ":");
  EditHeslo.SetText({});
  chbZobrazitHeslo.SetCaption(plgHlaska(164));
  lbCesta.SetCaption(plgHlaska(165) + ":");
  ceCesta.SetText({});
  ceCesta.hint = plgHlaska(165);
  lbVysledek.SetCaption(plgHlaska(166) + ":");
  MemoVysledek.Clear();
}

TfrmPreklady::~TfrmPreklady() {
  VymazHeslo();
  ui::AktualniToolkit().FormDestroyed(*this);
}

void TfrmPreklady::VymazHeslo() {
  // The edit's own buffer is overwritten before the edit lets it go.
  std::string& text = const_cast<std::string&>(EditHeslo.Text());
  VymazPamet(text.data(), text.capacity());
  EditHeslo.SetText({});
}

int TfrmPreklady::ShowModalEx(const Zalmor& AZalmor, TplgSmerPrenosuHlasek ASmerPrenosu) {
  FZalmor = AZalmor;
  FSmerPrenosu = ASmerPrenosu;
  PanelCesta.SetVisible(FSmerPrenosu == sphDoDLL);
  return ShowModal();
}

std::string TfrmPreklady::JmenoJazykovehoSouboru(int language) {
  return plgKonfigurace().PluginSystemoveJmeno() + "Lng" + std::to_string(language) + ".zip";
}

void TfrmPreklady::PridejRadek(const std::string& radek) {
  const std::string& text = MemoVysledek.Text();
  MemoVysledek.SetText(text.empty() ? radek : text + "\r\n" + radek);
}

void TfrmPreklady::chbZobrazitHesloClick() {
  EditHeslo.SetPasswordChar(chbZobrazitHeslo.Checked() ? std::string() : std::string("*"));
}

void TfrmPreklady::ceCestaButtonClick() {
  const std::optional<std::string> slozka =
      ui::AktualniToolkit().SelectFolder(plgHlaska(165), Trim(ceCesta.Text()));
  if (slozka) {
    ceCesta.SetText(*slozka);
  }
}

void TfrmPreklady::bOKClick() {
  if (JenMezery(EditHeslo.Text())) {
    FZalmor.ShowError(plgHlaska(168));
    SetActiveControl(&EditHeslo);
    return;
  }
  if (FSmerPrenosu == sphNaWeb) {
    // The plugin's own messages are those beyond the framework's; this plugin has none.
    MemoVysledek.SetText(plgHlaska(167));
  } else {
    ceCesta.SetText(Trim(ceCesta.Text()));
    if (ceCesta.Text().empty()) {
      FZalmor.ShowError(plgHlaska(169));
      SetActiveControl(&ceCesta);
      return;
    }
    if (!SlozkaExistuje(ceCesta.Text())) {
      FZalmor.ShowError(plgHlaska(170));
      SetActiveControl(&ceCesta);
      return;
    }
    // Read where it lies, in the edit: the sign-in's message is the only copy, wiped once sent.
    try {
      Stahni(EditHeslo.Text());
    } catch (const EHttpPreruseno&) {
      // The user's own Storno: the files already complete stay, nothing else is reported.
      PridejRadek(kPrenosPrerusen);
      return;
    }
  }
  // The transfer is done: the password is not kept in the window either.
  VymazHeslo();
  bOK.SetVisible(false);
  bStorno.SetCaption(plgHlaska(15));
}

void TfrmPreklady::bStornoClick() {
  if (FPrenosBezi) {
    // While a transfer runs, Storno cancels the transfer and the window stays.
    FZrusit = true;
    SetModalResult(ui::mrNone);
  }
}

bool TfrmPreklady::CloseQuery() {
  if (FPrenosBezi) {
    FZrusit = true;
    return false;
  }
  return TfrmPlgPredek::CloseQuery();
}

void TfrmPreklady::Stahni(std::string_view heslo) {
  const std::string slozka = SLomitkem(ceCesta.Text());
  const std::string systemoveJmeno = plgKonfigurace().PluginSystemoveJmeno();
  auto transport = std::make_shared<THttpTransportSoap>(systemoveJmeno);
  // While a request waits, the window's messages run: it repaints, and its Storno (or its
  // close) cancels the request. The fields and OK wait until the transfer ends.
  transport->NastavPrubeh([this] {
    ui::AktualniToolkit().ProcessMessages();
    return !FZrusit;
  });
  std::unique_ptr<wsSoap> ws = GetwsSoap(false, "", transport);
  FPrenosBezi = true;
  FZrusit = false;
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&bOK, &EditHeslo, &chbZobrazitHeslo, &ceCesta}) {
    c->SetEnabled(false);
  }
  auto konec = ScopeGuard([this] {
    FPrenosBezi = false;
    FZrusit = false;
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&bOK, &EditHeslo, &chbZobrazitHeslo, &ceCesta}) {
      c->SetEnabled(true);
    }
  });
  // The sign-off is attempted however the transfer ends (after a Storno too, which a second
  // Storno cancels); its own failure after another one is not the one reported.
  try {
    ws->Login(systemoveJmeno, heslo, kApiVer);
    for (const Language& jazyk : ws->GetLanguages()) {
      PridejRadek(jazyk.PubName + " (" + std::to_string(jazyk.ID) + ")");
      // The name is made of the system name and a number only: the file stays in the folder.
      const std::string soubor = slozka + JmenoJazykovehoSouboru(jazyk.ID);
      const std::string obsah = ws->GetLanguageFile(jazyk.ID, ZalmorUmbraPluginLangDll);
      ZapisSouborAtomicky(soubor, obsah, ExistujiciSoubor::Nahradit);
      PridejRadek(soubor + " (" + std::to_string(obsah.size()) + " bytes)");
      PridejRadek({});
    }
  } catch (...) {
    FZrusit = false;
    try {
      ws->Logoff();
    } catch (const std::exception&) {
      // The first failure is the one the user sees.
    }
    throw;
  }
  ws->Logoff();
}

} // namespace plg
