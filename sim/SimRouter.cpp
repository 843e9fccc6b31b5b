#include "sim/SimRouter.h"

#include "sim/SimForms.h"

namespace zsim {

namespace {

const FormCatalogue& catalogue() {
  static const FormCatalogue all = [] {
    FormCatalogue forms;
    AddFrameworkForms(forms);
    AddExportForms(forms);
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
    return SimError("Invalid object name '" + name + "'.");
  }
  return e;
}

} // namespace

std::vector<std::string> KnownStatementForms() {
  return catalogue().Names();
}

SimResult RunStatement(SimConnection& db, const std::string& sql) {
  const std::string normalized = NormalizeSql(sql);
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
