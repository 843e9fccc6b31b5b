#include "install/plgPorovnani.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"
#include "install/plgSkriptyInstalace.h"
#include "install/plgTabulky.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace plg {

namespace {

constexpr std::string_view kDotazTabulky =
    "SELECT name FROM sysobjects WHERE name IN(%s) AND xtype='U'";

constexpr std::string_view kDotazSloupce =
    "SELECT sysobjects.name,\r"
    "syscolumns.name,\r"
    "systypes.name,\r"
    "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),\r"
    "syscolumns.isnullable,\r"
    "syscolumns.prec,\r"
    "syscolumns.xprec,\r"
    "syscolumns.scale\r"
    "FROM sysobjects\r"
    "JOIN syscolumns ON sysobjects.id=syscolumns.id\r"
    "JOIN systypes ON syscolumns.xusertype=systypes.xusertype\r"
    "WHERE syscolumns.iscomputed=0 and sysobjects.xtype='U' AND sysobjects.name IN(%s)\r"
    "ORDER BY sysobjects.name";

constexpr std::string_view kDotazPocitane =
    "SELECT sysobjects.name,\r"
    "syscolumns.name,\r"
    "systypes.name,\r"
    "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'),\r"
    "syscolumns.isnullable,\r"
    "syscolumns.prec,\r"
    "syscolumns.xprec,\r"
    "syscolumns.scale,\r"
    "substring(text,    1,2000) + '|',\r"
    "substring(text, 2001,2000) + '|'\r"
    "FROM sysobjects\r"
    "JOIN syscolumns ON sysobjects.id=syscolumns.id\r"
    "JOIN systypes ON syscolumns.xusertype=systypes.xusertype\r"
    "JOIN syscomments ON syscolumns.id=syscomments.id AND syscolumns.colid=syscomments.number\r"
    "WHERE syscolumns.iscomputed=1 and sysobjects.xtype='U' AND sysobjects.name IN(%s)\r"
    "ORDER BY sysobjects.name";

constexpr std::string_view kDotazKlice =
    "SELECT sysobjects.name, o2.name FROM sysobjects, sysobjects o2 WHERE sysobjects.xtype "
    "IN('UQ','PK') AND o2.id = sysobjects.parent_obj AND o2.name IN(%s)";

constexpr std::string_view kDotazOmezeni = "SELECT sysobjects.name,\r"
                                           "syscomments.text,\r"
                                           "OBJECTPROPERTY(sysobjects.id,'CnstIsDisabled'),\r"
                                           "o2.name\r"
                                           "FROM sysobjects,syscomments,sysobjects o2\r"
                                           "WHERE sysobjects.id=syscomments.id\r"
                                           "AND sysobjects.xtype IN('D','C')\r"
                                           "AND o2.id=sysobjects.parent_obj\r"
                                           "AND o2.name IN(%s)";

constexpr std::string_view kDotazCiziKlice = "SELECT OBJECTPROPERTY(constid,'CnstIsDisabled'),\r"
                                             "OBJECT_NAME(constid),\r"
                                             "OBJECT_NAME(rkeyid),\r"
                                             "COL_NAME(rkeyid,rkey1),\r"
                                             "COL_NAME(rkeyid,rkey2),\r"
                                             "COL_NAME(rkeyid,rkey3),\r"
                                             "COL_NAME(rkeyid,rkey4),\r"
                                             "COL_NAME(rkeyid,rkey5),\r"
                                             "COL_NAME(rkeyid,rkey6),\r"
                                             "COL_NAME(rkeyid,rkey7),\r"
                                             "COL_NAME(rkeyid,rkey8),\r"
                                             "COL_NAME(rkeyid,rkey9),\r"
                                             "COL_NAME(rkeyid,rkey10),\r"
                                             "COL_NAME(rkeyid,rkey11),\r"
                                             "COL_NAME(rkeyid,rkey12),\r"
                                             "COL_NAME(rkeyid,rkey13),\r"
                                             "COL_NAME(rkeyid,rkey14),\r"
                                             "COL_NAME(rkeyid,rkey15),\r"
                                             "COL_NAME(rkeyid,rkey16),\r"
                                             "OBJECT_NAME(fkeyid)\r"
                                             "FROM sysreferences\r"
                                             "JOIN sysobjects ON fkeyid=id WHERE name IN(%s)";

constexpr std::string_view kDotazTriggery =
    "SELECT o2.name + sys.objects.name,\r"
    "sys.sql_modules.definition,\r"
    "OBJECTPROPERTY(sys.objects.object_id,'ExecIsTriggerDisabled'),\r"
    "sys.objects.name\r"
    "FROM sys.objects\r"
    "JOIN sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id\r"
    "JOIN sys.objects o2 ON o2.object_id = sys.objects.parent_object_id\r"
    "AND sys.objects.type='TR'\r"
    "AND o2.name IN(%s)\r"
    "AND sys.objects.name NOT LIKE %s+o2.name+%s \r"
    "AND sys.objects.name NOT LIKE %s+o2.name+%s ";

constexpr std::string_view kDotazExterniTriggery =
    "SELECT o2.name + sys.objects.name,\r"
    "sys.sql_modules.definition,\r"
    "OBJECTPROPERTY(sys.objects.object_id,'ExecIsTriggerDisabled'),\r"
    "sys.objects.name\r"
    "FROM sys.objects\r"
    "JOIN sys.sql_modules ON sys.objects.object_id = sys.sql_modules.object_id\r"
    "JOIN sys.objects o2 ON o2.object_id = sys.objects.parent_object_id\r"
    "AND sys.objects.type='TR'\r"
    "AND o2.name IN(%s)\r"
    "AND sys.objects.name LIKE %s+o2.name+%s ";

constexpr std::string_view kDotazIndexy = "SELECT name\r"
                                          ",OBJECT_NAME(object_id)\r"
                                          ",INDEXPROPERTY(object_id,name,'IsClustered')\r"
                                          ",INDEXPROPERTY(object_id,name,'IsUnique')\r"
                                          ",ISNULL(filter_definition,'')\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,1)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,2)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,3)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,4)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,5)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,6)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,7)\r"
                                          ",INDEX_COL(OBJECT_NAME(object_id),index_id,8)\r"
                                          ",object_id\r"
                                          ",index_id\r"
                                          "FROM sys.indexes\r"
                                          "WHERE\r"
                                          "index_id > 0\r"
                                          "AND INDEXPROPERTY(object_id,name,'IsStatistics') = 0\r"
                                          "AND name LIKE N'I%%'\r"
                                          "AND OBJECT_NAME(object_id) LIKE %s";

constexpr std::string_view kDotazIncluded = "SELECT COL_NAME(object_id, column_id)\r"
                                            "FROM sys.index_columns\r"
                                            "WHERE object_id = %s\r"
                                            "AND index_id = %s\r"
                                            "AND is_included_column = 1\r"
                                            "ORDER BY index_column_id";

constexpr std::string_view kDotazProcedury = "SELECT sys.objects.name,\r"
                                             "sys.sql_modules.definition\r"
                                             "FROM sys.objects\r"
                                             "JOIN sys.sql_modules ON sys.objects.object_id = "
                                             "sys.sql_modules.object_id\r"
                                             "WHERE sys.objects.type = 'P'\r"
                                             "AND sys.objects.name IN(%s)";
constexpr std::string_view kDotazFunkce = "SELECT sys.objects.name,\r"
                                          "sys.sql_modules.definition\r"
                                          "FROM sys.objects\r"
                                          "JOIN sys.sql_modules ON sys.objects.object_id = "
                                          "sys.sql_modules.object_id\r"
                                          "WHERE sys.objects.type IN('FN','IF','TF')\r"
                                          "AND sys.objects.name IN(%s)";

constexpr std::string_view kNeznamaTabulka = "??????";

void Zpravy() {
  ui::AktualniToolkit().ProcessMessages();
}

std::string Text(const ZaQuery& q, int i) {
  const Variant v = q.Field(i);
  return v.IsNullOrEmpty() ? std::string() : v.ToStr();
}
int Cislo(const ZaQuery& q, int i) {
  const Variant v = q.Field(i);
  return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}

bool Mensi(const std::string& a, const std::string& b) {
  return UpperCase(a) < UpperCase(b);
}

std::string BezZnaku(std::string text, std::string_view znaky) {
  return plgOdstranZnaky(text, znaky);
}

std::string NahradBezOhledu(std::string text, const std::string& co, const std::string& cim) {
  std::string velky = UpperCase(text);
  const std::string hledany = UpperCase(co);
  for (std::size_t pos = velky.find(hledany); pos != std::string::npos;
       pos = velky.find(hledany, pos + cim.size())) {
    text.replace(pos, co.size(), cim);
    velky.replace(pos, co.size(), UpperCase(cim));
  }
  return text;
}

// A module or trigger text for comparing: lines without trailing blanks, no trailing lines.
std::string TextKPorovnani(const std::string& text) {
  std::string vysledek;
  std::size_t od = 0;
  while (od <= text.size()) {
    std::size_t konec = text.find_first_of("\r\n", od);
    if (konec == std::string::npos) {
      konec = text.size();
    }
    vysledek += TrimRight(text.substr(od, konec - od)) + "\n";
    if (konec < text.size() && text[konec] == '\r' && konec + 1 < text.size() &&
        text[konec + 1] == '\n') {
      ++konec;
    }
    od = konec + 1;
  }
  while (!vysledek.empty() && (vysledek.back() == '\n' || vysledek.back() == ' ')) {
    vysledek.pop_back();
  }
  return vysledek;
}

// The definition from its CREATE onwards.
std::string OdCreate(const std::string& text) {
  const std::size_t pos = UpperCase(text).find("CREATE ");
  return pos == std::string::npos ? text : text.substr(pos);
}

// The word after `klic` (case ignored), up to a blank, "(" or the end.
std::string SlovoZa(const std::string& text, const std::string& klic, std::size_t* kde = nullptr) {
  const std::string velky = UpperCase(text);
  std::size_t pos = velky.find(klic);
  if (pos == std::string::npos) {
    return {};
  }
  pos += klic.size();
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) {
    ++pos;
  }
  std::size_t konec = pos;
  while (konec < text.size() && std::isspace(static_cast<unsigned char>(text[konec])) == 0 &&
         text[konec] != '(') {
    ++konec;
  }
  if (kde != nullptr) {
    *kde = pos;
  }
  return text.substr(pos, konec - pos);
}

std::string BezSchematu(std::string jmeno) {
  jmeno = BezZnaku(jmeno, "[]");
  if (StartsText("DBO.", jmeno)) {
    jmeno = jmeno.substr(4);
  }
  return jmeno;
}

std::vector<std::string> RozdelSeznam(const std::string& text) {
  std::vector<std::string> casti;
  std::size_t od = 0;
  for (;;) {
    const std::size_t carka = text.find(',', od);
    casti.push_back(BezZnaku(
        text.substr(od, carka == std::string::npos ? std::string::npos : carka - od), " "));
    if (carka == std::string::npos) {
      return casti;
    }
    od = carka + 1;
  }
}

std::string SpojSeznam(const std::vector<std::string>& casti) {
  std::string text;
  for (const std::string& c : casti) {
    text += (text.empty() ? "" : ",") + c;
  }
  return text;
}

// The walk over two sorted lists: matches, missing declared and redundant database items.
struct TplgPruchod {
  bool databazeNejdriv = false;
  bool prebyvajiciIgnorovat = false;
  std::function<bool(std::size_t d, std::size_t b)> shoda;
  std::function<void(std::size_t d, std::size_t b)> naShodu;
  std::function<void(std::size_t d)> chybi;
  std::function<void(std::size_t b)> prebyva;

  void Projdi(std::size_t pocetD, std::size_t pocetB) const {
    std::size_t k = 0;
    std::size_t j = 0;
    auto zbytecne = [this](std::size_t b) {
      if (!prebyvajiciIgnorovat) {
        prebyva(b);
      }
    };
    auto hledejVDeklaraci = [&]() {
      for (std::size_t l = k + 1; l < pocetD; ++l) {
        if (shoda(l, j)) {
          for (std::size_t m = k; m < l; ++m) {
            chybi(m);
          }
          naShodu(l, j);
          k = l + 1;
          ++j;
          return true;
        }
      }
      return false;
    };
    auto hledejVDatabazi = [&]() {
      for (std::size_t l = j + 1; l < pocetB; ++l) {
        if (shoda(k, l)) {
          for (std::size_t m = j; m < l; ++m) {
            zbytecne(m);
          }
          naShodu(k, l);
          j = l + 1;
          ++k;
          return true;
        }
      }
      return false;
    };
    while (k < pocetD && j < pocetB) {
      if (shoda(k, j)) {
        naShodu(k, j);
        ++k;
        ++j;
        continue;
      }
      const bool nalezeno = databazeNejdriv ? (hledejVDatabazi() || hledejVDeklaraci())
                                            : (hledejVDeklaraci() || hledejVDatabazi());
      if (!nalezeno) {
        chybi(k);
        zbytecne(j);
        ++k;
        ++j;
      }
    }
    for (; k < pocetD; ++k) {
      chybi(k);
    }
    for (; j < pocetB; ++j) {
      zbytecne(j);
    }
  }
};

template <class T>
void Setrid(std::vector<T>& seznam) {
  std::stable_sort(seznam.begin(), seznam.end(),
                   [](const T& a, const T& b) { return Mensi(a.Jmeno, b.Jmeno); });
}

struct TplgDeklOmezeni {
  std::string Jmeno;
  std::string Tabulka;
  const TplgConstraintTabulky* Def = nullptr;
};

// Declared constraints of the given kinds of the tables of a database.
std::vector<TplgDeklOmezeni> DeklarovanaOmezeni(int legislativa, const std::string& aktDB,
                                                const std::string& testDB,
                                                std::initializer_list<TplgConstraint> druhy) {
  std::vector<TplgDeklOmezeni> seznam;
  for (int i = 1; i < plgPocetTabulek(); ++i) {
    const TplgTabulkaDef* t = plgTabulkaDef(i);
    if (!TabulkaVDatabazi(t, legislativa, aktDB, testDB, false)) {
      continue;
    }
    for (const TplgConstraintTabulky& c : t->Constraints) {
      if (std::find(druhy.begin(), druhy.end(), c.Typ) != druhy.end()) {
        seznam.push_back({c.JmenoSys, t->JmenoSys, &c});
      }
    }
  }
  Setrid(seznam);
  return seznam;
}

// ---- Expressions in the server's stored form ----
//
// The server keeps a CHECK, DEFAULT, computed column or index filter in a form of its own:
// BETWEEN as two comparisons, [NOT] IN as comparisons joined by OR (values in reverse order)
// or AND, != as <>, CAST as CONVERT (with a style where it adds one), numbers in parentheses
// and names in brackets. Both texts are brought to one canonical token sequence.

using Tokeny = std::vector<std::string>;

Tokeny Tokenizuj(const std::string& text) {
  Tokeny tokeny;
  const std::size_t n = text.size();
  auto znakJmena = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '@' || c == '#' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
  };
  for (std::size_t i = 0; i < n;) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
    } else if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && text[i + 1] == '\'')) {
      std::size_t j = text.find('\'', i) + 1;
      for (;;) {
        const std::size_t k = text.find('\'', j);
        if (k == std::string::npos) {
          j = n;
          break;
        }
        if (k + 1 < n && text[k + 1] == '\'') {
          j = k + 2;
          continue;
        }
        j = k + 1;
        break;
      }
      tokeny.push_back(UpperCase(text.substr(i, j - i)));
      i = j;
    } else if (c == '[' || c == '"') {
      const char konec = c == '[' ? ']' : '"';
      std::string jmeno;
      std::size_t j = i + 1;
      for (; j < n; ++j) {
        if (text[j] == konec) {
          if (j + 1 < n && text[j + 1] == konec) {
            jmeno += konec;
            ++j;
            continue;
          }
          break;
        }
        jmeno += text[j];
      }
      tokeny.push_back(UpperCase(jmeno));
      i = j + 1;
    } else if (znakJmena(c)) {
      std::size_t j = i + 1;
      while (j < n && (znakJmena(text[j]) ||
                       (text[j] == '.' && std::isdigit(static_cast<unsigned char>(c)) != 0))) {
        ++j;
      }
      tokeny.push_back(UpperCase(text.substr(i, j - i)));
      i = j;
    } else {
      const std::string dva = text.substr(i, 2);
      if (dva == "<>" || dva == ">=" || dva == "<=" || dva == "!=" || dva == "!<" || dva == "!>") {
        tokeny.push_back(dva == "!=" ? "<>" : dva);
        i += 2;
      } else {
        tokeny.push_back(std::string(1, c));
        ++i;
      }
    }
  }
  return tokeny;
}

// The index of the parenthesis that closes the one at `od`, or the end.
std::size_t Zaviraci(const Tokeny& t, std::size_t od) {
  int hloubka = 0;
  for (std::size_t i = od; i < t.size(); ++i) {
    if (t[i] == "(") {
      ++hloubka;
    } else if (t[i] == ")" && --hloubka == 0) {
      return i;
    }
  }
  return t.size();
}

// The index of the parenthesis that opens the one that closes at `do_`.
std::size_t Oteviraci(const Tokeny& t, std::size_t zav) {
  int hloubka = 0;
  for (std::size_t i = zav + 1; i-- > 0;) {
    if (t[i] == ")") {
      ++hloubka;
    } else if (t[i] == "(" && --hloubka == 0) {
      return i;
    }
  }
  return 0;
}

// The parts of the list between the parentheses at `otv` and `zav`, split at top-level commas.
std::vector<Tokeny> Argumenty(const Tokeny& t, std::size_t otv, std::size_t zav) {
  std::vector<Tokeny> argumenty(1);
  int hloubka = 0;
  for (std::size_t i = otv + 1; i < zav; ++i) {
    if (t[i] == "(") {
      ++hloubka;
    } else if (t[i] == ")") {
      --hloubka;
    } else if (t[i] == "," && hloubka == 0) {
      argumenty.emplace_back();
      continue;
    }
    argumenty.back().push_back(t[i]);
  }
  return argumenty;
}

Tokeny BezZavorek(const Tokeny& t) {
  Tokeny vysledek;
  for (const std::string& s : t) {
    if (s != "(" && s != ")") {
      vysledek.push_back(s);
    }
  }
  return vysledek;
}

void Pripoj(Tokeny& kam, const Tokeny& co) {
  kam.insert(kam.end(), co.begin(), co.end());
}

// CAST(e AS t) as CONVERT(t,e); CONVERT(t,e,0) as CONVERT(t,e).
Tokeny Prevody(const Tokeny& t) {
  Tokeny vysledek;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool cast = t[i] == "CAST";
    if ((cast || t[i] == "CONVERT") && i + 1 < t.size() && t[i + 1] == "(") {
      const std::size_t zav = Zaviraci(t, i + 1);
      const Tokeny vnitrek = Prevody(Tokeny(t.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                                            t.begin() + static_cast<std::ptrdiff_t>(zav)));
      Tokeny obaleny{"("};
      Pripoj(obaleny, vnitrek);
      obaleny.push_back(")");
      std::vector<Tokeny> argumenty = Argumenty(obaleny, 0, obaleny.size() - 1);
      if (cast) {
        int hloubka = 0;
        std::size_t as = vnitrek.size();
        for (std::size_t k = 0; k < vnitrek.size(); ++k) {
          hloubka += vnitrek[k] == "(" ? 1 : vnitrek[k] == ")" ? -1 : 0;
          if (hloubka == 0 && vnitrek[k] == "AS") {
            as = k;
          }
        }
        argumenty = {
            Tokeny(vnitrek.begin() + static_cast<std::ptrdiff_t>(std::min(as + 1, vnitrek.size())),
                   vnitrek.end()),
            Tokeny(vnitrek.begin(), vnitrek.begin() + static_cast<std::ptrdiff_t>(as))};
      }
      if (argumenty.size() == 3 && BezZavorek(argumenty[2]) == Tokeny{"0"}) {
        argumenty.pop_back();
      }
      vysledek.push_back("CONVERT");
      vysledek.push_back("(");
      for (std::size_t a = 0; a < argumenty.size(); ++a) {
        if (a > 0) {
          vysledek.push_back(",");
        }
        Pripoj(vysledek, argumenty[a]);
      }
      vysledek.push_back(")");
      i = zav;
      continue;
    }
    vysledek.push_back(t[i]);
  }
  return vysledek;
}

// The operand that ends just before `pos`: a parenthesised group with the function name in
// front of it, or one name with its qualifiers.
std::size_t ZacatekOperandu(const Tokeny& t, std::size_t pos) {
  if (pos == 0) {
    return 0;
  }
  std::size_t zacatek = pos - 1;
  if (t[zacatek] == ")") {
    zacatek = Oteviraci(t, zacatek);
  }
  while (zacatek >= 2 && t[zacatek - 1] == ".") {
    zacatek -= 2;
  }
  if (zacatek >= 1 && t[zacatek] == "(" && t[zacatek - 1] != "(" &&
      std::isalpha(static_cast<unsigned char>(t[zacatek - 1][0])) != 0 && t[zacatek - 1] != "AND" &&
      t[zacatek - 1] != "OR" && t[zacatek - 1] != "NOT") {
    --zacatek;
    while (zacatek >= 2 && t[zacatek - 1] == ".") {
      zacatek -= 2;
    }
  }
  return zacatek;
}

// The end (exclusive) of the operand that starts at `pos`, stopping at a top-level AND or OR
// or at a parenthesis that closes outside it.
std::size_t KonecOperandu(const Tokeny& t, std::size_t pos) {
  int hloubka = 0;
  for (std::size_t i = pos; i < t.size(); ++i) {
    if (t[i] == "(") {
      ++hloubka;
    } else if (t[i] == ")") {
      if (--hloubka < 0) {
        return i;
      }
    } else if (hloubka == 0 && (t[i] == "AND" || t[i] == "OR")) {
      return i;
    }
  }
  return t.size();
}

// x [NOT] BETWEEN a AND b and x [NOT] IN (list) as the comparisons the server keeps.
Tokeny Porovnani(const Tokeny& t, bool obracene) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool between = t[i] == "BETWEEN";
    const bool in = t[i] == "IN" && i + 1 < t.size() && t[i + 1] == "(" &&
                    !(i + 2 < t.size() && t[i + 2] == "SELECT");
    if (!between && !in) {
      continue;
    }
    const bool ne = i > 0 && t[i - 1] == "NOT";
    const std::size_t konecX = ne ? i - 1 : i;
    const std::size_t zacatekX = ZacatekOperandu(t, konecX);
    const Tokeny x(t.begin() + static_cast<std::ptrdiff_t>(zacatekX),
                   t.begin() + static_cast<std::ptrdiff_t>(konecX));
    Tokeny nahrada{"("};
    std::size_t konec = 0;
    if (between) {
      const std::size_t a = KonecOperandu(t, i + 1);
      if (a >= t.size() || t[a] != "AND") {
        continue;
      }
      konec = KonecOperandu(t, a + 1);
      const Tokeny od(t.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      t.begin() + static_cast<std::ptrdiff_t>(a));
      const Tokeny po(t.begin() + static_cast<std::ptrdiff_t>(a) + 1,
                      t.begin() + static_cast<std::ptrdiff_t>(konec));
      Pripoj(nahrada, x);
      nahrada.push_back(ne ? "<" : ">=");
      Pripoj(nahrada, od);
      nahrada.push_back(ne ? "OR" : "AND");
      Pripoj(nahrada, x);
      nahrada.push_back(ne ? ">" : "<=");
      Pripoj(nahrada, po);
    } else {
      const std::size_t zav = Zaviraci(t, i + 1);
      konec = std::min(zav + 1, t.size());
      std::vector<Tokeny> hodnoty = Argumenty(t, i + 1, zav);
      if (obracene && !ne) {
        std::reverse(hodnoty.begin(), hodnoty.end());
      }
      for (std::size_t h = 0; h < hodnoty.size(); ++h) {
        if (h > 0) {
          nahrada.push_back(ne ? "AND" : "OR");
        }
        Pripoj(nahrada, x);
        nahrada.push_back(ne ? "<>" : "=");
        Pripoj(nahrada, hodnoty[h]);
      }
    }
    nahrada.push_back(")");
    Tokeny vysledek(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(zacatekX));
    Pripoj(vysledek, nahrada);
    vysledek.insert(vysledek.end(), t.begin() + static_cast<std::ptrdiff_t>(konec), t.end());
    return Porovnani(vysledek, obracene);
  }
  return t;
}

std::string Kanonicky(const std::string& text, bool obraceneIN) {
  const Tokeny t = BezZavorek(Porovnani(Prevody(Tokenizuj(text)), obraceneIN));
  std::string vysledek;
  for (const std::string& s : t) {
    vysledek += (vysledek.empty() ? "" : " ") + s;
  }
  return vysledek;
}

// The declared expression and the server's stored one mean the same.
bool StejnyUlozenyTvar(const std::string& vyrazDB, const std::string& vyrazDef) {
  const std::string db = Kanonicky(vyrazDB, false);
  return db == Kanonicky(vyrazDef, false) || db == Kanonicky(vyrazDef, true);
}

// A procedure or function the definitions declare for a database.
struct Modul {
  std::string Jmeno; // key: "DBO." + name
  std::string Nazev; // name without schema
  std::string Text;
};

// The declared procedures (functions) of the compared database, their names parsed from the
// source and given the schema dbo where they lack one.
std::vector<Modul> DeklarovaneModuly(bool funkce, int legislativa, const std::string& aktDB,
                                     const std::string& testDB) {
  std::vector<Modul> dekl;
  auto zpracuj = [&](const TplgMnozinaLegislativa& platnost, const std::string& databaze,
                     const std::string& text) {
    if (!PlatiProLegislativu(platnost, legislativa) ||
        !SameText(databaze.empty() ? aktDB : databaze, testDB)) {
      return;
    }
    std::string zdroj = Trim(text);
    std::size_t pozice = 0;
    std::string jmeno;
    if (funkce) {
      jmeno = SlovoZa(zdroj, "FUNCTION", &pozice);
    } else {
      jmeno = UpperCase(zdroj).find("PROCEDURE") != std::string::npos
                  ? SlovoZa(zdroj, "PROCEDURE", &pozice)
                  : SlovoZa(zdroj, "PROC", &pozice);
    }
    jmeno = UpperCase(BezZnaku(jmeno, "[]"));
    if (!jmeno.starts_with("DBO.")) {
      zdroj.insert(pozice, "dbo.");
      jmeno = "DBO." + jmeno;
    }
    const std::string identifikator = plgKonfigurace().PluginIdentifikator();
    if (funkce) {
      plgKontrolaJmenaFunkce(jmeno, identifikator);
    } else {
      plgKontrolaJmenaProcedury(jmeno, identifikator);
    }
    dekl.push_back({jmeno, jmeno.substr(4), zdroj});
  };
  if (funkce) {
    for (int i = 1; const TplgUzivatelskaFunkce* f = plgUzivatelskaFunkce(i); ++i) {
      zpracuj(f->Legislativa, f->Databaze, f->Text);
    }
  } else {
    for (int i = 1; const TplgUlozenaProcedura* p = plgUlozenaProcedura(i); ++i) {
      zpracuj(p->Legislativa, p->Databaze, p->Text);
    }
  }
  return dekl;
}

// The declared functions of the compared database that one of the expressions calls and the
// database does not hold yet, in declaration order.
std::vector<Modul> ChybejiciVolaneFunkce(const Zalmor& zalmor, int legislativa,
                                         const std::string& aktDB, const std::string& testDB,
                                         const std::vector<std::string>& vyrazy) {
  std::vector<Modul> volane;
  for (const Modul& m : DeklarovaneModuly(true, legislativa, aktDB, testDB)) {
    if (std::any_of(vyrazy.begin(), vyrazy.end(), [&](const std::string& v) {
          const Tokeny t = Tokenizuj(v);
          return std::find(t.begin(), t.end(), UpperCase(m.Nazev)) != t.end();
        })) {
      volane.push_back(m);
    }
  }
  if (volane.empty()) {
    return volane;
  }
  std::string where;
  for (const Modul& m : volane) {
    where += (where.empty() ? "" : ",") + plgQuotedStrN(m.Nazev);
  }
  for (ZaQuery q = zalmor.OpenSQL(Format(kDotazFunkce, {where})); !q.Eof(); q.Next()) {
    const std::string nazev = Text(q, 0);
    std::erase_if(volane, [&](const Modul& m) { return SameText(m.Nazev, nazev); });
  }
  return volane;
}

// The expressions of a table definition: computed columns, checks and defaults.
std::vector<std::string> VyrazyTabulky(const TplgTabulkaDef& t) {
  std::vector<std::string> vyrazy;
  for (const TplgAtributTabulky& a : t.Atributy) {
    for (const std::string* v : {&a.Pocitany, &a.CHECK, &a.ServerDEFAULT}) {
      if (!Trim(*v).empty()) {
        vyrazy.push_back(*v);
      }
    }
  }
  for (const TplgConstraintTabulky& c : t.Constraints) {
    if (!Trim(c.Vyraz).empty()) {
      vyrazy.push_back(c.Vyraz);
    }
  }
  return vyrazy;
}

// A declared constraint's prefix, table and columns: the columns as declared (a cut name
// no longer holds them all), from the name only where the declaration does not give them.
TplgRozlozeneOmezeni Rozloz(const TplgDeklOmezeni& o) {
  TplgRozlozeneOmezeni r = RozlozNazevOmezeni(o.Jmeno);
  r.Tabulka = o.Tabulka;
  const std::string& sloupce =
      o.Def->Typ == coForeignKey ? o.Def->VlastniAtributy : o.Def->Atributy;
  if (!Trim(sloupce).empty()) {
    r.Atributy = BezZnaku(sloupce, " ");
  }
  return r;
}

// The columns of a constraint found in the database: as declared when a declaration has its
// name, otherwise from its generated name.
bool Deklarovane(const std::vector<TplgDeklOmezeni>& dekl, const std::string& jmeno) {
  return std::any_of(dekl.begin(), dekl.end(),
                     [&](const TplgDeklOmezeni& d) { return SameText(d.Jmeno, jmeno); });
}

std::string SloupceOmezeni(const std::vector<TplgDeklOmezeni>& dekl, const std::string& jmeno) {
  for (const TplgDeklOmezeni& d : dekl) {
    if (SameText(d.Jmeno, jmeno)) {
      return Rozloz(d).Atributy;
    }
  }
  return RozlozNazevOmezeni(jmeno).Atributy;
}

} // namespace

// ---- Expressions ----

bool plgStejneVyrazy(const std::string& vyrazDB, const std::string& vyrazDef, int verzeServeru) {
  std::string db = vyrazDB;
  if (static_cast<unsigned>(verzeServeru) > 0x0FFFFFFFu) {
    db = NahradBezOhledu(db, "IS NOT DISTINCT FROM NULL", "IS NULL");
    db = NahradBezOhledu(db, "IS DISTINCT FROM NULL", "IS NOT NULL");
  }
  if (StejnyUlozenyTvar(db, vyrazDef)) {
    return true;
  }
  db = StringReplace(db, ",0)", "");
  return SameText(BezZnaku(db, " ()[]"), BezZnaku(vyrazDef, " ()[]"));
}

bool plgStejnyCheck(const std::string& vyrazDef, const std::string& vyrazDB,
                    const std::string& sloupec, int verzeServeru) {
  if (plgStejneVyrazy(vyrazDB, vyrazDef, verzeServeru)) {
    return true;
  }
  std::string d = UpperCase(vyrazDef);
  std::string b = UpperCase(vyrazDB);
  const std::string c = UpperCase(sloupec);
  auto odstranPrvni = [](std::string& text, const std::string& co) {
    const std::size_t pos = text.find(co);
    if (pos != std::string::npos) {
      text.erase(pos, co.size());
    }
  };
  std::size_t in = d.find(" IN ");
  if (in == std::string::npos) {
    in = d.find(" IN(");
  }
  if (in != std::string::npos) {
    d.erase(in + 1, 3);
    odstranPrvni(d, c);
    std::vector<std::string> hodnoty = RozdelSeznam(BezZnaku(d, "()"));
    b = BezZnaku(b, "()");
    const std::string prefix =
        "[" + c + (static_cast<unsigned>(verzeServeru) < 0x09000000u ? "] = " : "]=");
    while (!Trim(b).empty()) {
      if (!b.starts_with(prefix)) {
        return false;
      }
      b.erase(0, prefix.size());
      const std::size_t nebo = b.find(" OR ");
      const std::string hodnota = BezZnaku(b.substr(0, nebo), " ");
      b = nebo == std::string::npos ? std::string() : b.substr(nebo + 4);
      const auto it = std::find(hodnoty.begin(), hodnoty.end(), hodnota);
      if (it == hodnoty.end()) {
        return false;
      }
      hodnoty.erase(it);
    }
    return hodnoty.empty();
  }
  if (d.find(" BETWEEN ") != std::string::npos) {
    odstranPrvni(d, "BETWEEN ");
    odstranPrvni(d, c);
    const std::size_t a = d.find(" AND ");
    const std::string od = BezZnaku(d.substr(0, a), " ");
    const std::string po = a == std::string::npos ? std::string() : BezZnaku(d.substr(a + 5), " ");
    return b == "([" + c + "] >= " + od + " AND [" + c + "] <= " + po + ")";
  }
  d = BezZnaku(d, " []");
  b = BezZnaku(b, " []()");
  if (d == b) {
    return true;
  }
  return d == StringReplace(b, c, "");
}

// ---- Tables of a database ----

std::vector<std::pair<std::string, int>>
plgTabulkyDatabaze(int legislativa, const std::string& aktDB, const std::string& testDB) {
  std::vector<std::pair<std::string, int>> tabulky;
  for (int i = 1; i < plgPocetTabulek(); ++i) {
    const TplgTabulkaDef* t = plgTabulkaDef(i);
    if (!TabulkaVDatabazi(t, legislativa, "", "", false)) {
      continue;
    }
    if (SameText(t->Databaze.empty() ? aktDB : t->Databaze, testDB)) {
      tabulky.emplace_back(t->JmenoSys, i);
    }
  }
  return tabulky;
}

std::string plgTabWhere(const std::vector<std::pair<std::string, int>>& tabulky) {
  std::string text;
  for (const auto& [jmeno, cislo] : tabulky) {
    text += (text.empty() ? "" : ",") + plgQuotedStrN(jmeno);
  }
  return text;
}

bool plgKrokChybejiciTabulky(const Zalmor& zalmor, int legislativa, const std::string& aktDB,
                             const std::string& testDB, bool ticha) {
  std::vector<std::pair<std::string, int>> tabulky = plgTabulkyDatabaze(legislativa, aktDB, testDB);
  if (tabulky.empty()) {
    return true;
  }
  for (ZaQuery q = zalmor.OpenSQL(Format(kDotazTabulky, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    const std::string jmeno = Text(q, 0);
    std::erase_if(tabulky, [&](const auto& t) { return SameText(t.first, jmeno); });
    Zpravy();
  }
  if (tabulky.empty()) {
    return true;
  }
  std::vector<std::string> jmena;
  std::vector<std::string> prikazy;
  // The functions the new tables' expressions call come first.
  std::vector<std::string> vyrazy;
  for (const auto& [jmeno, cislo] : tabulky) {
    const std::vector<std::string> v = VyrazyTabulky(*plgTabulkaDef(cislo));
    vyrazy.insert(vyrazy.end(), v.begin(), v.end());
  }
  for (const Modul& f : ChybejiciVolaneFunkce(zalmor, legislativa, aktDB, testDB, vyrazy)) {
    prikazy.push_back(f.Text);
    prikazy.push_back(Format("GRANT ALL ON %s TO PUBLIC", {f.Jmeno}));
  }
  for (const auto& [jmeno, cislo] : tabulky) {
    jmena.push_back(jmeno);
    prikazy.push_back(plgCreateTable(cislo));
  }
  for (const auto& [jmeno, cislo] : tabulky) {
    const std::string& po = plgTabulkaDef(cislo)->AfterCreateTable;
    if (!po.empty()) {
      prikazy.push_back(po);
    }
  }
  return AlterChybejiciTabulky(zalmor, jmena, prikazy, ticha);
}

// ---- Extension columns of another type ----

std::vector<std::string> plgJineTypyExtAtributu(const Zalmor& zalmor, int legislativa) {
  constexpr std::string_view kJinyTyp =
      "Ext.atribut %s.%s má v databázi typ %s, deklarován je %s (typ se nemění)";
  constexpr std::string_view kPriponaExt = "_EXT";
  std::vector<const TplgExterniAtribut*> atributy;
  std::string where;
  for (int i = 1; const TplgExterniAtribut* a = plgExterniAtribut(i); ++i) {
    if (a->TypExtAtr == eaUserDef || !PlatiProLegislativu(a->Legislativa, legislativa)) {
      continue;
    }
    const std::string tabulka = plgQuotedStrN(a->JmenoTabulky + std::string(kPriponaExt));
    if (std::none_of(atributy.begin(), atributy.end(), [&](const TplgExterniAtribut* b) {
          return SameText(b->JmenoTabulky, a->JmenoTabulky);
        })) {
      where += (where.empty() ? "" : ",") + tabulka;
    }
    atributy.push_back(a);
  }
  std::vector<std::string> zpravy;
  if (atributy.empty()) {
    return zpravy;
  }
  auto bezNull = [](std::string typ) {
    for (std::string_view konec : {" NOT NULL", " NULL"}) {
      if (typ.ends_with(konec)) {
        typ.resize(typ.size() - konec.size());
        break;
      }
    }
    return typ;
  };
  for (ZaQuery q = zalmor.OpenSQL(Format(kDotazSloupce, {where})); !q.Eof(); q.Next()) {
    const std::string tabulka = Text(q, 0);
    const std::string sloupec = Text(q, 1);
    for (const TplgExterniAtribut* a : atributy) {
      if (!SameText(a->JmenoTabulky + std::string(kPriponaExt), tabulka) ||
          !SameText(a->JmenoSys, sloupec)) {
        continue;
      }
      const std::string nalezeny = bezNull(plgTypSloupceText(
          UpperCase(Text(q, 2)), Cislo(q, 3) == 1, Cislo(q, 5), Cislo(q, 6), Cislo(q, 7), true));
      const std::string deklarovany = UpperCase(plgTypExtAtributu(*a).Plny);
      if (nalezeny != deklarovany) {
        zpravy.push_back(Format(kJinyTyp, {a->JmenoTabulky, a->JmenoSys, nalezeny, deklarovany}));
      }
    }
    Zpravy();
  }
  return zpravy;
}

// ---- Auxiliary classes ----

TPomConstraintFKObject::TPomConstraintFKObject(std::string ATabulka, const std::string& AAtributy,
                                               int ABlokovano, std::string AVlastniTabulka)
    : FTabulka(std::move(ATabulka)), FAtributy(StringReplace(Trim(AAtributy), " ", ",")),
      FBlokovano(ABlokovano), FVlastniTabulka(std::move(AVlastniTabulka)) {}

// ---- Collector ----

std::string Tx::Zabal(const std::string& sql) const {
  if (!FPrepinat || sql.empty()) {
    return sql;
  }
  return Format("%s\rEXEC(%s)",
                {"USE [" + StringReplace(FTestDB, "]", "]]") + "]", plgQuotedStrN(sql)});
}

void Tx::Vloz(const std::string& sql, int pridat) {
  const auto pocet = static_cast<int>(XSL.size());
  switch (pridat) {
  case 0:
    XSL.insert(XSL.begin() + (pocet - IndexKonec), sql);
    break;
  case 1:
    XSL.insert(XSL.begin() + IndexZacatek, sql);
    break;
  case 2:
    XSL.push_back(sql);
    ++IndexKonec;
    break;
  default:
    XSL.insert(XSL.begin(), sql);
    ++IndexZacatek;
    break;
  }
}

void Tx::PridejDoSL_Tab(const std::string& ATab, const std::string& AAtr, const std::string& AText,
                        const std::string& ASQL, int Pridat) {
  const std::string sql = Zabal(ASQL);
  if (!sql.empty()) {
    Vloz(sql, Pridat);
  }
  auto tab = std::find_if(FSL_Tab.begin(), FSL_Tab.end(),
                          [&](const TplgTabulkaZmeny& t) { return SameText(t.Tabulka, ATab); });
  if (tab == FSL_Tab.end()) {
    FSL_Tab.push_back({ATab, {}});
    tab = FSL_Tab.end() - 1;
  }
  auto atr = std::find_if(tab->Atributy.begin(), tab->Atributy.end(),
                          [&](const TplgAtributZmeny& a) { return SameText(a.Atribut, AAtr); });
  if (atr == tab->Atributy.end()) {
    tab->Atributy.push_back({AAtr, {}});
    atr = tab->Atributy.end() - 1;
  }
  atr->Popisy.push_back({AText, sql});
}

void Tx::PridejDoSL_UProc(const std::string& AUProc, const std::string& AText,
                          const std::string& ASQL) {
  const std::string sql = Zabal(ASQL);
  if (!sql.empty()) {
    XSL.push_back(sql);
  }
  auto proc = std::find_if(FSL_UProc.begin(), FSL_UProc.end(), [&](const TplgProceduraZmeny& p) {
    return SameText(p.Procedura, AUProc);
  });
  if (proc == FSL_UProc.end()) {
    FSL_UProc.push_back({AUProc, {}});
    proc = FSL_UProc.end() - 1;
  }
  proc->Popisy.push_back({AText, sql});
}

bool Tx::Konec(bool ticha) {
  if (XSL.empty()) {
    return true;
  }
  return AlterZmenyStruktury(FZalmor, FSL_Tab, FSL_UProc, XSL, ticha);
}

bool Tx::ZavisiNaMenenemSloupci(const std::string& tabulka, const std::string& sloupce,
                                const std::string& text) const {
  const std::vector<std::string> seznam = RozdelSeznam(UpperCase(sloupce));
  const Tokeny tokeny = Tokenizuj(text);
  return std::any_of(FMeneneSloupce.begin(), FMeneneSloupce.end(), [&](const MenenySloupec& m) {
    if (!SameText(m.Databaze, FTestDB) || !SameText(m.Tabulka, tabulka)) {
      return false;
    }
    const std::string sloupec = UpperCase(m.Sloupec);
    return std::find(seznam.begin(), seznam.end(), sloupec) != seznam.end() ||
           std::find(tokeny.begin(), tokeny.end(), sloupec) != tokeny.end();
  });
}

void Tx::FunkcePredem(const std::string& vyraz) {
  if (Trim(vyraz).empty()) {
    return;
  }
  for (const Modul& f : ChybejiciVolaneFunkce(FZalmor, FLegislativa, FAktDB, FTestDB, {vyraz})) {
    const std::string klic = UpperCase(FTestDB + "." + f.Jmeno);
    if (std::find(FFunkcePredem.begin(), FFunkcePredem.end(), klic) != FFunkcePredem.end()) {
      continue;
    }
    FFunkcePredem.push_back(klic);
    // Placement at the very beginning puts the newest first: the rights, then the function.
    const std::string prava = Zabal(Format("GRANT ALL ON %s TO PUBLIC", {f.Jmeno}));
    const std::string vytvor = Zabal(f.Text);
    Vloz(prava, 3);
    Vloz(vytvor, 3);
    FSL_UProc.push_back(
        {f.Jmeno, {{plgHlaska(155), vytvor}, {std::string(kTagPrava) + plgHlaska(156), prava}}});
  }
}

// ---- Columns ----

std::string Tx::SkriptPridaniSloupce(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
  std::string sql =
      Format("ALTER TABLE %s ADD %s %s", {t.JmenoSys, a.JmenoSys, plgTypSloupceText(a)});
  if (!Trim(a.ServerDEFAULT).empty()) {
    const std::string jmeno = plgJmenoOmezeni(coDefault, t.JmenoSys, a.JmenoSys);
    sql = Format("%s CONSTRAINT %s DEFAULT %s", {sql, jmeno, a.ServerDEFAULT});
    PridavaneDefaultySL.push_back(jmeno);
  } else if (a.NULL_ == nNOTNULL && plgDefTypu(a.Typ).X != ptaIdentity) {
    const std::string jmeno =
        plgZkracenyNazev(Format("%s%s%s%s%s%s", {"DF", "__", t.JmenoSys, "__", "__", "ZalmorPom"}));
    const int trida = plgTridaTypu(a.Typ);
    if (trida == 1 || trida == 2) {
      sql = Format("%s CONSTRAINT %s DEFAULT 0\rALTER TABLE %s DROP CONSTRAINT %1:s",
                   {sql, jmeno, t.JmenoSys});
    } else if (trida == 3) {
      sql = Format("%s CONSTRAINT %s DEFAULT ''\rALTER TABLE %s DROP CONSTRAINT %1:s",
                   {sql, jmeno, t.JmenoSys});
    }
  }
  return sql;
}

void Tx::PridejSloupec(const TplgTabulkaDef& t, const TplgAtributTabulky& a) {
  FunkcePredem(a.ServerDEFAULT);
  PridejDoSL_Tab(t.JmenoSys, a.JmenoSys, plgHlaska(142), SkriptPridaniSloupce(t, a), 0);
}

void Tx::SetTabulka(TplgTabulka ATabulka) {
  if (ATabulka == FTabulka) {
    return;
  }
  if (const TplgTabulkaDef* t = plgTabulkaDef(FTabulka)) {
    for (std::size_t i = 0; i < t->Atributy.size(); ++i) {
      const TplgAtributTabulky& a = t->Atributy[i];
      if ((i < FPole.size() && FPole[i]) || (a.DalsiVlastnosti & daCiziObjekt) != 0 ||
          a.Typ == taBlbe) {
        continue;
      }
      if (!Trim(a.Pocitany).empty()) {
        FunkcePredem(a.Pocitany);
        PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, plgHlaska(141),
                       Format("ALTER TABLE %s ADD %s AS %s", {t->JmenoSys, a.JmenoSys, a.Pocitany}),
                       2);
      } else {
        PridejSloupec(*t, a);
      }
    }
  }
  FTabulka = ATabulka;
  const TplgTabulkaDef* novy = plgTabulkaDef(FTabulka);
  FPole.assign(novy == nullptr ? 0 : novy->Atributy.size(), false);
}

void Tx::Kontrola(const std::string& COLUMN_NAME, const std::string& DATA_TYPE, bool AutoIncrement,
                  bool IS_NULLABLE, int CHARACTER_OCTET_LENGTH, int NUMERIC_PRECISION,
                  int NUMERIC_SCALE, const std::string& COMPUTED) {
  const TplgTabulkaDef* t = plgTabulkaDef(FTabulka);
  if (t == nullptr) {
    return;
  }
  std::size_t i = 0;
  for (; i < t->Atributy.size(); ++i) {
    const TplgAtributTabulky& a = t->Atributy[i];
    if ((a.DalsiVlastnosti & daCiziObjekt) == 0 && SameText(a.JmenoSys, COLUMN_NAME)) {
      break;
    }
  }
  if (i == t->Atributy.size()) {
    // A column of a foreign object belongs to someone else: its data are not ours to drop.
    if (std::any_of(t->Atributy.begin(), t->Atributy.end(), [&](const TplgAtributTabulky& a) {
          return (a.DalsiVlastnosti & daCiziObjekt) != 0 && SameText(a.JmenoSys, COLUMN_NAME);
        })) {
      return;
    }
    // Dropped after what depends on it (the later steps drop that at the same placement,
    // which puts it first); a computed column, met after the plain ones, before them.
    FMeneneSloupce.push_back({FTestDB, t->JmenoSys, COLUMN_NAME});
    PridejDoSL_Tab(t->JmenoSys, COLUMN_NAME, plgHlaska(146),
                   Format("ALTER TABLE %s DROP COLUMN %s", {t->JmenoSys, plgJmenoDDL(COLUMN_NAME)}),
                   1);
    return;
  }
  const TplgAtributTabulky& a = t->Atributy[i];
  const std::string typDB =
      plgTypSloupceText(UpperCase(DATA_TYPE), AutoIncrement, CHARACTER_OCTET_LENGTH,
                        NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE);
  const std::string typDef = plgTypSloupceText(a);
  const bool stejneVyrazy = COMPUTED.empty() && Trim(a.Pocitany).empty()
                                ? true
                                : !COMPUTED.empty() && !Trim(a.Pocitany).empty() &&
                                      plgStejneVyrazy(COMPUTED, a.Pocitany, VerzeServeru());
  if (stejneVyrazy) {
    if (typDB != typDef && Trim(a.Pocitany).empty()) {
      // ALTER COLUMN keeps an identity and cannot make one: the type text goes without it,
      // and a change of the identity alone is only listed. The constraints and indexes over
      // the column are dropped before and created again after it (the later steps).
      const std::string bezIdentity = StringReplace(typDef, " IDENTITY(1,1)", "");
      const bool jenIdentita = StringReplace(typDB, " IDENTITY(1,1)", "") == bezIdentity;
      if (!jenIdentita) {
        FMeneneSloupce.push_back({FTestDB, t->JmenoSys, a.JmenoSys});
      }
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format("%s -> %s", {typDB, typDef}),
                     jenIdentita ? std::string()
                                 : Format("ALTER TABLE %s ALTER COLUMN %s %s",
                                          {t->JmenoSys, a.JmenoSys, bezIdentity}),
                     0);
    }
  } else {
    const std::string drop = Format("ALTER TABLE %s DROP COLUMN %s", {t->JmenoSys, a.JmenoSys});
    FMeneneSloupce.push_back({FTestDB, t->JmenoSys, a.JmenoSys});
    PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(143), {a.JmenoSys, a.JmenoSys}), drop,
                   1);
    if (!Trim(a.Pocitany).empty()) {
      FunkcePredem(a.Pocitany);
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(144), {a.JmenoSys, a.JmenoSys}),
                     Format("ALTER TABLE %s ADD %s AS %s", {t->JmenoSys, a.JmenoSys, a.Pocitany}),
                     2);
      PridejDoSL_Tab(
          t->JmenoSys, a.JmenoSys, Format(plgHlaska(145), {a.JmenoSys, a.JmenoSys}),
          Format("/* ALTER TABLE %s ADD %s AS %s */", {t->JmenoSys, a.JmenoSys, COMPUTED}), 2);
    } else {
      // Added back before the constraints over it are created again.
      FunkcePredem(a.ServerDEFAULT);
      PridejDoSL_Tab(t->JmenoSys, a.JmenoSys, Format(plgHlaska(144), {a.JmenoSys, a.JmenoSys}),
                     SkriptPridaniSloupce(*t, a), 0);
    }
  }
  if (i < FPole.size()) {
    FPole[i] = true;
  }
}

bool Tx::KrokAtributy() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const std::string where = plgTabWhere(tabulky);
  struct Radek {
    std::string tabulka, sloupec, typ;
    bool identita, nullable;
    int prec, xprec, scale;
    std::string vyraz;
  };
  auto nacti = [&](std::string_view dotaz, bool pocitane) {
    std::vector<Radek> radky;
    for (ZaQuery q = FZalmor.OpenSQL(Format(dotaz, {where})); !q.Eof(); q.Next()) {
      Radek r{Text(q, 0),  Text(q, 1),  Text(q, 2), Cislo(q, 3) == 1, Cislo(q, 4) == 1, Cislo(q, 5),
              Cislo(q, 6), Cislo(q, 7), {}};
      if (pocitane) {
        auto kus = [](std::string s) {
          if (!s.empty() && s.back() == '|') {
            s.pop_back();
          }
          return s;
        };
        r.vyraz = kus(Text(q, 8)) + kus(Text(q, 9));
      }
      radky.push_back(std::move(r));
      Zpravy();
    }
    return radky;
  };
  const std::vector<Radek> obycejne = nacti(kDotazSloupce, false);
  std::vector<Radek> pocitane = nacti(kDotazPocitane, true);
  auto predejPocitane = [&](const std::string& tabulka) {
    for (auto it = pocitane.begin(); it != pocitane.end();) {
      if (SameText(it->tabulka, tabulka)) {
        Kontrola(it->sloupec, it->typ, it->identita, it->nullable, it->prec, it->xprec, it->scale,
                 it->vyraz.empty() ? " " : it->vyraz);
        it = pocitane.erase(it);
      } else {
        ++it;
      }
    }
  };
  std::string posledni;
  bool prvni = true;
  for (const Radek& r : obycejne) {
    if (prvni || !SameText(r.tabulka, posledni)) {
      if (!prvni) {
        predejPocitane(posledni);
      }
      prvni = false;
      posledni = r.tabulka;
      SetTabulka(plgNajdiTabulku(r.tabulka));
    }
    Kontrola(r.sloupec, r.typ, r.identita, r.nullable, r.prec, r.xprec, r.scale, "");
  }
  if (!prvni) {
    predejPocitane(posledni);
  }
  SetTabulka(tZadna);
  return true;
}

// ---- Keys and constraints ----

void Tx::ZrusZavisleOmezeni(const std::string& jmeno, const std::string& tabulka) {
  PridejDoSL_Tab(
      tabulka, jmeno, plgHlaska(149),
      Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoDDL(tabulka), plgJmenoDDL(jmeno)}), 1);
}

void Tx::ZrusOmezeni(const std::string& jmeno, const std::string& tabulka) {
  if (tabulka.empty()) {
    PridejDoSL_Tab(std::string(kNeznamaTabulka), jmeno, plgHlaska(140), "", 1);
    return;
  }
  PridejDoSL_Tab(
      tabulka, jmeno, plgHlaska(140),
      Format("ALTER TABLE %s DROP CONSTRAINT %s", {plgJmenoDDL(tabulka), plgJmenoDDL(jmeno)}), 1);
}

bool Tx::KrokUnikatniKlice() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const auto dekl = DeklarovanaOmezeni(FLegislativa, FAktDB, FTestDB, {coPrimaryKey, coUnique});
  struct Db {
    std::string Jmeno, Tabulka;
  };
  std::vector<Db> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazKlice, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    db.push_back({Text(q, 0), Text(q, 1)});
    Zpravy();
  }
  // A declared key over a column that changes is dropped first; the walk then finds it
  // missing. Keys not declared are dropped by the walk anyway.
  std::erase_if(db, [&](const Db& o) {
    if (!Deklarovane(dekl, o.Jmeno) ||
        !ZavisiNaMenenemSloupci(o.Tabulka, SloupceOmezeni(dekl, o.Jmeno))) {
      return false;
    }
    ZrusZavisleOmezeni(o.Jmeno, o.Tabulka);
    return true;
  });
  Setrid(db);
  TplgPruchod p;
  p.shoda = [&](std::size_t d, std::size_t b) {
    return SameText(dekl[d].Jmeno, db[b].Jmeno) && SameText(dekl[d].Tabulka, db[b].Tabulka);
  };
  p.naShodu = [](std::size_t, std::size_t) {};
  p.chybi = [&](std::size_t d) {
    const TplgRozlozeneOmezeni r = Rozloz(dekl[d]);
    std::string sql;
    if (r.Prefix == "PK") {
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s PRIMARY KEY (%s)",
                   {r.Tabulka, dekl[d].Jmeno, r.Atributy});
    } else if (r.Prefix == "UQ") {
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s UNIQUE (%s)",
                   {r.Tabulka, dekl[d].Jmeno, r.Atributy});
    }
    PridejDoSL_Tab(dekl[d].Tabulka, dekl[d].Jmeno, plgHlaska(148), sql, 0);
  };
  p.prebyva = [&](std::size_t b) { ZrusOmezeni(db[b].Jmeno, db[b].Tabulka); };
  p.Projdi(dekl.size(), db.size());
  return true;
}

bool Tx::KrokIntegritniOmezeni() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const auto dekl = DeklarovanaOmezeni(FLegislativa, FAktDB, FTestDB, {coCheck, coDefault});
  struct Db {
    std::string Jmeno;
    TPomConstraintObject Objekt;
  };
  std::vector<Db> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazOmezeni, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    db.push_back({Text(q, 0), TPomConstraintObject(Text(q, 1), Cislo(q, 2), Text(q, 3))});
    Zpravy();
  }
  std::erase_if(db, [&](const Db& o) {
    const std::string& tabulka = o.Objekt.GetVlastniTabulka();
    if (!Deklarovane(dekl, o.Jmeno) ||
        !ZavisiNaMenenemSloupci(tabulka, SloupceOmezeni(dekl, o.Jmeno), o.Objekt.GetVyraz())) {
      return false;
    }
    ZrusZavisleOmezeni(o.Jmeno, tabulka);
    return true;
  });
  Setrid(db);
  TplgPruchod p;
  p.shoda = [&](std::size_t d, std::size_t b) {
    return SameText(dekl[d].Jmeno, db[b].Jmeno) &&
           SameText(dekl[d].Tabulka, db[b].Objekt.GetVlastniTabulka());
  };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    const TplgDeklOmezeni& o = dekl[d];
    const std::string& tab = o.Tabulka;
    const std::string& textDB = db[b].Objekt.GetVyraz();
    const TplgRozlozeneOmezeni r = Rozloz(o);
    if (r.Prefix == "DF") {
      const std::string vnitrek =
          textDB.size() >= 2 ? textDB.substr(1, textDB.size() - 2) : std::string();
      if (!plgStejneVyrazy(vnitrek, o.Def->Vyraz, VerzeServeru())) {
        FunkcePredem(o.Def->Vyraz);
        PridejDoSL_Tab(
            tab, o.Jmeno, plgHlaska(149),
            Format("ALTER TABLE %s DROP CONSTRAINT %s \rALTER TABLE %s ADD CONSTRAINT "
                   "%s DEFAULT %s FOR %s",
                   {tab, plgJmenoDDL(db[b].Jmeno), tab, o.Jmeno, o.Def->Vyraz, r.Atributy}),
            0);
        PridejDoSL_Tab(tab, o.Jmeno, plgHlaska(150),
                       Format("/* ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s */",
                              {tab, o.Jmeno, textDB, r.Atributy}),
                       0);
      }
    } else if (r.Prefix == "CK") {
      if (!plgStejnyCheck(o.Def->Vyraz, textDB, r.Atributy, VerzeServeru())) {
        FunkcePredem(o.Def->Vyraz);
        PridejDoSL_Tab(tab, o.Jmeno, plgHlaska(149),
                       Format("ALTER TABLE %s DROP CONSTRAINT %s \rALTER TABLE %s ADD CONSTRAINT "
                              "%s CHECK (%s)",
                              {tab, plgJmenoDDL(db[b].Jmeno), tab, o.Jmeno, o.Def->Vyraz}),
                       0);
        PridejDoSL_Tab(
            tab, o.Jmeno, plgHlaska(150),
            Format("/* ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s) */", {tab, o.Jmeno, textDB}), 0);
      } else if (db[b].Objekt.GetBlokovano() == 1) {
        PridejDoSL_Tab(tab, o.Jmeno, plgHlaska(151),
                       Format("ALTER TABLE %s WITH CHECK CHECK CONSTRAINT %s", {tab, o.Jmeno}), 0);
      }
    }
  };
  p.chybi = [&](std::size_t d) {
    const TplgDeklOmezeni& o = dekl[d];
    const TplgRozlozeneOmezeni r = Rozloz(o);
    FunkcePredem(o.Def->Vyraz);
    std::string sql;
    if (r.Prefix == "DF") {
      if (std::any_of(PridavaneDefaultySL.begin(), PridavaneDefaultySL.end(),
                      [&](const std::string& s) { return SameText(s, o.Jmeno); })) {
        return;
      }
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s",
                   {o.Tabulka, o.Jmeno, o.Def->Vyraz, r.Atributy});
    } else if (r.Prefix == "CK") {
      sql =
          Format("ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s)", {o.Tabulka, o.Jmeno, o.Def->Vyraz});
    }
    PridejDoSL_Tab(o.Tabulka, o.Jmeno, plgHlaska(148), sql, 0);
  };
  p.prebyva = [&](std::size_t b) { ZrusOmezeni(db[b].Jmeno, db[b].Objekt.GetVlastniTabulka()); };
  p.Projdi(dekl.size(), db.size());
  return true;
}

bool Tx::KrokCiziKlice() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  const auto dekl = DeklarovanaOmezeni(FLegislativa, FAktDB, FTestDB, {coForeignKey});
  struct Db {
    std::string Jmeno;
    TPomConstraintFKObject Objekt;
  };
  std::vector<Db> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazCiziKlice, {plgTabWhere(tabulky)})); !q.Eof();
       q.Next()) {
    std::string sloupce;
    for (int i = 3; i < 19; ++i) {
      sloupce += (i == 3 ? "" : " ") + Text(q, i);
    }
    db.push_back(
        {Text(q, 1), TPomConstraintFKObject(Text(q, 2), sloupce, Cislo(q, 0), Text(q, 19))});
    Zpravy();
  }
  // A foreign key over a column that changes, on either side, is dropped before the key it
  // refers to.
  std::erase_if(db, [&](const Db& o) {
    const std::string& tabulka = o.Objekt.GetVlastniTabulka();
    if (!Deklarovane(dekl, o.Jmeno) ||
        (!ZavisiNaMenenemSloupci(tabulka, SloupceOmezeni(dekl, o.Jmeno)) &&
         !ZavisiNaMenenemSloupci(o.Objekt.GetTabulka(), o.Objekt.GetAtributy()))) {
      return false;
    }
    ZrusZavisleOmezeni(o.Jmeno, tabulka);
    return true;
  });
  Setrid(db);
  auto stejneSloupce = [](std::string a, std::string b) {
    a = UpperCase(a);
    b = UpperCase(b);
    if (a == b) {
      return true;
    }
    std::vector<std::string> sa = RozdelSeznam(a);
    std::vector<std::string> sb = RozdelSeznam(b);
    std::sort(sa.begin(), sa.end());
    std::sort(sb.begin(), sb.end());
    return SpojSeznam(sa) == SpojSeznam(sb);
  };
  TplgPruchod p;
  p.shoda = [&](std::size_t d, std::size_t b) {
    const TPomConstraintFKObject& o = db[b].Objekt;
    return SameText(dekl[d].Jmeno, db[b].Jmeno) &&
           SameText(dekl[d].Tabulka, o.GetVlastniTabulka()) &&
           SameText(dekl[d].Def->CiziTabulka, o.GetTabulka()) &&
           stejneSloupce(dekl[d].Def->CiziAtributy, o.GetAtributy());
  };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    if (db[b].Objekt.GetBlokovano() == 1) {
      PridejDoSL_Tab(
          dekl[d].Tabulka, dekl[d].Jmeno, plgHlaska(147),
          Format("ALTER TABLE %s WITH CHECK CHECK CONSTRAINT %s", {dekl[d].Tabulka, dekl[d].Jmeno}),
          0);
    }
  };
  p.chybi = [&](std::size_t d) {
    const TplgRozlozeneOmezeni r = Rozloz(dekl[d]);
    std::string sql;
    if (r.Prefix == "FK") {
      sql = Format("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) REFERENCES %s (%s)",
                   {r.Tabulka, dekl[d].Jmeno, r.Atributy, dekl[d].Def->CiziTabulka,
                    dekl[d].Def->CiziAtributy});
    }
    PridejDoSL_Tab(dekl[d].Tabulka, dekl[d].Jmeno, plgHlaska(148), sql, 0);
  };
  p.prebyva = [&](std::size_t b) { ZrusOmezeni(db[b].Jmeno, db[b].Objekt.GetVlastniTabulka()); };
  p.Projdi(dekl.size(), db.size());
  return true;
}

// ---- Triggers ----

bool Tx::KrokTriggery() {
  struct Trigger {
    std::string Jmeno; // key: table + trigger name
    std::string Tabulka;
    std::string Nazev;
    std::string Text;
    int Vypnuty = 0;
  };
  std::vector<Trigger> dekl;
  auto pridejZdroj = [&](const std::string& zdroj) {
    Trigger t;
    t.Tabulka = BezSchematu(SlovoZa(zdroj, " ON "));
    t.Nazev = BezSchematu(SlovoZa(zdroj, "TRIGGER"));
    t.Jmeno = UpperCase(t.Tabulka) + t.Nazev;
    t.Text = zdroj;
    dekl.push_back(std::move(t));
  };
  // Table triggers: each definition text may hold several CREATE TRIGGER statements.
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  for (const auto& [jmeno, cislo] : tabulky) {
    const std::string& definice = plgTabulkaDef(cislo)->DefiniceTriggeru;
    if (Trim(definice).empty()) {
      continue;
    }
    const std::string velky = UpperCase(definice);
    std::vector<std::size_t> zacatky;
    for (std::size_t pos = velky.find("CREATE TRIGGER"); pos != std::string::npos;
         pos = velky.find("CREATE TRIGGER", pos + 1)) {
      zacatky.push_back(pos);
    }
    for (std::size_t i = 0; i < zacatky.size(); ++i) {
      const std::size_t konec = i + 1 < zacatky.size() ? zacatky[i + 1] : definice.size();
      const std::string zdroj = TrimRight(definice.substr(zacatky[i], konec - zacatky[i]));
      plgKontrolaJmenaTriggeru(BezSchematu(SlovoZa(zdroj, "TRIGGER")));
      pridejZdroj(zdroj);
    }
  }
  std::vector<std::string> externiTabulky;
  std::vector<std::string> externiJmena;
  if (SameText(FTestDB, FAktDB)) {
    for (int i = 1; const TplgExterniTrigger* t = plgExterniTrigger(i); ++i) {
      if (!PlatiProLegislativu(t->Legislativa, FLegislativa)) {
        continue;
      }
      pridejZdroj(Trim(t->TriggerSkript));
      externiJmena.push_back(UpperCase(dekl.back().Nazev));
      if (std::none_of(externiTabulky.begin(), externiTabulky.end(),
                       [&](const std::string& s) { return SameText(s, t->JmenoTabulky); })) {
        externiTabulky.push_back(t->JmenoTabulky);
      }
    }
  }
  std::vector<Trigger> db;
  auto nacti = [&](const std::string& dotaz, bool externi) {
    for (ZaQuery q = FZalmor.OpenSQL(dotaz); !q.Eof(); q.Next()) {
      Trigger t;
      t.Jmeno = Text(q, 0);
      t.Text = OdCreate(Text(q, 1));
      t.Vypnuty = Cislo(q, 2);
      t.Nazev = Text(q, 3);
      t.Tabulka = t.Jmeno.substr(0, t.Jmeno.size() - std::min(t.Jmeno.size(), t.Nazev.size()));
      Zpravy();
      if (externi && std::find(externiJmena.begin(), externiJmena.end(), UpperCase(t.Nazev)) ==
                         externiJmena.end()) {
        continue;
      }
      db.push_back(std::move(t));
    }
  };
  if (!tabulky.empty()) {
    nacti(Format(kDotazTriggery, {plgTabWhere(tabulky), plgQuotedStrN("et_"), plgQuotedStrN("%"),
                                  plgQuotedStrN("et_ntf_"), plgQuotedStrN("%")}),
          false);
  }
  if (!externiTabulky.empty()) {
    std::string where;
    for (const std::string& t : externiTabulky) {
      where += (where.empty() ? "" : ",") + plgQuotedStrN(t);
    }
    nacti(Format(kDotazExterniTriggery, {where, plgQuotedStrN("et_"), plgQuotedStrN("%")}), true);
  }
  if (dekl.empty() && db.empty()) {
    return true;
  }
  Setrid(dekl);
  Setrid(db);
  auto uzel = [](const Trigger& t) { return std::string(kTagTrigger) + t.Nazev; };
  TplgPruchod p;
  p.databazeNejdriv = true;
  p.shoda = [&](std::size_t d, std::size_t b) { return SameText(dekl[d].Jmeno, db[b].Jmeno); };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    const Trigger& t = dekl[d];
    if (TextKPorovnani(t.Text) != TextKPorovnani(db[b].Text)) {
      PridejDoSL_Tab(t.Tabulka, uzel(t), plgHlaska(161), Format("ALTER%s", {t.Text.substr(6)}), 2);
    }
    if (db[b].Vypnuty == 1) {
      PridejDoSL_Tab(
          t.Tabulka, uzel(t), plgHlaska(160),
          Format("ALTER TABLE %s ENABLE TRIGGER %s", {t.Tabulka, plgJmenoDDL(db[b].Nazev)}), 0);
    }
  };
  p.chybi = [&](std::size_t d) {
    PridejDoSL_Tab(dekl[d].Tabulka, uzel(dekl[d]), plgHlaska(158), dekl[d].Text, 2);
  };
  p.prebyva = [&](std::size_t b) {
    PridejDoSL_Tab(db[b].Tabulka, uzel(db[b]), plgHlaska(159),
                   Format("DROP TRIGGER %s", {plgJmenoDDL(db[b].Nazev)}), 1);
  };
  p.Projdi(dekl.size(), db.size());
  return true;
}

// ---- Indexes ----

bool Tx::KrokIndexy() {
  const auto tabulky = plgTabulkyDatabaze(FLegislativa, FAktDB, FTestDB);
  if (tabulky.empty()) {
    return true;
  }
  struct Index {
    std::string Tabulka;
    TIndexKontrola I;
  };
  std::vector<Index> db;
  {
    struct Radek {
      Index index;
      std::string objekt, cislo;
    };
    std::vector<Radek> radky;
    const std::string prefix = plgKonfigurace().PluginPrefixTabulek() + "%";
    for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazIndexy, {plgQuotedStrN(prefix)})); !q.Eof();
         q.Next()) {
      Radek r;
      r.index.Tabulka = Text(q, 1);
      r.index.I.Jmeno = Text(q, 0);
      r.index.I.Clustered = Cislo(q, 2) == 1;
      r.index.I.Unique = Cislo(q, 3) == 1;
      r.index.I.Where = Text(q, 4);
      for (int i = 5; i < 13; ++i) {
        if (!q.Field(i).IsNullOrEmpty()) {
          r.index.I.Atributy += (r.index.I.Atributy.empty() ? "" : ",") + Text(q, i);
        }
      }
      r.objekt = Text(q, 13);
      r.cislo = Text(q, 14);
      radky.push_back(std::move(r));
      Zpravy();
    }
    for (Radek& r : radky) {
      std::vector<std::string> included;
      for (ZaQuery q = FZalmor.OpenSQL(Format(kDotazIncluded, {r.objekt, r.cislo})); !q.Eof();
           q.Next()) {
        included.push_back(Text(q, 0));
      }
      r.index.I.Included = SpojSeznam(included);
      db.push_back(std::move(r.index));
    }
  }
  // An index over a column that changes is dropped first and, when declared, created again.
  std::erase_if(db, [&](const Index& i) {
    if (!ZavisiNaMenenemSloupci(i.Tabulka, i.I.Atributy + "," + i.I.Included, i.I.Where)) {
      return false;
    }
    PridejDoSL_Tab(i.Tabulka, i.I.Jmeno, plgHlaska(16),
                   Format("DROP INDEX %s.%s", {plgJmenoDDL(i.Tabulka), plgJmenoDDL(i.I.Jmeno)}), 1);
    return true;
  });
  std::vector<Index> dekl;
  for (const auto& [jmeno, cislo] : tabulky) {
    for (const TplgConstraintTabulky& c : plgTabulkaDef(cislo)->Constraints) {
      if (c.Typ == coIndex || c.Typ == coIndexClustered || c.Typ == coIndexUnique) {
        dekl.push_back({jmeno,
                        {c.JmenoSys, c.Atributy, c.Included, c.Where, c.Typ == coIndexClustered,
                         c.Typ == coIndexUnique}});
      }
    }
  }
  auto podleTabulky = [](const Index& a, const Index& b) { return Mensi(a.Tabulka, b.Tabulka); };
  std::stable_sort(db.begin(), db.end(), podleTabulky);
  std::stable_sort(dekl.begin(), dekl.end(), podleTabulky);
  auto vytvor = [&](const Index& d, const std::string& pred, TplgTxt zprava) {
    const TIndexKontrola& i = d.I;
    const std::string druh =
        std::string(i.Unique ? "UNIQUE " : "") + (i.Clustered ? "CLUSTERED" : "NONCLUSTERED");
    PridejDoSL_Tab(
        d.Tabulka, i.Jmeno, plgHlaska(zprava),
        Format("%sCREATE %s INDEX %s ON %s(%s)%s %s",
               {pred, druh, i.Jmeno, d.Tabulka, i.Atributy,
                i.Included.empty() ? std::string() : Format(" INCLUDE (%s)", {i.Included}),
                i.Where.empty() ? std::string() : "WHERE " + i.Where}),
        2);
  };
  auto stejneSloupce = [](const std::string& a, const std::string& b) {
    return SameText(BezZnaku(a, " "), BezZnaku(b, " "));
  };
  std::size_t j = 0;
  for (const Index& d : dekl) {
    while (j < db.size() && Mensi(db[j].Tabulka, d.Tabulka)) {
      ++j;
    }
    std::size_t nalez = db.size();
    for (std::size_t l = j; l < db.size() && SameText(db[l].Tabulka, d.Tabulka); ++l) {
      if (stejneSloupce(db[l].I.Atributy, d.I.Atributy)) {
        nalez = l;
        break;
      }
    }
    if (nalez == db.size()) {
      vytvor(d, "", 17);
      continue;
    }
    const Index& n = db[nalez];
    if (!SameText(n.I.Jmeno, d.I.Jmeno)) {
      PridejDoSL_Tab(d.Tabulka, d.I.Jmeno, plgHlaska(162),
                     Format("EXEC sp_rename %s, %s, 'INDEX' ",
                            {plgQuotedStrN(plgJmenoDDL(d.Tabulka) + "." + plgJmenoDDL(n.I.Jmeno)),
                             plgQuotedStrN(d.I.Jmeno)}),
                     0);
    }
    // Clustered or unique flag, included columns (in any order) or filter (in the server's
    // stored form) changed: the index is dropped and created again.
    auto mnozina = [](const std::string& seznam) {
      std::vector<std::string> s = RozdelSeznam(UpperCase(seznam));
      std::erase(s, std::string());
      std::sort(s.begin(), s.end());
      return s;
    };
    const bool stejnyFiltr = Trim(n.I.Where).empty() || Trim(d.I.Where).empty()
                                 ? Trim(n.I.Where).empty() == Trim(d.I.Where).empty()
                                 : plgStejneVyrazy(n.I.Where, d.I.Where, VerzeServeru());
    if (n.I.Clustered != d.I.Clustered || n.I.Unique != d.I.Unique ||
        mnozina(n.I.Included) != mnozina(d.I.Included) || !stejnyFiltr) {
      vytvor(d, Format("DROP INDEX %s.%s", {d.Tabulka, d.I.Jmeno}) + "\r\n", 16);
    }
    db.erase(db.begin() + static_cast<std::ptrdiff_t>(nalez));
  }
  return true;
}

// ---- Procedures and functions ----

bool Tx::KrokProceduryFunkce(bool funkce) {
  std::vector<Modul> dekl = DeklarovaneModuly(funkce, FLegislativa, FAktDB, FTestDB);
  if (dekl.empty()) {
    return true;
  }
  std::string where;
  for (const Modul& m : dekl) {
    where += (where.empty() ? "" : ",") + plgQuotedStrN(m.Nazev);
  }
  std::vector<Modul> db;
  for (ZaQuery q = FZalmor.OpenSQL(Format(funkce ? kDotazFunkce : kDotazProcedury, {where}));
       !q.Eof(); q.Next()) {
    const std::string nazev = Text(q, 0);
    db.push_back({UpperCase("dbo." + nazev), nazev, OdCreate(Text(q, 1))});
    Zpravy();
  }
  Setrid(dekl);
  Setrid(db);
  TplgPruchod p;
  p.databazeNejdriv = true;
  p.prebyvajiciIgnorovat = true;
  p.shoda = [&](std::size_t d, std::size_t b) { return SameText(dekl[d].Jmeno, db[b].Jmeno); };
  p.naShodu = [&](std::size_t d, std::size_t b) {
    if (TextKPorovnani(dekl[d].Text) != TextKPorovnani(db[b].Text)) {
      PridejDoSL_UProc(dekl[d].Jmeno, plgHlaska(funkce ? 157 : 154),
                       "ALTER " +
                           dekl[d].Text.substr(std::min<std::size_t>(7, dekl[d].Text.size())));
    }
  };
  p.chybi = [&](std::size_t d) {
    PridejDoSL_UProc(dekl[d].Jmeno, plgHlaska(funkce ? 155 : 152), dekl[d].Text);
    PridejDoSL_UProc(dekl[d].Jmeno, std::string(kTagPrava) + plgHlaska(funkce ? 156 : 153),
                     Format("GRANT ALL ON %s TO PUBLIC", {dekl[d].Jmeno}));
  };
  p.prebyva = [](std::size_t) {};
  p.Projdi(dekl.size(), db.size());
  return true;
}

bool Tx::KrokProcedury() {
  return KrokProceduryFunkce(false);
}

bool Tx::KrokFunkce() {
  return KrokProceduryFunkce(true);
}

} // namespace plg
