// Database helpers every part of the plugin shares. Each takes the request's host first.
#pragma once

#include "hostapi/Zalmor.h"

#include <string>

namespace plg {

// EXEC dbo.hp_ZapisDoZurnalu A,B,N'<system name> - <text>' with the journal text cut to its
// first 255 characters; the system name is the plugin's (PluginSystemoveJmeno).
void plgZapisDoZurnalu(const Zalmor& zalmor, const std::string& systemoveJmeno, int a, int b,
                       const std::string& text);
// SELECT DB_NAME()
std::string plgNazevDB(const Zalmor& zalmor);
// Whether the table has the column.
bool plgExistujeSloupec(const Zalmor& zalmor, const std::string& table, const std::string& column);

} // namespace plg
