// zalmor-sim: the simulated host on the command line. Creates and installs a demo host
// database, runs the plugin's requests in-process against it and prints what the host shows.
#include "sim/SimDemo.h"
#include "sim/SimHost.h"
#include "sim/SimInstall.h"
#include "sim/SimRouter.h"
#include "sim/SimScale.h"
#include "sim/SimSchema.h"
#include "sim/SimServe.h"
#include "ui/controls/uiForm.h"

// The plugin itself, run in-process.
#include "actions/frAkceList.h"
#include "edi/plgEdiKontrola.h"
#include "host/plgObjekt.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/errorinfo.h"
#include "sim/SimCatalog.h"
#include "ui/uiHeadless.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Browse number of the goods documents. cmdExport looks up the export action registered on this
// browse in TabExtKom, then plays a request on it.
constexpr int kGoodsDocumentBrowse = 18;

// main prints this with no command (exit 2) or with a help word (exit 0). It only describes the
// options; parse accepts what commandOptions lists, so the two must be kept in step by hand.
const char* const kHelp =
    R"(zalmor-sim - simulated Zalmor host over an SQLite host database

Usage:
  zalmor-sim demo DB OUTDIR [--force] [--older-host COLUMNS] [--collation CS|CI]
                            [--server-collation CS|CI]
      Create the demo host database DB; export folders are made under OUTDIR/demo.
      --force replaces an existing DB. --older-host plays an older host whose tables lack
      the comma-separated optional columns (TabPluginInfo.DatumInstalace,
      TabUzivAtr.HromadneZmenyAtr, TabUzivAtr.JeKonverzeSQLSkript, TabUzivAtr.GenerujVazbu).
      --collation CS makes the host database case-sensitive: the names of the objects in it
      compare to the letter. --server-collation CS does the same for the server's own
      collation: variables, GOTO labels and cursors, and databases added later. Both are
      CI (case-insensitive) by default.
  zalmor-sim demo DB OUTDIR --documents N [--force]
      Create a large host database instead: N delivery notes spread over the five export
      types, with lines, pallets and boxes; export folders are made under OUTDIR/scale.
      Their EDI values are entered by settings after install.
  zalmor-sim install DB [--import-fails] [--fail-at N]
      Install the plugin into DB through its own silent installation (the request
      --browse 871 --command -3) and print every window it showed. Exits 1 when the
      installation did not complete.
  zalmor-sim settings DB
      Enter the demo customers' EDI settings and the documents' EDI values into the external
      attribute columns the installation created (after install).
  zalmor-sim request DB --browse N --command N [--current ID] [--marked IDS]
                        [--table NAME] [--answers yn...] [--default-no] [--import-fails]
                        [--fail-at N]
      Run one host request of the plugin: browse number, external command ID (TabExtKom ID,
      or -1 install, -2 about, ... on browse 871), current and marked record IDs.
  zalmor-sim export DB IDS [--answers yn...] [--default-no] [--fail-at N]
      Run "Export EDI" on browse 18 for the comma-separated document IDS and print the rows
      of the result list.
  zalmor-sim serve DB [--import-fails] [--user N] [--login NAME] [--fail-at N]
      Serve the host interface over DB to a host process of another platform (the bridge
      that loads the plugin library under Wine): one JSON call per line on standard input,
      one JSON answer per line on standard output. --user and --login make it the host of
      another user (default user number 1, login zalmor): two servers on one DB are two
      users working at the same time.
  zalmor-sim sql DB STATEMENT
      Run one statement through the host's statement router and print its rows.
  zalmor-sim schema DB
      Print the server catalogue of the plugins' tables, constraints, triggers, indexes,
      procedures and functions, database by database.
  zalmor-sim check-edi FILE... [--strict]
      Check DESADV interchange files (D.96A or D.97A, as their UNH says; text in the ANSI
      code page the plugin writes) against the message directory: lengths and formats of
      the data elements, empty mandatory ones, the segment order of the message, and the
      envelope's counts and references. Prints each finding with the segment's number in
      the file (UNB is 1) and the element's position (element:component); exits 1 when a
      file has a finding or cannot be read. --strict also reports every character outside
      the declared syntax level (UNOA, UNOB) and the forms a profile writes by agreement
      with its partners.
  zalmor-sim --help

Options of every command:
  --trace-sql FILE      Write every statement the plugin sends to FILE (replaced), one JSON
                        line each: the call (ExecSQL, OpenSQL), the database it ran in, the
                        statement and its outcome ("ok", or "error" with the server's error
                        number and message).
  --server-version YEAR Play SQL Server of that year (2008, 2012, 2014, 2016, 2017, 2019,
                        2022; default 2019) where its behaviour differs, e.g. in the text it
                        keeps for a stored expression.

Questions (AskYesNo) are answered from --answers in order (y = yes, n = no), then yes
(no with --default-no). Messages, questions and windows are printed as they appear.
--import-fails makes the host's import of print forms, filters and descriptions (ImportFile)
report that it did not import the file. --fail-at N makes the N-th statement the plugin sends
(counted from 1 over the request, or over the whole session of serve) fail with a host error.
A command refuses an option it does not take, and exits with 2 (as for any misuse); after
"--" every word is an argument (a statement that starts with "--").
)";

// What parse returns. Positional words keep their order. Valued options are keyed by their name
// without "--", and a repeated option keeps its last value because the map entry is overwritten.
// Each flag is set by its own switch only.
struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  bool force = false;
  bool defaultNo = false;
  bool importFails = false;
  bool strict = false;
};

// A separate type lets main tell misuse (exit 2, with a pointer to --help) from failures while
// running (exit 1). Any other exception derived from std::exception takes the second path.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What a command takes: the arguments it needs (a last one ending in "..." takes one or more),
// switches, and options followed by a value.
struct CommandOptions {
  std::vector<std::string> arguments;
  std::vector<std::string> switches;
  std::vector<std::string> valued;
};

// Built once, on the first call. Each entry lists the required positional names, then the
// switches, then the valued options, all without "--". --trace-sql and --server-version are absent
// because parse accepts them for every command.
const std::map<std::string, CommandOptions>& commandOptions() {
  static const std::map<std::string, CommandOptions> options = {
      {"demo",
       {{"DB", "OUTDIR"}, {"force"}, {"older-host", "documents", "collation", "server-collation"}}},
      {"install", {{"DB"}, {"import-fails"}, {"fail-at"}}},
      {"settings", {{"DB"}, {}, {}}},
      {"request",
       {{"DB"},
        {"default-no", "import-fails"},
        {"browse", "command", "current", "marked", "table", "answers", "fail-at"}}},
      {"export", {{"DB", "IDS"}, {"default-no"}, {"answers", "fail-at"}}},
      {"serve", {{"DB"}, {"import-fails"}, {"user", "login", "fail-at"}}},
      {"sql", {{"DB", "STATEMENT"}, {}, {}}},
      {"schema", {{"DB"}, {}, {}}},
      {"check-edi", {{"FILE..."}, {"strict"}, {}}},
  };
  return options;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads the arguments of `command`; an option the command does not take is refused.
Options parse(const std::string& command, int argc, char** argv) {
  const auto known = commandOptions().find(command);
  if (known == commandOptions().end()) {
    throw UsageError("Unknown command: " + command);
  }
  const CommandOptions& takes = known->second;
  Options o;
  bool options = true;
  // Starts at 2 because argv[1] is the command, already read by main.
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (options && a == "--") {
      options = false; // what follows are arguments, even when they start with "-"
      continue;
    }
    // A lone "-", any word not starting with "-", and every word after "--" is positional. For
    // example, sql DB -- "--x" gives the positional arguments DB and --x.
    if (!options || !a.starts_with("-") || a == "-") {
      o.positional.push_back(a);
      continue;
    }
    // A single-dash word such as "-v" gets an empty name. No list contains it, so it ends up
    // refused as an unknown option.
    const std::string name = a.starts_with("--") ? a.substr(2) : std::string();
    // Setting a flag with OR makes a repeated switch harmless.
    if (contains(takes.switches, name)) {
      o.force = o.force || name == "force";
      o.defaultNo = o.defaultNo || name == "default-no";
      o.importFails = o.importFails || name == "import-fails";
      o.strict = o.strict || name == "strict";
    } else if (contains(takes.valued, name) || name == "trace-sql" || name == "server-version") {
      // Checked before ++i so that the value is never read past the last argument.
      if (i + 1 >= argc) {
        throw UsageError("Option " + a + " needs a value");
      }
      o.values[name] = argv[++i];
    } else {
      throw UsageError("Unknown option for " + command + ": " + a);
    }
  }
  // Only check-edi's "FILE..." takes more than its count. check-edi a b c passes because 3 >= 1.
  // sql DB fails because 1 != 2, with the message "sql needs DB and STATEMENT".
  const bool more = !takes.arguments.empty() && takes.arguments.back().ends_with("...");
  if (more ? o.positional.size() < takes.arguments.size()
           : o.positional.size() != takes.arguments.size()) {
    std::string needs;
    for (const std::string& argument : takes.arguments) {
      needs += (needs.empty() ? "" : " and ") + argument;
    }
    throw UsageError(command + " needs " + needs);
  }
  return o;
}

// from_chars must consume the whole text. So "", "12x", " 5" and "+5" are refused, and so are
// values outside the int range (the result is out of range). "-3" passes, which --command -3
// needs.
int toInt(const std::string& text, const std::string& what) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) {
    throw UsageError(what + " is not a whole number: " + text);
  }
  return v;
}

// A comma-separated list of IDs, each a whole number.
std::vector<int> idList(const std::string& text) {
  std::vector<int> ids;
  std::size_t start = 0;
  // The <= makes the loop run at least once and read the part after the last comma. Tracing "5,7":
  // comma=1 gives "5" and start=2; then comma=min(npos,3)=3 gives "7" and start=4, which ends the
  // loop. An empty text or a trailing comma yields an empty item, which toInt refuses. Duplicates
  // are kept.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    ids.push_back(toInt(text.substr(start, comma - start), "ID"));
    start = comma + 1;
  }
  return ids;
}

// Writes the numbers back with bare commas. Together with idList this normalises the input, so
// "007,8" becomes "7,8".
std::string joinIds(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids) {
    out += (out.empty() ? "" : ",") + std::to_string(id);
  }
  return out;
}

// --fail-at N: the N-th statement the plugin sends fails with a host error.
void setFailAt(zsim::SimHost& host, const Options& o) {
  if (auto it = o.values.find("fail-at"); it != o.values.end()) {
    const int n = toInt(it->second, "--fail-at");
    // Zero and negative numbers are refused here, before the host is told anything.
    if (n < 1) {
      throw UsageError("--fail-at takes a statement number from 1");
    }
    host.FailStatement(n);
  }
}

// Says so when the statement chosen with --fail-at was never sent.
void reportFailAt(const zsim::SimHost& host, const Options& o) {
  // Only a warning: the command's exit status stays what the run returned.
  if (host.FailurePending()) {
    std::cerr << "zalmor-sim: --fail-at " << o.values.at("fail-at")
              << ": fewer statements were sent, none failed" << std::endl;
  }
}

// Without --default-no, unanswered questions get yes. Each letter is appended in order, so "yny"
// queues yes, no, yes. Any other character, including "Y", is a usage error.
void setAnswers(zsim::SimHost& host, const Options& o) {
  host.defaultYesNo = !o.defaultNo;
  if (auto it = o.values.find("answers"); it != o.values.end()) {
    for (char c : it->second) {
      if (c != 'y' && c != 'n') {
        throw UsageError("--answers takes y and n only");
      }
      host.yesNoAnswers.push_back(c == 'y');
    }
  }
}

// --trace-sql and --server-version, for every host a command makes.
std::unique_ptr<std::ofstream> gTrace;
// Stays 2019 unless --server-version is given. serverOptions copies it into every host a command
// makes.
int gServerVersion = 2019;

// The version number the host reports for SQL Server of a year (major, minor, build).
const std::map<int, LONG> kServerVersions = {
    {2008, 0x0A000640}, {2012, 0x0B000834}, {2014, 0x0C0007D0}, {2016, 0x0D000641},
    {2017, 0x0E0003E8}, {2019, 0x0F0007D0}, {2022, 0x100003E8}};

// main calls this once, before dispatching, so both globals are set before any host exists. The
// year is checked against kServerVersions, which keeps the .at lookup in serverOptions from
// throwing. The trace file is truncated at this point, even if the command fails later.
void applyServerOptions(const Options& o) {
  if (auto it = o.values.find("server-version"); it != o.values.end()) {
    gServerVersion = toInt(it->second, "--server-version");
    if (kServerVersions.count(gServerVersion) == 0) {
      throw UsageError("--server-version takes 2008, 2012, 2014, 2016, 2017, 2019 or 2022");
    }
  }
  if (auto it = o.values.find("trace-sql"); it != o.values.end()) {
    gTrace = std::make_unique<std::ofstream>(it->second, std::ios::trunc);
    // A trace file that cannot be opened counts as misuse, so it exits with 2.
    if (!*gTrace) {
      throw UsageError("Cannot write the trace file " + it->second);
    }
  }
}

// A host over the database with the server options of the command line.
void serverOptions(zsim::SimHost& host) {
  // A non-owning pointer: gTrace keeps the stream alive until the process ends, and the pointer is
  // null when no trace was asked for. The year goes to the session and the packed version number
  // to the host, from the same choice.
  host.traceSql = gTrace.get();
  host.Session().serverVersion = gServerVersion;
  host.sqlServerVersion = kServerVersions.at(gServerVersion);
}

bool caseSensitive(const Options& o, const char* option) {
  const auto it = o.values.find(option);
  // An absent option and "CI" both mean case-insensitive. Only the exact text "CS" turns it on, so
  // "cs" is refused.
  if (it == o.values.end() || it->second == "CI") {
    return false;
  }
  if (it->second != "CS") {
    throw UsageError(std::string("--") + option + " takes CS or CI");
  }
  return true;
}

std::shared_ptr<zsim::SimDatabase> openDb(const Options& o) {
  // Every command that calls this takes DB as its first argument, and parse has already ensured it
  // is present.
  return zsim::SimDatabase::Open(o.positional[0]);
}

// Runs one request of the plugin against the host; windows are shown as text and closed.
int runPlugin(zsim::SimHost& host) {
  plg::ui::HeadlessToolkit toolkit;
  // Each form the plugin shows is printed and then closed with Escape, so no window waits for
  // input that will never come.
  toolkit.user = [](plg::ui::Form& waiting) {
    std::cout << plg::ui::FormAsText(waiting) << std::endl;
    waiting.KeyEscape();
  };
  // The headless toolkit is installed only for this request. The one that was active before is put
  // back once Execute returns.
  plg::ui::Toolkit* previous = plg::ui::NastavToolkit(&toolkit);
  auto* plugin = new plg::TPluginObject();
  const HRESULT hr = plugin->Execute(&host);
  // The plugin object is given back through Release, not deleted.
  plugin->Release();
  plg::ui::NastavToolkit(previous);
  if (FAILED(hr)) {
    // The text of the error object the plugin left, or a fixed fallback when there is none.
    const std::string text = plg::VezmiChybovyObjekt().value_or("request failed");
    std::cerr << "Request failed: " << text << std::endl;
    return 1;
  }
  return 0;
}

int cmdScaleDemo(const Options& o) {
  // The .at lookup is sound because cmdDemo calls this only when --documents is present.
  // --older-host and the collation options are not looked at on this path.
  const int documents = toInt(o.values.at("documents"), "--documents");
  if (documents < 1) {
    throw UsageError("--documents takes a number from 1");
  }
  auto db = zsim::SimDatabase::Create(o.positional[0], o.force);
  zsim::SimConnection conn(db);
  const zsim::ScaleSummary s = zsim::CreateScaleData(conn, o.positional[1], documents);
  std::cout << "Host database " << o.positional[0] << " created: " << s.documents
            << " delivery notes (export types 0-4: " << s.byType[0] << ", " << s.byType[1] << ", "
            << s.byType[2] << ", " << s.byType[3] << ", " << s.byType[4] << "), " << s.lines
            << " lines, " << s.pallets << " pallets, " << s.boxes << " boxes.\n"
            << "Next: zalmor-sim install " << o.positional[0] << ", then zalmor-sim settings "
            << o.positional[0] << std::endl;
  return 0;
}

int cmdDemo(const Options& o) {
  // --documents turns the whole command into the large-data path.
  if (o.values.count("documents") != 0) {
    return cmdScaleDemo(o);
  }
  // The only columns --older-host may remove. Each must be written as Table.Column, for example
  // TabUzivAtr.GenerujVazbu.
  static const std::vector<std::pair<std::string, std::string>> optional = {
      {"TabPluginInfo", "DatumInstalace"},
      {"TabUzivAtr", "HromadneZmenyAtr"},
      {"TabUzivAtr", "JeKonverzeSQLSkript"},
      {"TabUzivAtr", "GenerujVazbu"}};
  std::vector<std::pair<std::string, std::string>> missing;
  if (auto it = o.values.find("older-host"); it != o.values.end()) {
    std::size_t start = 0;
    // The same splitting as idList: an empty item or a trailing comma is refused, and a column
    // named twice is removed twice.
    while (start <= it->second.size()) {
      const std::size_t comma = std::min(it->second.find(',', start), it->second.size());
      const std::string item = it->second.substr(start, comma - start);
      auto known = std::find_if(optional.begin(), optional.end(),
                                [&](const auto& c) { return c.first + "." + c.second == item; });
      if (known == optional.end()) {
        throw UsageError("--older-host takes optional host columns only: " + item);
      }
      missing.push_back(*known);
      start = comma + 1;
    }
  }
  // Like --older-host, both collations are validated before Create. A bad value therefore never
  // creates or replaces the database file.
  const bool databaseCs = caseSensitive(o, "collation");
  const bool serverCs = caseSensitive(o, "server-collation");
  auto db = zsim::SimDatabase::Create(o.positional[0], o.force);
  zsim::SimConnection conn(db);
  zsim::SetCollations(conn, databaseCs, serverCs);
  // Columns are removed before CreateDemoData writes any data.
  for (const auto& [table, column] : missing) {
    zsim::WithoutHostColumn(conn, table, column);
  }
  const auto docs = zsim::CreateDemoData(conn, o.positional[1]);
  std::cout << "Demo host database " << o.positional[0] << " created.\n"
            << "Documents (ID, kind, pairing mark, organisation, note):\n";
  for (const auto& d : docs) {
    std::cout << "  " << d.id << "\t" << d.kind << "\t" << d.mark << "\t" << d.organisation << "\t"
              << d.note << "\n";
  }
  std::cout << "Next: zalmor-sim install " << o.positional[0] << std::endl;
  return 0;
}

int cmdInstall(const Options& o) {
  zsim::SimHost host(openDb(o));
  serverOptions(host);
  host.echo = true;
  // 0 makes the host's ImportFile report that it imported nothing, as --import-fails asks.
  host.importResult = o.importFails ? 0 : 1;
  setFailAt(host, o);
  zsim::InstallScript script;
  // The same treatment of windows as runPlugin: print, then Escape.
  script.user = [](plg::ui::Form& waiting) {
    std::cout << plg::ui::FormAsText(waiting) << std::endl;
    waiting.KeyEscape();
  };
  const zsim::InstallRun run = zsim::RunInstallation(host, script);
  // The --fail-at warning goes to stderr before the windows are printed.
  reportFailAt(host, o);
  for (const std::string& window : run.windows) {
    std::cout << window << std::endl;
  }
  if (!run.ok) {
    std::cerr << "Installation failed: " << run.error << std::endl;
    return 1;
  }
  // The ELSE branch guarantees exactly one row, so rows.at(0) cannot throw. When the plugin is not
  // registered, it prints version 000000000000 and changes 0. Statements are separated by "\r" and
  // ZmenyOK is cast to INT.
  const zsim::SimResult row =
      host.Run("IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=N'PlugKelbar25DESADV')\r"
               "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE "
               "NazevSys=N'PlugKelbar25DESADV'\rELSE\rSELECT N'000000000000', CAST(0 AS INT)");
  std::cout << "Installed version " << row.rows.at(0).at(0).ToStr()
            << ", changes complete: " << row.rows.at(0).at(1).ToStr() << std::endl;
  return 0;
}

int cmdSettings(const Options& o) {
  zsim::SimConnection conn(openDb(o));
  const int values = zsim::ApplyDemoSettings(conn);
  std::cout << values << " EDI settings entered." << std::endl;
  // Prints the second line only when ApplyScaleSettings entered something.
  if (const int rows = zsim::ApplyScaleSettings(conn); rows > 0) {
    std::cout << "EDI values of " << rows << " organisations and documents entered." << std::endl;
  }
  return 0;
}

int cmdRequest(const Options& o) {
  zsim::SimHost host(openDb(o));
  serverOptions(host);
  host.echo = true;
  host.importResult = o.importFails ? 0 : 1;
  setAnswers(host, o);
  // --browse and --command are valued options, but this command requires them. Their absence is
  // reported as misuse.
  auto need = [&](const char* name) {
    auto it = o.values.find(name);
    if (it == o.values.end()) {
      throw UsageError(std::string("request needs --") + name);
    }
    return it->second;
  };
  host.browseID = toInt(need("browse"), "--browse");
  host.extKomID = toInt(need("command"), "--command");
  if (auto it = o.values.find("current"); it != o.values.end()) {
    // The current record is set only when given.
    host.currentID = plg::Variant(toInt(it->second, "--current"));
  }
  if (auto it = o.values.find("marked"); it != o.values.end()) {
    // Round-trips through idList so that a non-numeric ID is refused and the list is normalised.
    host.markedIDs = joinIds(idList(it->second));
  }
  if (auto it = o.values.find("table"); it != o.values.end()) {
    host.browseTable = it->second;
  }
  setFailAt(host, o);
  const int status = runPlugin(host);
  reportFailAt(host, o);
  return status;
}

int cmdExport(const Options& o) {
  // The IDs are parsed before the database is opened, so a bad list fails without touching the DB.
  const std::vector<int> ids = idList(o.positional[1]);
  zsim::SimHost host(openDb(o));
  serverOptions(host);
  host.echo = true;
  setAnswers(host, o);
  // The export action is found by its GUID, stored as bytes, on browse 18. If install has not run,
  // no row comes back and the command fails with exit 1.
  const auto command =
      host.Db().Query("SELECT ID FROM TabExtKom WHERE GUID=?1 AND IdBrowse=?2",
                      {plg::Variant::Bytes(zsim::GuidTextToBytes(zsim::kExportActionGuid)),
                       plg::Variant(kGoodsDocumentBrowse)});
  if (command.rows.empty()) {
    throw zsim::SimError("The export action is not registered: run zalmor-sim install first");
  }
  host.browseID = kGoodsDocumentBrowse;
  host.extKomID = command.rows[0][0].AsInteger();
  // The first ID becomes the current record. The marked list is filled only for more than one ID:
  // "12" gives current 12 and no marks, while "12,15" gives current 12 and marks "12,15".
  host.currentID = plg::Variant(ids.front());
  host.markedIDs = ids.size() > 1 ? joinIds(ids) : std::string();
  setFailAt(host, o);
  const int status = runPlugin(host);
  reportFailAt(host, o);
  return status;
}

int cmdServe(const Options& o) {
  zsim::SimHost host(openDb(o));
  serverOptions(host);
  host.importResult = o.importFails ? 0 : 1;
  if (auto it = o.values.find("user"); it != o.values.end()) {
    host.userNumber = toInt(it->second, "--user");
    // User numbers start at 1. The default comes from the host itself.
    if (host.userNumber < 1) {
      throw UsageError("--user takes a user number from 1");
    }
  }
  if (auto it = o.values.find("login"); it != o.values.end()) {
    // An empty login is refused. A given login replaces the session's one for every call served.
    if (it->second.empty()) {
      throw UsageError("--login takes a login name");
    }
    host.Db().Session().login = it->second;
  }
  setFailAt(host, o);
  zsim::SimServer server(host);
  // The exit status is whatever Serve returns after it stops reading standard input.
  const int status = server.Serve(std::cin, std::cout);
  reportFailAt(host, o);
  return status;
}

int cmdSql(const Options& o) {
  zsim::SimHost host(openDb(o));
  serverOptions(host);
  const zsim::SimResult r = host.Run(o.positional[1]);
  // A tab-separated header line of the column names comes first.
  for (std::size_t c = 0; c < r.columns.size(); ++c) {
    std::cout << (c ? "\t" : "") << r.columns[c];
  }
  std::cout << "\n";
  for (const auto& row : r.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      // NULL is printed as the word NULL, which keeps it apart from an empty string.
      std::cout << (c ? "\t" : "") << (row[c].IsNull() ? "NULL" : row[c].ToStr());
    }
    std::cout << "\n";
  }
  return 0;
}

int cmdSchema(const Options& o) {
  zsim::SimHost host(openDb(o));
  serverOptions(host);
  std::cout << zsim::CatalogText(host.Db());
  return 0;
}

// Every finding of every file; 1 when there is one or a file cannot be read.
int cmdCheckEdi(const Options& o) {
  int status = 0;
  for (const std::string& file : o.positional) {
    // Binary mode hands the checker the file's bytes unchanged, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "zalmor-sim: cannot read " << file << std::endl;
      status = 1;
      continue;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<plg::TEdiNalez> findings =
        plg::plgZkontrolujDesadv(plg::CodePageToUtf8(bytes, plg::SystemAnsiCodePage()), o.strict);
    for (const plg::TEdiNalez& finding : findings) {
      std::cout << file << ": " << finding.Umisteni() << ": " << finding.text << "\n";
    }
    // A file without findings still gets a line, so every file named appears in the output.
    if (findings.empty()) {
      std::cout << file << ": no finding\n";
    } else {
      // Once set, status stays 1; a later clean file does not reset it.
      status = 1;
    }
  }
  return status;
}

} // namespace

int main(int argc, char** argv) {
  // With no arguments the command is empty, which prints help and exits with 2.
  const std::string command = argc > 1 ? argv[1] : "";
  if (command.empty() || command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return command.empty() ? 2 : 0;
  }
  try {
    // parse refuses unknown commands first. So the throw at the end is reached only when
    // commandOptions lists a command this chain does not handle.
    const Options o = parse(command, argc, argv);
    applyServerOptions(o);
    if (command == "demo") {
      return cmdDemo(o);
    }
    if (command == "install") {
      return cmdInstall(o);
    }
    if (command == "settings") {
      return cmdSettings(o);
    }
    if (command == "request") {
      return cmdRequest(o);
    }
    if (command == "export") {
      return cmdExport(o);
    }
    if (command == "serve") {
      return cmdServe(o);
    }
    if (command == "sql") {
      return cmdSql(o);
    }
    if (command == "schema") {
      return cmdSchema(o);
    }
    if (command == "check-edi") {
      return cmdCheckEdi(o);
    }
    throw UsageError("Unknown command: " + command);
  } catch (const UsageError& e) {
    std::cerr << "zalmor-sim: " << e.what() << "\n(see zalmor-sim --help)" << std::endl;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zalmor-sim: " << e.what() << std::endl;
    return 1;
  }
}
