// Expressions in the form the server stores them, compared with the declared ones.
#include "install/plgPorovnani.h"

#include "data/PomFunk.h"
#include "install/plgPorovnaniPomoc.h"

#include <algorithm>
#include <cctype>

namespace plg {

using namespace porovnani;

namespace {

// Matches are found in an upper-cased shadow copy, and each replacement is applied to both strings
// so that positions stay aligned. The search resumes after the inserted text, so a replacement
// containing the pattern is not matched again.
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

// ---- Expressions in the server's stored form ----
//
// The server keeps a CHECK, DEFAULT, computed column or index filter in a form of its own:
// BETWEEN as two comparisons, [NOT] IN as comparisons joined by OR (values in reverse order)
// or AND, != as <>, CAST as CONVERT (with a style where it adds one), numbers in parentheses
// and names in brackets. Both texts are brought to one canonical token sequence.

// Tokeny and Tokenizuj: install/plgPorovnaniPomoc.h.

} // namespace

// Produces upper-case tokens. Whitespace is dropped. String literals, including N'…', stay whole
// with doubled quotes inside. Bracketed or double-quoted names lose their delimiters, so [Col] and
// col give the same token. Two-character comparisons form one token, with != turned into <>.
// Example: "[a] != N'x''y'" gives A, <>, N'X''Y'.
Tokeny porovnani::Tokenizuj(const std::string& text) {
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
      // An unterminated literal runs to the end of the text.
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
      // An unterminated quoted name also runs to the end; i then passes n and the loop stops.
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
      // At the last character substr yields one character, which matches no pair and becomes a
      // one-character token.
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

namespace {

// The index of the parenthesis that closes the one at `od`, or the end.
std::size_t Zaviraci(const Tokeny& t, std::size_t od) {
  // od is expected to point at "(". Unbalanced input yields t.size().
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
  // Walks backwards from zav itself; the i-- > 0 test stops at index 0 without wrapping, and 0 is
  // also returned when no opening parenthesis is found.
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
  // Starting with one empty argument makes "()" give a single empty argument. Nested parentheses
  // stay inside their argument, so "(a,(b,c))" splits into "a" and "( b , c )".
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
    // Inner conversions are rewritten first by recursion. The result is wrapped in parentheses
    // again so Argumenty can split it at top-level commas.
    if ((cast || t[i] == "CONVERT") && i + 1 < t.size() && t[i + 1] == "(") {
      const std::size_t zav = Zaviraci(t, i + 1);
      const Tokeny vnitrek = Prevody(Tokeny(t.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                                            t.begin() + static_cast<std::ptrdiff_t>(zav)));
      Tokeny obaleny{"("};
      Pripoj(obaleny, vnitrek);
      obaleny.push_back(")");
      std::vector<Tokeny> argumenty = Argumenty(obaleny, 0, obaleny.size() - 1);
      if (cast) {
        // For CAST the last top-level AS splits the text, and the type becomes the first argument:
        // CAST(A AS INT) gives CONVERT ( INT , A ). Without AS the first argument is empty.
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
      // Style 0 is dropped even when parenthesised, so CONVERT(INT,A,(0)) and CONVERT(INT,A)
      // agree.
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
      // Jumping to zav skips the original call; with no closing parenthesis zav is t.size() and
      // the loop ends.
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
  // A group is joined with the name before it only when that token starts with a letter and is not
  // AND, OR or NOT. Example: LEN ( A ) IN takes LEN ( A ) as the operand, but NOT ( A ) IN takes
  // only ( A ).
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
  // For BETWEEN a AND b, the first call stops at the AND that separates the bounds.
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
  // Rewrites the first BETWEEN or IN list it finds and then recurses on the new tokens. X BETWEEN
  // 1 AND 5 becomes ( X >= 1 AND X <= 5 ), and X NOT IN ( 1 , 2 ) becomes ( X <> 1 AND X <> 2 ).
  // An IN followed by SELECT is left alone.
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool between = t[i] == "BETWEEN";
    const bool in = t[i] == "IN" && i + 1 < t.size() && t[i + 1] == "(" &&
                    !(i + 2 < t.size() && t[i + 2] == "SELECT");
    if (!between && !in) {
      continue;
    }
    const bool ne = i > 0 && t[i - 1] == "NOT";
    // NOT belongs to the operator, so the operand ends before it; the replaced span drops it.
    const std::size_t konecX = ne ? i - 1 : i;
    const std::size_t zacatekX = ZacatekOperandu(t, konecX);
    const Tokeny x(t.begin() + static_cast<std::ptrdiff_t>(zacatekX),
                   t.begin() + static_cast<std::ptrdiff_t>(konecX));
    Tokeny nahrada{"("};
    std::size_t konec = 0;
    if (between) {
      const std::size_t a = KonecOperandu(t, i + 1);
      if (a >= t.size() || t[a] != "AND") {
        // A BETWEEN without a top-level AND is left as written, and the scan goes on.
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
      // obracene reverses only plain IN lists: X IN ( 1 , 2 ) becomes ( X = 2 OR X = 1 ).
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
  // After all parentheses are removed, "(5)" and "5" compare equal, and so do expressions that
  // differ only in grouping. Tokens are joined by single spaces.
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
  // The stored text is compared with the declared one both as written and with its IN lists
  // reversed.
  return db == Kanonicky(vyrazDef, false) || db == Kanonicky(vyrazDef, true);
}

} // namespace

// ---- Expressions ----

bool plgStejneVyrazy(const std::string& vyrazDB, const std::string& vyrazDef, int verzeServeru) {
  std::string db = vyrazDB;
  // For a verzeServeru above 0x0FFFFFFF read as unsigned, which includes any negative value, the
  // stored IS [NOT] DISTINCT FROM NULL is first rewritten as IS [NOT] NULL.
  if (static_cast<unsigned>(verzeServeru) > 0x0FFFFFFFu) {
    db = NahradBezOhledu(db, "IS NOT DISTINCT FROM NULL", "IS NULL");
    db = NahradBezOhledu(db, "IS DISTINCT FROM NULL", "IS NOT NULL");
  }
  if (StejnyUlozenyTvar(db, vyrazDef)) {
    return true;
  }
  // Fallback: every ",0)" is removed, then both sides are compared without spaces, parentheses or
  // brackets, ignoring case. "CONVERT([int],[a],0)" reduces to "CONVERTint,a", as does
  // "CONVERT(int,a)".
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
  // IN path: "COL IN (1,2)" loses "IN " and the column name, leaving the values 1 and 2. Each
  // OR-separated value of the stored text, e.g. "([COL]=(2) OR [COL]=(1))", must take one distinct
  // declared value, and none may remain, so order does not matter.
  std::size_t in = d.find(" IN ");
  if (in == std::string::npos) {
    in = d.find(" IN(");
  }
  if (in != std::string::npos) {
    d.erase(in + 1, 3);
    odstranPrvni(d, c);
    std::vector<std::string> hodnoty = RozdelSeznam(BezZnaku(d, "()"));
    b = BezZnaku(b, "()");
    // The spacing around "=" depends on whether verzeServeru is below 0x09000000.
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
  // BETWEEN path: "COL BETWEEN 1 AND 5" becomes bounds 1 and 5, and the stored text must then read
  // exactly "([COL] >= 1 AND [COL] <= 5)".
  if (d.find(" BETWEEN ") != std::string::npos) {
    odstranPrvni(d, "BETWEEN ");
    odstranPrvni(d, c);
    const std::size_t a = d.find(" AND ");
    const std::string od = BezZnaku(d.substr(0, a), " ");
    const std::string po = a == std::string::npos ? std::string() : BezZnaku(d.substr(a + 5), " ");
    return b == "([" + c + "] >= " + od + " AND [" + c + "] <= " + po + ")";
  }
  // Last fallback: compare without spaces and brackets (and without parentheses on the stored
  // side), or after removing every occurrence of the column name from the stored text.
  d = BezZnaku(d, " []");
  b = BezZnaku(b, " []()");
  if (d == b) {
    return true;
  }
  return d == StringReplace(b, c, "");
}

} // namespace plg
