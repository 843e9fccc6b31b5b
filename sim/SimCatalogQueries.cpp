/*
 * Answers the fixed SELECT forms a client sends against the server's system views (sysobjects,
 * syscolumns, sys.objects, sys.indexes and others) from the simulated catalogue store. Each form
 * is a text template with placeholders, turned once into a case-insensitive regex and paired with
 * a handler in a static table. AnswerCatalogQuery screens the normalized statement, tries the
 * patterns in table order and, on the first match, ensures the catalogue exists and runs that
 * handler. Handlers read the store and return rows in the column order the form selects. Literals
 * turns captured N'...' lists back into plain names.
 */
#include "sim/SimCatalogQueries.h"

#include "sim/SimCatalogStore.h"
#include "sim/SimPatterns.h"
#include "sim/SimText.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <utility>

namespace zsim::catalog {

namespace {

// ---- queries ---------------------------------------------------------------------------------

// A catalogue query form: its text with {L} for a list of Unicode literals, {N} for one
// literal and {I} for a number, compared after blanks are collapsed.
std::regex queryPattern(const std::string& tmpl) {
  // The template is normalized the same way incoming statements are, so runs of blanks in it match
  // the collapsed blanks of the statement.
  const std::string norm = NormalizeSql(tmpl);
  std::string re;
  for (std::size_t i = 0; i < norm.size(); ++i) {
    if (norm.compare(i, 3, "{L}") == 0) {
      // One capture group holding a whole run of N'...' literals, each optionally followed by
      // space, comma and space, with doubled quotes allowed inside; for example N'A', N'B''s' is
      // one capture. All inner groups are non-capturing, so each placeholder adds exactly one
      // group, numbered in template order.
      re += R"(((?:N'(?:[^']|'')*' ?,? ?)+))";
      // Together with the loop's ++i this skips all three characters of the placeholder.
      i += 2;
    } else if (norm.compare(i, 3, "{N}") == 0) {
      re += R"((N'(?:[^']|'')*'))";
      i += 2;
    } else if (norm.compare(i, 3, "{I}") == 0) {
      re += R"((-?[0-9]+))";
      i += 2;
    } else {
      // Any other character must match itself, so regex metacharacters are escaped, including a
      // brace that does not start a placeholder.
      if (std::string(R"(\^$.|?*+()[]{}/)").find(norm[i]) != std::string::npos) {
        re += '\\';
      }
      re += norm[i];
    }
  }
  return std::regex(re, std::regex::icase);
}

// Membership goes through SameName, so the connection's own name comparison decides, not byte
// equality.
bool inList(SimConnection& db, const std::vector<std::string>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& s) { return SameName(db, s, name); });
}

// Pads a fixed-width run of columns: positions past the end of the list give NULL.
Variant nameOrNull(const std::vector<std::string>& names, std::size_t i) {
  return i < names.size() ? Variant(names[i]) : Variant::Null();
}

// Returns the id of the first user table found with that name, or 0 when there is none.
std::int64_t tableId(SimConnection& db, const std::string& table) {
  const auto o = Objects(db, "typ='U' AND nazev=?2", {Text(table)});
  return o.empty() ? 0 : o.front().id;
}

using Query = std::function<SimResult(SimConnection&, const std::smatch&)>;

// Rows for the three syscolumns forms: table, column, type, identity 0/1, nullable 0/1 and the
// three TypePrecision values, plus the computed text halves or the collation when asked. Names in
// the list that are not user tables give no rows, and tables are ordered by their ASCII-uppercased
// name.
SimResult columnRows(SimConnection& db, const std::vector<std::string>& tables, bool computed,
                     bool collation = false) {
  SimResult r;
  AdoptAll(db, tables);
  std::vector<std::string> sorted;
  for (const Object& o : Objects(db, "typ='U'")) {
    if (inList(db, tables, o.name)) {
      sorted.push_back(o.name);
    }
  }
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return AsciiUpper(a) < AsciiUpper(b);
  });
  for (const std::string& t : sorted) {
    for (const Column& c : Columns(db, t)) {
      // With computed false, columns that have computed text are skipped; with computed true,
      // those without it are skipped.
      if (c.computed.empty() == computed) {
        continue;
      }
      const auto p = TypePrecision(c);
      std::vector<Variant> row{Text(t),
                               Text(c.name),
                               Text(c.type),
                               Variant(c.identity ? 1 : 0),
                               Variant(c.nullable ? 1 : 0),
                               Variant(p[0]),
                               Variant(p[1]),
                               Variant(p[2])};
      if (computed) {
        // Mirrors substring(text,1,2000)+'|' and substring(text,2001,2000)+'|': a 2500-character
        // expression gives its first 2000 characters plus '|' and the last 500 plus '|'; a
        // 30-character one gives the text plus '|' and a lone '|'. Anything past 4000 characters
        // is not returned.
        row.push_back(Text(c.computed.substr(0, 2000) + "|"));
        row.push_back(Text((c.computed.size() > 2000 ? c.computed.substr(2000, 2000) : "") + "|"));
      }
      if (collation) {
        row.push_back(c.collation.empty() ? Variant::Null() : Text(c.collation));
      }
      r.rows.push_back(std::move(row));
    }
  }
  // Columns are unnamed; their count comes from the first row, so an empty result has no columns.
  r.columns.assign(r.rows.empty() ? 0 : r.rows.front().size(), "");
  return r;
}

// A trigger counts as host-named when its name is LIKE prefix + parent table + '%' for any prefix
// in exclude; keepHostNamed selects that set or its complement. For table ORDERS and prefix et_, a
// trigger et_ORDERS_upd is host-named. Each row is parent+name, text, disabled flag, name.
SimResult triggerRows(SimConnection& db, const std::vector<std::string>& tables,
                      const std::vector<std::string>& exclude, bool keepHostNamed) {
  SimResult r;
  for (const Object& o : Objects(db, "typ='TR'")) {
    if (!inList(db, tables, o.parent)) {
      continue;
    }
    bool hostNamed = false;
    for (const std::string& prefix : exclude) {
      hostNamed = hostNamed || Like(o.name, prefix + o.parent + "%");
    }
    if (hostNamed != keepHostNamed) {
      continue;
    }
    r.rows.push_back(
        {Text(o.parent + o.name), Text(o.text), Variant(TriggerDisabled(db, o)), Text(o.name)});
  }
  return r;
}

// Built once on first call as a function-local static. Order matters because AnswerCatalogQuery
// stops at the first pattern that matches the whole statement.
const std::vector<std::pair<std::regex, Query>>& queries() {
  static const std::vector<std::pair<std::regex, Query>> all = [] {
    std::vector<std::pair<std::regex, Query>> q;
    auto add = [&](const std::string& tmpl, Query handler) {
      q.emplace_back(queryPattern(tmpl), std::move(handler));
    };
    // Tables that exist.
    add("SELECT name FROM sysobjects WHERE name IN({L}) AND xtype='U'",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          const auto names = Literals(m[1].str());
          AdoptAll(db, names);
          for (const Object& o : Objects(db, "typ='U'")) {
            if (inList(db, names, o.name)) {
              r.rows.push_back({Text(o.name)});
            }
          }
          return r;
        });
    // Shared head of the three syscolumns forms, which differ only in their extra columns and the
    // iscomputed filter.
    const std::string columnHead =
        "SELECT sysobjects.name, syscolumns.name, systypes.name, "
        "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'), syscolumns.isnullable, "
        "syscolumns.prec, syscolumns.xprec, syscolumns.scale";
    add(columnHead + " FROM sysobjects JOIN syscolumns ON sysobjects.id=syscolumns.id JOIN "
                     "systypes ON syscolumns.xusertype=systypes.xusertype WHERE "
                     "syscolumns.iscomputed=0 and sysobjects.xtype='U' AND sysobjects.name "
                     "IN({L}) ORDER BY sysobjects.name",
        [](SimConnection& db, const std::smatch& m) {
          return columnRows(db, Literals(m[1].str()), false);
        });
    // The same with each text column's collation (syscolumns.collation, NULL for the others).
    add(columnHead + ", syscolumns.collation FROM sysobjects JOIN syscolumns ON "
                     "sysobjects.id=syscolumns.id JOIN systypes ON "
                     "syscolumns.xusertype=systypes.xusertype WHERE syscolumns.iscomputed=0 and "
                     "sysobjects.xtype='U' AND sysobjects.name IN({L}) ORDER BY sysobjects.name",
        [](SimConnection& db, const std::smatch& m) {
          return columnRows(db, Literals(m[1].str()), false, true);
        });
    add(columnHead + ", substring(text, 1,2000) + '|', substring(text, 2001,2000) + '|' FROM "
                     "sysobjects JOIN syscolumns ON sysobjects.id=syscolumns.id JOIN systypes ON "
                     "syscolumns.xusertype=systypes.xusertype JOIN syscomments ON "
                     "syscolumns.id=syscomments.id AND syscolumns.colid=syscomments.number WHERE "
                     "syscolumns.iscomputed=1 and sysobjects.xtype='U' AND sysobjects.name "
                     "IN({L}) ORDER BY sysobjects.name",
        [](SimConnection& db, const std::smatch& m) {
          return columnRows(db, Literals(m[1].str()), true);
        });
    // Primary and unique keys.
    add("SELECT sysobjects.name, o2.name FROM sysobjects, sysobjects o2 WHERE sysobjects.xtype "
        "IN('UQ','PK') AND o2.id = sysobjects.parent_obj AND o2.name IN({L})",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          const auto tables = Literals(m[1].str());
          for (const Object& o : Objects(db, "typ IN ('PK','UQ')")) {
            if (inList(db, tables, o.parent)) {
              r.rows.push_back({Text(o.name), Text(o.parent)});
            }
          }
          return r;
        });
    // DEFAULT and CHECK constraints with their stored text.
    add("SELECT sysobjects.name, syscomments.text, "
        "OBJECTPROPERTY(sysobjects.id,'CnstIsDisabled'), o2.name FROM "
        "sysobjects,syscomments,sysobjects o2 WHERE sysobjects.id=syscomments.id AND "
        "sysobjects.xtype IN('D','C') AND o2.id=sysobjects.parent_obj AND o2.name IN({L})",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          const auto tables = Literals(m[1].str());
          for (const Object& o : Objects(db, "typ IN ('D','C')")) {
            if (inList(db, tables, o.parent)) {
              r.rows.push_back({Text(o.name), Text(o.text), Variant(o.disabled), Text(o.parent)});
            }
          }
          return r;
        });
    // Foreign keys with up to sixteen referenced columns.
    std::string fk = "SELECT OBJECTPROPERTY(constid,'CnstIsDisabled'), OBJECT_NAME(constid), "
                     "OBJECT_NAME(rkeyid)";
    // The sixteen COL_NAME columns must stay in step with the sixteen values the handler below
    // appends.
    for (int i = 1; i <= 16; ++i) {
      fk += ", COL_NAME(rkeyid,rkey" + std::to_string(i) + ")";
    }
    fk += ", OBJECT_NAME(fkeyid) FROM sysreferences JOIN sysobjects ON fkeyid=id WHERE name "
          "IN({L})";
    add(fk, [](SimConnection& db, const std::smatch& m) {
      SimResult r;
      const auto tables = Literals(m[1].str());
      for (const Object& o : Objects(db, "typ='F'")) {
        if (!inList(db, tables, o.parent)) {
          continue;
        }
        std::vector<Variant> row{Variant(o.disabled), Text(o.name), Text(o.refTable)};
        // Referenced columns past the sixteenth are dropped; missing ones become NULL.
        const auto cols = NameList(o.refColumns);
        for (std::size_t i = 0; i < 16; ++i) {
          row.push_back(nameOrNull(cols, i));
        }
        row.push_back(Text(o.parent));
        r.rows.push_back(std::move(row));
      }
      return r;
    });
    // Triggers of tables, the host's own (et_ and et_ntf_ + table) apart.
    const std::string trigHead =
        "SELECT o2.name + sys.objects.name, sys.sql_modules.definition, "
        "OBJECTPROPERTY(sys.objects.object_id,'ExecIsTriggerDisabled'), sys.objects.name FROM "
        "sys.objects JOIN sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id "
        "JOIN sys.objects o2 ON o2.object_id = sys.objects.parent_object_id AND "
        "sys.objects.type='TR' AND o2.name IN({L}) ";
    add(trigHead + "AND sys.objects.name NOT LIKE {N}+o2.name+{N} AND sys.objects.name NOT LIKE "
                   "{N}+o2.name+{N}",
        [](SimConnection& db, const std::smatch& m) {
          // Groups here are {L}=1 and the four {N} literals 2 to 5. Only the prefixes before
          // o2.name (2 and 4) are used; triggerRows supplies the trailing '%' itself, so groups 3
          // and 5 are ignored.
          return triggerRows(db, Literals(m[1].str()),
                             {Literals(m[2].str()).front(), Literals(m[4].str()).front()}, false);
        });
    // Only the single LIKE prefix is passed, and keepHostNamed is true, so this form returns just
    // the host's own triggers.
    add(trigHead + "AND sys.objects.name LIKE {N}+o2.name+{N}",
        [](SimConnection& db, const std::smatch& m) {
          return triggerRows(db, Literals(m[1].str()), {Literals(m[2].str()).front()}, true);
        });
    // Indexes named I.. of tables with a name prefix.
    std::string ix = "SELECT name ,OBJECT_NAME(object_id) "
                     ",INDEXPROPERTY(object_id,name,'IsClustered') "
                     ",INDEXPROPERTY(object_id,name,'IsUnique') ,ISNULL(filter_definition,'')";
    // Eight INDEX_COL columns, matched by the eight values appended in the handler.
    for (int i = 1; i <= 8; ++i) {
      ix += " ,INDEX_COL(OBJECT_NAME(object_id),index_id," + std::to_string(i) + ")";
    }
    ix += " ,object_id ,index_id FROM sys.indexes WHERE index_id > 0 AND "
          "INDEXPROPERTY(object_id,name,'IsStatistics') = 0 AND name LIKE N'I%' AND "
          "OBJECT_NAME(object_id) LIKE {N}";
    add(ix, [](SimConnection& db, const std::smatch& m) {
      SimResult r;
      const std::string pattern = Literals(m[1].str()).front();
      // The index list is read straight from the sim_kat_indexy table for the current database,
      // ordered by table and index_id so rows come out in that order.
      const SimResult idx =
          db.Query("SELECT tabulka, nazev, index_id, sloupce, filtr, clustered, unikatni FROM "
                   "sim_kat_indexy WHERE db=?1 ORDER BY tabulka, index_id",
                   {Text(CurrentDatabase(db))}, "TTITTII");
      for (const auto& row : idx.rows) {
        const std::string table = row[0].ToStr();
        const std::string name = row[1].ToStr();
        // The form's name filters are applied here in code: index names LIKE 'I%' and table names
        // LIKE the captured pattern.
        if (!Like(name, "I%") || !Like(table, pattern)) {
          continue;
        }
        // Clustered and unique flags pass through as stored; a NULL or empty filter becomes '', as
        // ISNULL(filter_definition,'') would give.
        std::vector<Variant> out{Text(name), Text(table), row[5], row[6],
                                 Text(row[4].IsNullOrEmpty() ? std::string() : row[4].ToStr())};
        const auto cols = NameList(row[3].ToStr());
        for (std::size_t i = 0; i < 8; ++i) {
          out.push_back(nameOrNull(cols, i));
        }
        // object_id is the user table's id, or 0 when no table object carries that name.
        out.push_back(Variant(tableId(db, table)));
        out.push_back(row[2]);
        r.rows.push_back(std::move(out));
      }
      return r;
    });
    // The two {I} captures are the object id (group 1) and index id (group 2). The table is found
    // by id, then its index by table name and index_id; an unknown id gives no rows.
    add("SELECT COL_NAME(object_id, column_id) FROM sys.index_columns WHERE object_id = {I} AND "
        "index_id = {I} AND is_included_column = 1 ORDER BY index_column_id",
        [](SimConnection& db, const std::smatch& m) {
          SimResult r;
          for (const Object& o : Objects(db, "typ='U' AND id=?2", {Variant(ToInt(m[1].str()))})) {
            const SimResult idx = db.Query(
                "SELECT included FROM sim_kat_indexy WHERE db=?1 AND "
                "tabulka=?2 AND index_id=?3",
                {Text(CurrentDatabase(db)), Text(o.name), Variant(ToInt(m[2].str()))}, "T");
            for (const auto& row : idx.rows) {
              for (const std::string& c :
                   NameList(row[0].IsNullOrEmpty() ? std::string() : row[0].ToStr())) {
                // Empty names from the stored included-column list are not returned as rows.
                if (!c.empty()) {
                  r.rows.push_back({Text(c)});
                }
              }
            }
          }
          return r;
        });
    // The columns of one table with their defaults, for editing its records.
    add("SELECT col.name, t.name, COLUMNPROPERTY(o1.id, col.name, 'IsIdentity'), "
        "col.isnullable, col.prec, col.scale, sc.text FROM syscolumns col JOIN sysobjects o1 ON "
        "o1.id = col.id JOIN systypes t ON t.xusertype = col.xusertype LEFT JOIN syscomments sc "
        "ON sc.ID = col.cdefault WHERE col.iscomputed = 0 and o1.xtype = 'U' AND o1.name = {N}",
        [](SimConnection& db, const std::smatch& m) {
          // Since {N} matched exactly one N'...' literal, Literals yields one name and front() is
          // always valid here.
          SimResult r;
          const std::string table = Literals(m[1].str()).front();
          Adopt(db, table);
          for (const Column& c : Columns(db, table)) {
            if (!c.computed.empty()) {
              continue;
            }
            const auto p = TypePrecision(c);
            // A column's default is the text of a 'D' object whose parent is this table and whose
            // column list equals the column name; with none, the last value is NULL.
            const auto d =
                Objects(db, "typ='D' AND rodic=?2 AND sloupce=?3", {Text(table), Text(c.name)});
            // Only prec and scale are returned here, as TypePrecision's first and third values,
            // matching col.prec and col.scale.
            r.rows.push_back({Text(c.name), Text(c.type), Variant(c.identity ? 1 : 0),
                              Variant(c.nullable ? 1 : 0), Variant(p[0]), Variant(p[2]),
                              d.empty() ? Variant::Null() : Text(d.front().text)});
          }
          return r;
        });
    // Stored procedures and functions with their definitions.
    auto modules = [](const std::string& types) {
      // Factory for the module forms: the quoted type codes are spliced into the Objects filter,
      // and rows are name and stored definition for the listed names.
      return [types](SimConnection& db, const std::smatch& m) {
        SimResult r;
        const auto names = Literals(m[1].str());
        for (const Object& o : Objects(db, "typ IN (" + types + ")")) {
          if (inList(db, names, o.name)) {
            r.rows.push_back({Text(o.name), Text(o.text)});
          }
        }
        return r;
      };
    };
    const std::string modHead =
        "SELECT sys.objects.name, sys.sql_modules.definition FROM sys.objects JOIN "
        "sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id WHERE ";
    add(modHead + "sys.objects.type = 'P' AND sys.objects.name IN({L})", modules("'P'"));
    add(modHead + "sys.objects.type IN('FN','IF','TF') AND sys.objects.name IN({L})",
        modules("'FN'"));
    return q;
  }();
  return all;
}

} // namespace

// Each N'...' literal in order, with its body passed through UnquoteN; text with no such literal
// gives an empty vector.
std::vector<std::string> Literals(const std::string& list) {
  std::vector<std::string> out;
  static const std::regex re(R"(N'((?:[^']|'')*)')");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), re); it != std::sregex_iterator();
       ++it) {
    out.push_back(UnquoteN((*it)[1].str()));
  }
  return out;
}

// Returns true only when a known form matched, with result replaced; on false, result is left as
// it was.
bool AnswerCatalogQuery(SimConnection& db, const std::string& normalized, SimResult& result) {
  // Catalogue queries read the system views; everything else is another form's.
  if (!AsciiUpper(normalized).starts_with("SELECT ") ||
      (normalized.find("sysobjects") == std::string::npos &&
       normalized.find("sys.") == std::string::npos)) {
    return false;
  }
  std::smatch m;
  for (const auto& [pattern, handler] : queries()) {
    // regex_match requires the whole normalized statement to fit the pattern, not just a part of
    // it.
    if (std::regex_match(normalized, m, pattern)) {
      // The catalogue is set up only once a form has matched, so other SELECTs never trigger it.
      EnsureCatalogue(db);
      result = handler(db, m);
      // Handlers other than columnRows leave columns empty; unnamed columns sized to the first row
      // are filled in so readers still know the row width.
      if (result.columns.empty() && !result.rows.empty()) {
        result.columns.assign(result.rows.front().size(), "");
      }
      return true;
    }
  }
  return false;
}

} // namespace zsim::catalog
