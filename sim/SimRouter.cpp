#include "sim/SimRouter.h"

#include "sim/SimCatalog.h"
#include "sim/SimForms.h"
#include "sim/SimServerRules.h"

#include <cctype>
#include <regex>

namespace zsim {

namespace {

const FormCatalogue& catalogue() {
  static const FormCatalogue all = [] {
    FormCatalogue forms;
    AddBatchForms(forms);
    AddFrameworkForms(forms);
    AddExportForms(forms);
    AddInstallForms(forms);
    AddCustomizingForms(forms);
    AddRegistrationForms(forms);
    AddEditorForms(forms);
    return forms;
  }();
  return all;
}

// SQLite's texts for missing tables read like the server's.
SimError serverStyle(const SimError& e) {
  const std::string msg = e.what();
  const std::string prefix = "no such table: ";
  if (msg.starts_with(prefix)) {
    std::string name = msg.substr(prefix.size());
    if (name.starts_with("temp.")) {
      name = name.substr(5);
    }
    return SimError("Invalid object name '" + name + "'.", 208);
  }
  return e;
}

} // namespace

std::vector<std::string> KnownStatementForms() {
  return catalogue().Names();
}

SimResult RunStatement(SimConnection& db, const std::string& batch) {
  const LiteralShelfScope scope;
  // A part of a batch routed again gets its shelved literals back first.
  const std::string sql = RestoreLiterals(batch);
  // What the server refuses while it compiles the batch.
  CheckBatch(db, sql);
  // Plugin tables, constraints, indexes and modules, and the catalogue queries over them.
  if (SimResult kat; RunCatalogStatement(db, sql, kat)) {
    return kat;
  }
  std::string normalized = ShelveLiterals(NormalizeSql(sql));
  // A SET of a session option at the head of a batch stays on the connection after the batch,
  // as on the server.
  static const std::regex setOption(R"(^SET ([A-Za-z_]+) (ON|OFF)(?: |$))", std::regex::icase);
  for (std::smatch m;
       std::regex_search(normalized, m, setOption, std::regex_constants::match_continuous);) {
    std::string option = m[1].str();
    for (char& c : option) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    db.Session().setOptions[option] = m[2].length() == 2;
    normalized = m.suffix().str();
  }
  if (normalized.empty()) {
    return SimResult{};
  }
  try {
    SimResult result;
    if (catalogue().Run(db, normalized, result)) {
      return result;
    }
  } catch (const SimError& e) {
    throw serverStyle(e);
  }
  throw SimError("Statement not known to the simulated host: " + FirstLine(sql));
}

} // namespace zsim
