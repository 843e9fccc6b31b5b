/*
 * Runs the plugin's database installation in a modal window: change scripts, extended attributes,
 * the schema steps, registration, procedures and functions, then a final write to TabPluginInfo
 * and the automatic import. ShowModalEx reads the legislation and registers twelve numbered steps.
 * Clicking OK runs bOKClick, which executes steps 1, 2 and 10 once. Blocks 3–9 and 11–12 run
 * through SpustBlok for every target database, gathering their alterations into one shared Tx
 * object (FLokT) that is applied at the block's end. A step that returns false stops the run,
 * journals ERROR and switches the connection back. Errors raised inside the click are kept and
 * rethrown by ShowModalEx after the window has closed.
 */
#include "install/plgInstalace.h"

#include "data/PomFunk.h"
#include "data/PomFunkPlg.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"
#include "i18n/plgHlasky.h"
#include "install/plgAutoImp.h"
#include "install/plgInstalaceLogo.h"
#include "install/plgPorovnani.h"
#include "install/plgTabulky.h"
#include "platform/exceptions.h"
#include "platform/scopeguard.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace plg {

namespace {

// The message that starts a silent installation once the window is up.
constexpr int kWmSpust = 0x0400 + 100;

// PridejKrok refuses a thirteenth step; ShowModalEx registers exactly twelve.
constexpr int kMaxKroku = 12;

// Space between the title and the logo, and between the logo and the step label.
constexpr int kOkrajLoga = 12;

// With no row for the plugin, the ELSE branch returns the not-installed version with ZmenyOK 0.
// %0:s repeats the system name argument.
constexpr std::string_view kDotazVerzeVDB =
    "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=%s)\r"
    "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=%0:s\r"
    "ELSE\r"
    "SELECT %s, CAST(0 AS INT)";

constexpr std::string_view kNeplatnaVerzeVDB =
    "Verze pluginu uložená v databázi (TabPluginInfo.VerzePluginu = %s) není platná: verze "
    "má 12 šestnáctkových číslic.\r"
    "Nastavte v řádku pluginu (NazevSys = %s) VerzePluginu na '000000000000' nebo tento řádek "
    "z TabPluginInfo smažte a spusťte instalaci pluginu znovu.";

// Updates the plugin's row if it exists, otherwise inserts it. DatumInstalace is set through
// dynamic SQL, and only when that column exists, so the script also runs against tables without
// it.
constexpr std::string_view kSkriptPluginInfo =
    "DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)\r"
    "SET @VerzePluginu = %s\r"
    "SET @NazevSys = %s\r"
    "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=@NazevSys)\r"
    "UPDATE TabPluginInfo SET\r"
    "VerzePluginu=@VerzePluginu,\r"
    "NazevObjektu=%s,\r"
    "NazevVerejny=%s,\r"
    "ZmenyOK=%d\r"
    "WHERE NazevSys=@NazevSys\r"
    "ELSE\r"
    "INSERT TabPluginInfo(VerzePluginu,NazevSys,NazevObjektu,NazevVerejny,ZmenyOK)\r"
    "VALUES(@VerzePluginu,@NazevSys,%2:s,%s,%d)\r"
    "IF COLUMNPROPERTY(OBJECT_ID(N'dbo.TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull')IS "
    "NOT NULL\r"
    "BEGIN\r"
    "DECLARE @Skript NVARCHAR(500)\r"
    "SET @Skript = N'UPDATE TabPluginInfo SET DatumInstalace = GETDATE() WHERE NazevSys=' + "
    "''''+@NazevSys+'''' \r"
    "EXEC(@Skript)\r"
    "END";

// A change script runs in its own scope (EXEC), inside the transaction that holds the lock on
// TabPluginInfo, and raises the stored version in the same transaction: either both happen
// or neither does, so no script runs twice. Any error inside rolls everything back, which
// also lets the lock go, and is raised again with its number (RAISERROR instead of THROW:
// the plugin runs on SQL Server 2008 too).
constexpr std::string_view kZmenovySkript =
    "/* skript: %s */\r"
    "BEGIN TRANSACTION\r"
    "IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=%s)>=%s\r"
    "BEGIN\r"
    "ROLLBACK\r"
    "RAISERROR(%s, 16, 1)\r"
    "RETURN\r"
    "END\r"
    "BEGIN TRY\r"
    "EXEC(%s)\r"
    "UPDATE TabPluginInfo SET VerzePluginu=%2:s WHERE NazevSys=%1:s\r"
    "COMMIT TRANSACTION\r"
    "END TRY\r"
    "BEGIN CATCH\r"
    "IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
    "DECLARE @ChybaText nvarchar(2048), @ChybaZavaznost int, @ChybaStav int\r"
    "SELECT @ChybaText=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
    "@ChybaZavaznost=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
    "@ChybaStav=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
    "RAISERROR(N'%%s', @ChybaZavaznost, @ChybaStav, @ChybaText)\r"
    "END CATCH";

// Records the triggers that are disabled now, but only when the table is empty. A non-empty table
// still holds an earlier run's original state, which is kept.
constexpr std::string_view kTriggeryPred =
    "IF OBJECT_ID('dbo.TabTriggeryZakazane') IS NULL CREATE TABLE dbo.TabTriggeryZakazane (ID "
    "INT IDENTITY, Tabulka SYSNAME, Triger SYSNAME, Datum DATETIME DEFAULT GETDATE())\r"
    "IF NOT EXISTS(SELECT * FROM TabTriggeryZakazane)    --Jestlize v tabulce uz nejake "
    "zaznamy jsou, tak to je puvodni stav a v tom pripade nic nemenime\r"
    "INSERT INTO TabTriggeryZakazane(Tabulka, Triger)\r"
    "SELECT OBJECT_NAME(parent_id) AS Tabulka, name AS Triger FROM sys.triggers WHERE "
    "is_disabled <> 0 AND parent_id <> 0 /*DDL trigger*/";

// Disables again each recorded trigger that is enabled at this point, then empties the table only
// on success. The CATCH body is kept in kTriggeryPoChyba and joined in plgSkriptTriggeryPo.
constexpr std::string_view kTriggeryPo =
    "DECLARE @cmd NVARCHAR(MAX)\r"
    "DECLARE @ErrMsg NVARCHAR(4000)\r"
    "BEGIN TRY\r"
    "DECLARE Trig CURSOR LOCAL FAST_FORWARD\r"
    "FOR SELECT N'DISABLE TRIGGER ' + QUOTENAME(Triger) + N' ON ' + QUOTENAME(Tabulka) FROM "
    "TabTriggeryZakazane WHERE "
    "Triger IN (SELECT name FROM sys.triggers WHERE is_disabled = 0) --Zakazame jen triggery, "
    "ktere puvodne byly zakazane a ted jsou obnovene\r"
    "OPEN Trig\r"
    "WHILE 1 = 1\r"
    "BEGIN\r"
    "FETCH Trig INTO @cmd\r"
    "IF @@FETCH_STATUS <> 0 BREAK\r"
    "EXEC(@cmd)\r"
    "END\r"
    "CLOSE Trig\r"
    "DEALLOCATE Trig\r"
    "TRUNCATE TABLE TabTriggeryZakazane  --Kdyz vsechno dobre dopadne, tak promazeme tabulku\r"
    "END TRY\r"
    "BEGIN CATCH\r";
// Names the failing DISABLE command and the SQL error number in the raised message.
constexpr std::string_view kTriggeryPoChyba =
    "SET @ErrMsg = N'Chyba prikazu: \"' + @cmd + N'\", Cislo: ' + CONVERT(NVARCHAR(10), "
    "ERROR_NUMBER()) + ', Hlaska: ' + ERROR_MESSAGE()\r"
    "RAISERROR(@ErrMsg, 16, 1)\r"
    "END CATCH";

constexpr std::string_view kTrasovani = "/* %s */";
constexpr std::string_view kPouzij = "USE %s";
constexpr std::string_view kDotazLegislativa = "SELECT Legislativa FROM TabHGlob";
constexpr std::string_view kDotazObjekt = "SELECT OBJECT_ID(%s,'U')";
// Creates the temporary table only when it is absent, so running it twice does not fail.
constexpr std::string_view kRestart =
    "IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE #RestartPlease(ID INT NOT "
    "NULL)";
constexpr std::string_view kZurnalInstalace = "%s %s - %s";
// The refusals' head and the refusal of an unfinished installation.
constexpr std::string_view kHlavickaChyby = "%s (%s)\r\r";
// The two \x01 characters enclose the second message text.
constexpr std::string_view kNedokoncenaInstalace = "%s (%s)\r\r%s\r\x01%s\x01";

// Journal codes.
constexpr int kZurnalKonec = 77;
constexpr int kZurnalZmenoveSkripty = 8;
constexpr int kZurnalUnicode = 80;
constexpr int kZurnalJinyTypExtAtributu = 81;

// The gauge's colour as the form design gives it (0x00BBGGRR).
constexpr std::uint32_t kBarvaPruhu = 0x949110;

// 0x00BBGGRR as the models' 0xRRGGBB.
std::uint32_t Rgb(std::uint32_t bgr) {
  // Swaps the low and high bytes: 0x949110 becomes 0x109194.
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

std::string Verze12(std::int64_t verze) {
  return plgVerzeText(verze, 6);
}

// A change script whose whole text is UNICODE, in any case, marks a conversion point rather than
// SQL to run.
bool JeMarkerUnicode(const std::string& skript) {
  return SameText(skript, "UNICODE");
}

} // namespace

// ---- Database helpers ----

TplgVerzeVDB plgCtiVerziVDB(const Zalmor& zalmor) {
  const std::string jmeno = plgKonfigurace().PluginSystemoveJmeno();
  // The system name is passed twice and the not-installed version once; see kDotazVerzeVDB.
  ZaQuery dotaz = zalmor.OpenSQL(
      Format(kDotazVerzeVDB, {plgQuotedStrN(jmeno), plgQuotedStrN(kVerzeNeinstalovano)}));
  TplgVerzeVDB verze;
  const Variant ulozena = dotaz.Field(0);
  verze.VerzeNull = ulozena.IsNullOrEmpty();
  verze.Verze = verze.VerzeNull ? std::string() : ulozena.ToStr();
  const Variant ok = dotaz.Field(1);
  // ZmenyOK counts only when it is exactly 1; NULL or any other value gives false.
  verze.ZmenyOK = !ok.IsNullOrEmpty() && ok.AsInteger() == 1;
  return verze;
}

// Valid means not NULL, the same length as kVerzeNeinstalovano and made only of hex digits in
// either case. For example, 00010203000A passes, while 1.2.3 fails on length.
bool TplgVerzeVDB::Platna() const {
  return !VerzeNull && Verze.size() == kVerzeNeinstalovano.size() &&
         std::all_of(Verze.begin(), Verze.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
         });
}

std::string plgTextNeplatneVerzeVDB(const TplgVerzeVDB& verze) {
  const TPluginKonfigBase& k = plgKonfigurace();
  return Format(kHlavickaChyby, {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno()}) +
         Format(kNeplatnaVerzeVDB, {verze.VerzeNull ? std::string("NULL") : "'" + verze.Verze + "'",
                                    plgQuotedStrN(k.PluginSystemoveJmeno())});
}

std::string plgTextNedokonceneInstalace() {
  const TPluginKonfigBase& k = plgKonfigurace();
  return Format(kNedokoncenaInstalace,
                {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgHlaska(63), plgHlaska(61)});
}

// The public name and flag are passed twice, for the UPDATE and the INSERT branch.
std::string SkriptPluginInfo(const std::string& verze, bool zmenyOK) {
  const TPluginKonfigBase& k = plgKonfigurace();
  return Format(kSkriptPluginInfo,
                {plgQuotedStrN(verze), plgQuotedStrN(k.PluginSystemoveJmeno()),
                 plgQuotedStrN(k.PluginClassName()), plgQuotedStrN(k.PluginVerejneJmeno()),
                 zmenyOK ? 1 : 0, plgQuotedStrN(k.PluginVerejneJmeno()), zmenyOK ? 1 : 0});
}

// The version goes in three forms: bare in the trace comment, quoted for the comparison and the
// new stored value, with text 31 as the refusal message. The script text is quoted whole so that
// EXEC runs it.
std::string plgZabalenyZmenovySkript(const std::string& verze, const std::string& skript) {
  return Format(kZmenovySkript,
                {verze, plgQuotedStrN(plgKonfigurace().PluginSystemoveJmeno()),
                 plgQuotedStrN(verze), plgQuotedStrN(plgHlaska(31)), plgQuotedStrN(skript)});
}

std::string_view plgSkriptTriggeryPred() {
  return kTriggeryPred;
}

std::string plgSkriptTriggeryPo() {
  return std::string(kTriggeryPo) + std::string(kTriggeryPoChyba);
}

// ---- The window ----

TfrmInstalace::TfrmInstalace(bool ticha) : ui::Form("frmInstalace"), FTicha(ticha) {
  // No caption bar and no frame: the window is the white panel; the buttons need 165 pixels of
  // its height and a margin below them.
  borderStyle = BorderStyle::None;
  borderIcons = biSystemMenu;
  SetBounds({0, 0, 350, 180});
  centerOnScreen = true;
  PanelPodklad.SetAlign(ui::Align::Client);
  PanelPodklad.SetBounds({0, 0, 350, 180});
  PanelPodklad.color = 0xFFFFFF;
  PanelPodklad.lowered = true;
  LabelPrihlaseni.centered = true;
  LabelPrihlaseni.font = {"MS Sans Serif", 13, true};
  LabelCoTestuji.centered = true;
  LabelCoTestuji.font = {"MS Sans Serif", 13, false};
  bOK.font = {"MS Sans Serif", 13, false};
  bStorno.font = {"MS Sans Serif", 13, false};
  PanelProcPruh.lowered = true;
  PanelProcPruh.SetBounds({16, 100, 318, 22});
  ProcPruh.SetBounds({2, 2, 314, 18});
  LabelPrihlaseni.SetBounds({16, 16, 318, 16});
  LabelCoTestuji.SetBounds({16, 76, 318, 16});
  bOK.SetBounds({98, 140, 75, 25});
  bStorno.SetBounds({186, 140, 75, 25});
  ImageLogo.SetBounds({16, 36, 0, 0});
  ImageLogo.SetData(plgLogoInstalace());

  // FormCreate.
  ui::Toolkit& toolkit = ui::AktualniToolkit();
  // Controls still on the design font switch to the first available of two replacement fonts; if
  // neither is installed they keep it.
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&LabelPrihlaseni, &LabelCoTestuji, &bOK, &bStorno}) {
    if (c->font.name == "MS Sans Serif") {
      if (toolkit.FontInstalled("Microsoft Sans Serif")) {
        c->font.name = "Microsoft Sans Serif";
      } else if (toolkit.FontInstalled("Tahoma")) {
        c->font.name = "Tahoma";
      }
    }
  }
  LabelCoTestuji.SetCaption({});
  bOK.SetCaption(plgHlaska(19));
  bOK.SetDefault(true);
  // The run's error is the request's: kept until the window has closed rather than shown
  // from the window's handler.
  bOK.OnClick = [this] {
    try {
      bOKClick();
    } catch (...) {
      FChyba = std::current_exception();
    }
  };
  bStorno.SetCaption(plgHlaska(2));
  bStorno.SetCancel(true);
  bStorno.SetModalResult(ui::mrCancel);
  PanelPodklad.parentBackground = false;
  PanelProcPruh.parentBackground = false;
  // The 0..13 range is replaced in bOKClick once the number of databases is known.
  ProcPruh.SetRange(0, 13);
  ProcPruh.SetPosition(0);
  ProcPruh.color = Rgb(kBarvaPruhu);
  const TPluginKonfigBase& konfig = plgKonfigurace();
  LabelPrihlaseni.SetCaption(
      Format(plgHlaska(18), {konfig.PluginVerejneJmeno(), plgVerzeText(plgVerzePluginu, 5)}));
  const std::string logo = konfig.PluginLogo();
  if (!logo.empty()) {
    ImageLogo.SetData(logo);
  }
  // A configured colour of 0xFFFFFF counts as "not set" and keeps the design colour.
  if (konfig.PluginProgressBarColor() != 0xFFFFFF) {
    ProcPruh.color = Rgb(konfig.PluginProgressBarColor());
  }
  RozvrhniOkno();
}

TfrmInstalace::~TfrmInstalace() {
  ui::AktualniToolkit().FormDestroyed(*this);
}

// Widens the window for a long title or a wide logo, centres the buttons and logo, and moves the
// lower controls down below the logo. The final size is fixed by setting min equal to max.
void TfrmInstalace::RozvrhniOkno() {
  // Text widths as the dialog font draws the bold title, about 8 pixels a character.
  const int sirkaTitulku = DelkaTextu(LabelPrihlaseni.Caption()) * 8;
  // For example, a 50-character title gives 400 pixels, 82 more than the 318-pixel panel. The
  // window grows by 82, and the panel becomes the window width minus twice its left margin of 16.
  const int sirka = std::max(sirkaTitulku, ImageLogo.Bounds().width);
  ui::Rect okno = Bounds();
  ui::Rect panel = PanelProcPruh.Bounds();
  if (sirka > panel.width) {
    okno.width += sirka - panel.width;
    panel.width = okno.width - 2 * panel.left;
    PanelProcPruh.SetBounds(panel);
    ProcPruh.SetBounds({2, 2, panel.width - 4, panel.height - 4});
  }
  LabelPrihlaseni.SetBounds(
      {panel.left, LabelPrihlaseni.Bounds().top, panel.width, LabelPrihlaseni.Bounds().height});
  LabelCoTestuji.SetBounds(
      {panel.left, LabelCoTestuji.Bounds().top, panel.width, LabelCoTestuji.Bounds().height});
  // The buttons stay in the middle of the widened window.
  ui::Rect ok = bOK.Bounds();
  ui::Rect storno = bStorno.Bounds();
  // The design gap is 186 - 98 - 75 = 13 pixels and is kept. On a 350-pixel window OK moves to
  // (350 - 163) / 2 = 93.
  const int mezera = storno.left - ok.left - ok.width;
  ok.left = (okno.width - ok.width - mezera - storno.width) / 2;
  storno.left = ok.left + ok.width + mezera;
  bOK.SetBounds(ok);
  bStorno.SetBounds(storno);
  // The logo, centred, sits under the title with the same margin above and below it; the step
  // label, the gauge and the buttons move down to make room and the window grows with them.
  ui::Rect logo = ImageLogo.Bounds();
  logo.left = panel.left + (panel.width - logo.width) / 2;
  logo.top = LabelPrihlaseni.Bounds().top + LabelPrihlaseni.Bounds().height + kOkrajLoga;
  ImageLogo.SetBounds(logo);
  // With the design title at 16 + 16, the logo top is 44. A 40-pixel logo ends at 84, so 84 + 12 -
  // 76 shifts the lower controls by 20.
  const int posun = std::max(0, logo.top + logo.height + kOkrajLoga - LabelCoTestuji.Bounds().top);
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&LabelCoTestuji, &PanelProcPruh, &bOK, &bStorno}) {
    ui::Rect r = c->Bounds();
    r.top += posun;
    c->SetBounds(r);
  }
  okno.height += posun;
  PanelPodklad.SetBounds({0, 0, okno.width, okno.height});
  SetBounds(okno);
  minWidth = maxWidth = okno.width;
  minHeight = maxHeight = okno.height;
}

void TfrmInstalace::PridejKrok(TplgTxt nazev, TplgJednaKontrola akce) {
  if (FPocetKroku >= kMaxKroku) {
    throw Exception("Chybny pocet kroku !!");
  }
  // Steps are numbered from 1, which SpustKrok and the FKrok markers rely on.
  FlbKroky[static_cast<std::size_t>(++FPocetKroku)] = {plgHlaska(nazev), akce};
}

int TfrmInstalace::ShowModalEx(const Zalmor& zalmor) {
  FZalmor = zalmor;
  {
    ZaQuery dotaz = FZalmor.OpenSQL(std::string(kDotazLegislativa));
    const Variant v = dotaz.Eof() ? Variant() : dotaz.Field(0);
    // No row or a NULL value gives legislation 0.
    FLegislativa = v.IsNullOrEmpty() ? 0 : v.AsInteger();
  }
  PridejKrok(20, &TfrmInstalace::KrokZmenoveSkripty);
  PridejKrok(111, &TfrmInstalace::KrokExterniAtributy);
  PridejKrok(21, &TfrmInstalace::KrokTabulky);
  // The markers store step numbers: block 1 spans steps 3–9, step 10 runs alone, and block 2 spans
  // steps 11–12.
  FKrokStartTx1 = FPocetKroku;
  PridejKrok(22, &TfrmInstalace::KrokAtributy);
  PridejKrok(23, &TfrmInstalace::KrokUnikatniKlice);
  PridejKrok(24, &TfrmInstalace::KrokIntegritniOmezeni);
  PridejKrok(25, &TfrmInstalace::KrokCiziKlice);
  PridejKrok(27, &TfrmInstalace::KrokTriggery);
  PridejKrok(28, &TfrmInstalace::KrokIndexy);
  FKrokKonecTx1 = FPocetKroku;
  PridejKrok(29, &TfrmInstalace::KrokPrehledyAAkce);
  PridejKrok(26, &TfrmInstalace::KrokProcedury);
  FKrokStartTx2 = FPocetKroku;
  PridejKrok(133, &TfrmInstalace::KrokFunkce);
  FKrokKonecTx2 = FPocetKroku;
  const int vysledek = ShowModal();
  // An error captured in the click handler is rethrown here, after ShowModal has returned, and is
  // cleared so it is thrown only once.
  if (FChyba) {
    std::rethrow_exception(std::exchange(FChyba, nullptr));
  }
  // Nobody is there to see a silent installation stop: it fails as unfinished.
  if (FTicha && FPracovalo && !FDokonceno) {
    throw Exception(plgTextNedokonceneInstalace());
  }
  return vysledek;
}

void TfrmInstalace::Activated() {
  if (FByloOnActivate) {
    return;
  }
  FByloOnActivate = true;
  if (FTicha) {
    // Silent mode starts the run through a queued message on the first activation, so the window
    // is already up when it begins.
    QueueMessage(kWmSpust, [this] { bOK.Click(); });
  }
}

bool TfrmInstalace::CloseQuery() {
  // The window cannot be closed while a run is in progress.
  return !FPracuji;
}

// ---- Operations ----

void TfrmInstalace::Prikaz(const std::string& sql) {
  // Pending window messages are handled before each statement so the window repaints during long
  // runs.
  ui::AktualniToolkit().ProcessMessages();
  FZalmor.ExecSQL(sql);
}

void TfrmInstalace::PouzijDatabazi(const std::string& databaze) {
  if (databaze.empty()) {
    return;
  }
  // Closing brackets are doubled inside the quoted name: a]b becomes USE [a]]b]. An empty name
  // issues no statement.
  Prikaz(Format(kPouzij, {"[" + StringReplace(databaze, "]", "]]") + "]"}));
}

void TfrmInstalace::Zurnal(int kod, const std::string& text) {
  plgZapisDoZurnalu(FZalmor, plgKonfigurace().PluginSystemoveJmeno(), 0, kod, text);
}

void TfrmInstalace::ZurnalInstalace(bool ok) {
  Zurnal(kZurnalKonec, Format(kZurnalInstalace, {plgHlaska(96), ok ? "OK" : "ERROR",
                                                 plgVerzeText(plgVerzePluginu, 5)}));
}

// Collects every database that holds the plugin's tables, procedures or functions for this
// legislation, without case-insensitive duplicates. An empty database name stands for the current
// one. External triggers add only the current database, at most once.
std::vector<std::string> TfrmInstalace::SeznamDatabazi() {
  std::vector<std::string> seznam;
  auto pridej = [&](const std::string& databaze) {
    const std::string jmeno = databaze.empty() ? FAktDB : databaze;
    if (std::none_of(seznam.begin(), seznam.end(),
                     [&](const std::string& s) { return SameText(s, jmeno); })) {
      seznam.push_back(jmeno);
    }
  };
  for (int t = 1; t < plgPocetTabulek(); ++t) {
    const TplgTabulkaDef* def = plgTabulkaDef(t);
    if (def != nullptr && PlatiProLegislativu(def->Legislativa, FLegislativa)) {
      pridej(def->Databaze);
    }
  }
  for (int i = 1; const TplgUlozenaProcedura* p = plgUlozenaProcedura(i); ++i) {
    if (PlatiProLegislativu(p->Legislativa, FLegislativa)) {
      pridej(p->Databaze);
    }
  }
  for (int i = 1; const TplgUzivatelskaFunkce* f = plgUzivatelskaFunkce(i); ++i) {
    if (PlatiProLegislativu(f->Legislativa, FLegislativa)) {
      pridej(f->Databaze);
    }
  }
  for (int i = 1; const TplgExterniTrigger* t = plgExterniTrigger(i); ++i) {
    if (PlatiProLegislativu(t->Legislativa, FLegislativa)) {
      pridej(FAktDB);
      break;
    }
  }
  return seznam;
}

void TfrmInstalace::PosunPruh() {
  ProcPruh.SetPosition(ProcPruh.Position() + 1);
}

// Switches back to the current database and clears FPrepinaciDB, so later switch-backs issue no
// further USE, then journals ERROR.
void TfrmInstalace::ZastavKrok() {
  if (!FPrepinaciDB.empty()) {
    PouzijDatabazi(FPrepinaciDB);
    FPrepinaciDB.clear();
  }
  ZurnalInstalace(false);
}

bool TfrmInstalace::SpustKrok(int n) {
  const TplgKrokKontroly& krok = FlbKroky[static_cast<std::size_t>(n)];
  LabelCoTestuji.SetCaption(krok.nazev);
  ui::AktualniToolkit().RepaintAll();
  PosunPruh();
  // The step name is sent as an SQL comment so it shows up in a server trace.
  Prikaz(Format(kTrasovani, {krok.nazev}));
  bool dal = true;
  try {
    // A step without an action counts as passed.
    dal = krok.akce == nullptr || (this->*krok.akce)();
  } catch (const EAlterZastaveno&) {
    // A statement of the step's alteration window failed: the step stops as a cancelled one
    // does, and its error goes on to the request.
    ZastavKrok();
    throw;
  }
  if (!dal) {
    ZastavKrok();
    return false;
  }
  ui::AktualniToolkit().ProcessMessages();
  return true;
}

// One Tx gathers the alterations of every step and database in the block and applies them in
// Konec. FLokT points to it only while the block runs; the guard clears it on every exit.
bool TfrmInstalace::SpustBlok(int od, int po) {
  auto lokT = std::make_unique<Tx>(FZalmor);
  lokT->FPrepinat = !FPrepinaciDB.empty();
  lokT->FAktDB = FAktDB;
  lokT->FLegislativa = FLegislativa;
  FLokT = lokT.get();
  ScopeGuard bezSberu([this] { FLokT = nullptr; });
  auto zpet = [this] { PouzijDatabazi(FPrepinaciDB); };
  // Steps form the outer loop, so each step runs in every database before the next one starts.
  for (int n = od; n <= po; ++n) {
    for (const std::string& databaze : FDatabaze) {
      if (!FPrepinaciDB.empty()) {
        FTestDB = databaze;
        PouzijDatabazi(databaze);
      } else {
        FTestDB = FAktDB;
      }
      lokT->FTestDB = FTestDB;
      if (!SpustKrok(n)) {
        // PouzijDatabazi skips an empty name, so after ZastavKrok has cleared it this does
        // nothing.
        zpet();
        return false;
      }
    }
  }
  // The journal procedure is the host database's: back there first, however the window ends.
  bool provedeno = false;
  try {
    provedeno = lokT->Konec(FTicha);
  } catch (const EAlterZastaveno&) {
    zpet();
    ZurnalInstalace(false);
    throw;
  }
  if (!provedeno) {
    zpet();
    ZurnalInstalace(false);
    return false;
  }
  zpet();
  return true;
}

// ---- The run ----

void TfrmInstalace::bOKClick() {
  // The order matters. The stored version is checked first and rewritten with ZmenyOK 0 so the row
  // is marked unfinished until the final write. Databases come next, then the steps in their
  // order, the custom procedure, the final version with ZmenyOK 1, and the auto-import.
  plgZacniKontroluGUIDInstalace();
  bOK.SetEnabled(false);
  bStorno.SetEnabled(false);
  FPracuji = true;
  FPracovalo = true;
  // However the run ends: the connection back to the current database, the window closable
  // and closed.
  const int vyjimek = std::uncaught_exceptions();
  ScopeGuard konec([this, vyjimek] {
    // The switch-back is attempted only while an exception from the run is unwinding; normal
    // returns have already switched back.
    if (std::uncaught_exceptions() > vyjimek) {
      try {
        PouzijDatabazi(FPrepinaciDB);
      } catch (...) {
        // The exception that ends the run is the one the host reports.
      }
    }
    FPrepinaciDB.clear();
    FDatabaze.clear();
    // FPracuji is cleared before Close so that CloseQuery allows it.
    FPracuji = false;
    bStorno.SetEnabled(true);
    plgUkonciKontroluGUIDInstalace();
    Close();
  });

  InitConstraints();
  const TplgVerzeVDB verze = plgCtiVerziVDB(FZalmor);
  // A stored text that is no version cannot be compared with the change scripts' versions,
  // nor written back as the one the installation started from.
  if (!verze.Platna()) {
    throw Exception(plgTextNeplatneVerzeVDB(verze));
  }
  FAktVerze = verze.Verze;
  Prikaz(SkriptPluginInfo(FAktVerze, false));

  FAktDB = plgNazevDB(FZalmor);
  FDatabaze = SeznamDatabazi();
  // Switching is needed unless the only database is the current one. FPrepinaciDB then holds the
  // current database to return to.
  FPrepinaciDB =
      FDatabaze.size() == 1 && SameText(FDatabaze.front(), FAktDB) ? std::string() : FAktDB;
  const int opakovani = (FKrokKonecTx1 - FKrokStartTx1 + 1) + (FKrokKonecTx2 - FKrokStartTx2 + 1);
  // Steps 1, 2 and 10 and the auto-import use 4 positions, and each database uses 9 block steps (7
  // + 2). One database gives 13; two give 13 + 9 = 22.
  ProcPruh.SetMax(13 + (static_cast<int>(FDatabaze.size()) - 1) * opakovani);
  PanelProcPruh.SetVisible(true);

  if (!SpustKrok(1) || !SpustKrok(2)) {
    return;
  }
  if (!SpustBlok(FKrokStartTx1, FKrokKonecTx1)) {
    return;
  }
  if (!SpustKrok(FKrokKonecTx1 + 1)) {
    return;
  }
  if (!SpustBlok(FKrokStartTx2, FKrokKonecTx2)) {
    return;
  }
  LabelCoTestuji.SetCaption(plgHlaska(138));
  // A false result from the plugin's own procedure stops the run before the final version is
  // written, so the row keeps ZmenyOK 0.
  if (!plgKonfigurace().VlastniInstalacniProcedura(FZalmor)) {
    return;
  }
  LabelCoTestuji.SetCaption(plgHlaska(34));
  Prikaz(SkriptPluginInfo(Verze12(plgVerzePluginu), true));
  FDokonceno = true;
  ZurnalInstalace(true);

  LabelCoTestuji.SetCaption(plgHlaska(30));
  ui::AktualniToolkit().RepaintAll();
  PosunPruh();
  plgAutoImport(FZalmor, FLegislativa);

  LabelCoTestuji.SetCaption(Format("===  %s  ===", {plgHlaska(139)}));
  if (FTicha) {
    if (plgKonfigurace().PluginJeVyzadovanRestartZalmoru()) {
      Prikaz(std::string(kRestart));
    }
  } else {
    FZalmor.ShowInfo(Format(plgHlaska(35), {"Zalmor"}));
    // Outside silent mode, the host is told to restart and the application ends.
    ui::AktualniToolkit().TerminateApplication();
  }
}

void TfrmInstalace::PrevodDoUnicode(const std::string& verzeMarkeru) {
  // For each database holding plugin tables, the tables that exist there are passed to the host as
  // one comma-separated list. The connection goes back to the current database even on error.
  // Afterwards the marker's version is stored with ZmenyOK 0 and journalled.
  const std::vector<std::string> databaze = SeznamDatabazi();
  {
    ScopeGuard zpet([this] {
      try {
        PouzijDatabazi(FAktDB);
      } catch (...) {
        // The conversion's own error is the one reported.
      }
    });
    for (const std::string& db : databaze) {
      std::vector<std::string> jmena;
      for (int t = 1; t < plgPocetTabulek(); ++t) {
        const TplgTabulkaDef* def = plgTabulkaDef(t);
        if (TabulkaVDatabazi(def, FLegislativa, FAktDB, db, true)) {
          jmena.push_back("dbo." + def->JmenoSys);
        }
      }
      if (jmena.empty()) {
        continue;
      }
      PouzijDatabazi(db);
      std::string existujici;
      for (const std::string& jmeno : jmena) {
        ZaQuery dotaz = FZalmor.OpenSQL(Format(kDotazObjekt, {plgQuotedStrN(jmeno)}));
        if (!dotaz.Eof() && !dotaz.Field(0).IsNullOrEmpty()) {
          existujici += (existujici.empty() ? "" : ",") + jmeno;
        }
      }
      if (!existujici.empty()) {
        FZalmor.NotifyTablesChanged(existujici);
      }
    }
  }
  Prikaz(SkriptPluginInfo(verzeMarkeru, false));
  Zurnal(kZurnalUnicode, Format("%s %s", {verzeMarkeru, plgHlaska(134)}));
}

// ---- Steps ----

bool TfrmInstalace::KrokZmenoveSkripty() {
  // Runs only for an earlier installation whose stored version is above the not-installed one.
  if (!(FAktVerze > kVerzeNeinstalovano)) {
    return true;
  }
  Prikaz(std::string(kTriggeryPred));
  std::string od = FAktVerze;
  std::string doVerze;
  bool markerCeka = false;
  // Each pass runs the scripts above od up to the next UNICODE marker. For example, from stored 1,
  // with scripts 2, marker 3 and 4: pass one runs 2 and stops at 3. Pass two converts at 3, then
  // runs 4, which is recorded as the plugin version.
  for (;;) {
    std::vector<std::string> davka;
    for (int i = 1; const TplgZmenovySkript* s = plgZmenovySkript(i); ++i) {
      const std::string verze = Verze12(s->PlatiOd);
      if (!(verze > od)) {
        continue;
      }
      if (JeMarkerUnicode(s->Skript)) {
        if (!markerCeka) {
          markerCeka = true;
          break;
        }
        PrevodDoUnicode(verze);
        markerCeka = false;
        od = verze;
        continue;
      }
      davka.push_back(plgZabalenyZmenovySkript(verze, s->Skript));
      doVerze = verze;
    }
    if (!davka.empty()) {
      if (!markerCeka) {
        // With no marker pending, the batch is recorded as reaching the plugin's own version.
        doVerze = Verze12(plgVerzePluginu);
      }
      const std::size_t pocet = davka.size();
      if (!AlterZmenoveSkripty(FZalmor, Format(plgHlaska(32), {od, doVerze}), davka, FTicha)) {
        return false;
      }
      Zurnal(kZurnalZmenoveSkripty,
             Format("%s " + plgHlaska(33), {doVerze, static_cast<int>(pocet)}));
      od = doVerze;
    }
    if (!markerCeka) {
      break;
    }
  }
  Prikaz(plgSkriptTriggeryPo());
  return true;
}

bool TfrmInstalace::KrokExterniAtributy() {
  TplgSkriptyInstalace skripty = plgSkriptyExtAtributu(FZalmor, FLegislativa, FDPSN_ExtAttrs);
  if (skripty.Prazdne()) {
    return true;
  }
  if (!AlterInstalacniSkripty(FZalmor, skripty.Polozky, skripty.Prikazy, FTicha)) {
    return false;
  }
  // A column that existed with another type is left as it is: shown in a window of its own
  // and journalled. Read after the scripts, when every column exists.
  TplgSkriptyInstalace jineTypy;
  // Each column kept with another type becomes an info item in the window and gets its own journal
  // entry.
  for (const std::string& zprava : plgJineTypyExtAtributu(FZalmor, FLegislativa)) {
    jineTypy.Polozka(zprava, "", kTagInfo);
    Zurnal(kZurnalJinyTypExtAtributu, zprava);
  }
  return jineTypy.Prazdne() ||
         AlterInstalacniSkripty(FZalmor, jineTypy.Polozky, jineTypy.Prikazy, FTicha);
}

// The schema comparison: step 3 creates the missing tables at once, the others collect into
// the block's FLokT.
bool TfrmInstalace::KrokTabulky() {
  // The table list and its WHERE text are kept in fields for use by later steps.
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  FTabWhere = plgTabWhere(tabulky);
  FSLTabs = tabulky;
  return plgKrokChybejiciTabulky(FZalmor, FLegislativa, FAktDB, FTestDB, FTicha);
}
bool TfrmInstalace::KrokAtributy() {
  return FLokT->KrokAtributy();
}
bool TfrmInstalace::KrokUnikatniKlice() {
  return FLokT->KrokUnikatniKlice();
}
bool TfrmInstalace::KrokIntegritniOmezeni() {
  return FLokT->KrokIntegritniOmezeni();
}
bool TfrmInstalace::KrokCiziKlice() {
  return FLokT->KrokCiziKlice();
}
bool TfrmInstalace::KrokTriggery() {
  return FLokT->KrokTriggery();
}
bool TfrmInstalace::KrokIndexy() {
  return FLokT->KrokIndexy();
}
bool TfrmInstalace::KrokProcedury() {
  return FLokT->KrokProcedury();
}
bool TfrmInstalace::KrokFunkce() {
  return FLokT->KrokFunkce();
}

bool TfrmInstalace::KrokPrehledyAAkce() {
  // Runs once, outside both blocks, in the current database.
  TplgSkriptyInstalace skripty = plgSkriptyRegistrace(FZalmor, FLegislativa, FDPSN_ExtAttrs);
  return AlterInstalacniSkripty(FZalmor, skripty.Polozky, skripty.Prikazy, FTicha);
}

// ---- Entry ----

void plgInstalace(const Zalmor& zalmor, bool ticha) {
  // The window is created per call and destroyed on return, including when ShowModalEx throws.
  auto okno = std::make_unique<TfrmInstalace>(ticha);
  okno->ShowModalEx(zalmor);
}

} // namespace plg
