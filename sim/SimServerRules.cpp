/*
 * Checks a batch against compile-time rules before any statement of it runs. words() turns the
 * text into one token list, dropping whitespace and comments and reducing each string literal to a
 * single "'" sign, so nothing inside a literal can look like a keyword or a name. CheckBatch then
 * passes that list through the checks in a fixed order, and the first check that throws decides
 * the error number. The procedure check asks the connection whether it is in the host database and
 * what its catalog holds. The spelling check runs only on a case-sensitive server.
 */
#include "sim/SimServerRules.h"

#include "sim/SimCatalog.h"
#include "sim/SimText.h"

#include <cctype>
#include <map>
#include <optional>
#include <vector>

namespace zsim {

namespace {

// A word of the batch outside literals and comments: a plain word (keyword, name, @variable,
// #table), a [bracketed] or "quoted" name (kept without its quotes), or one sign.
struct Word {
  enum Kind { Plain, Quoted, Sign } kind;
  std::string text;
};

// Letters, digits and _ @ # $ continue a word, and so does every byte of 0x80 and above, so a
// UTF-8 letter stays inside one Plain word instead of splitting into signs.
bool wordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '_' || c == '@' || c == '#' || c == '$' || u >= 0x80;
}

std::vector<Word> words(const std::string& sql) {
  std::vector<Word> out;
  const std::size_t n = sql.size();
  for (std::size_t i = 0; i < n;) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // A -- comment runs up to the line break, which the whitespace branch then skips; with no
      // break it runs to the end of the batch.
      i = sql.find_first_of("\r\n", i);
      i = i == std::string::npos ? n : i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t e = sql.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
    } else if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && sql[i + 1] == '\'' &&
                             (i == 0 || !wordChar(sql[i - 1])))) {
      // Start past the opening quote: one byte for ' and two for N'. A doubled '' is an escaped
      // quote and is stepped over whole, so for 'it''s' the scan stops only at the last quote.
      std::size_t j = i + (c == '\'' ? 1 : 2);
      while (j < n && !(sql[j] == '\'' && (j + 1 >= n || sql[j + 1] != '\''))) {
        j += sql[j] == '\'' ? 2 : 1;
      }
      // The literal's text is dropped; one "'" sign stands for it, which keeps statement structure
      // while no check can see inside it.
      out.push_back({Word::Sign, "'"});
      // An unclosed literal leaves j at n, so i passes the end and the loop stops.
      i = j + 1;
    } else if (c == '[' || c == '"') {
      const char close = c == '[' ? ']' : '"';
      std::string name;
      std::size_t j = i + 1;
      for (; j < n; ++j) {
        if (sql[j] == close) {
          // A doubled closer (]] or "") is an escaped closer and adds one to the name: [a]]b]
          // gives the name a]b.
          if (j + 1 < n && sql[j + 1] == close) {
            name += close;
            ++j;
            continue;
          }
          break;
        }
        name += sql[j];
      }
      out.push_back({Word::Quoted, name});
      i = j + 1;
    } else if (wordChar(c)) {
      std::size_t j = i;
      while (j < n && wordChar(sql[j])) {
        ++j;
      }
      out.push_back({Word::Plain, sql.substr(i, j - i)});
      i = j;
    } else {
      // Any other byte, such as . , ( = or :, becomes a one-character sign; the checks below look
      // for "." and ":" among these.
      out.push_back({Word::Sign, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

// Counts UTF-8 characters by counting the bytes that are not continuation bytes (10xxxxxx): "ab"
// is 2, and a two-byte letter counts once.
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

// Cuts just before the lead byte of character number `count` (zero-based), keeping the first
// `count` characters: "abc" with 2 gives "ab". Shorter text comes back whole.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) {
      return text.substr(0, i);
    }
  }
  return text;
}

bool is(const Word& w, const char* keyword) {
  return w.kind == Word::Plain && AsciiUpper(w.text) == keyword;
}

bool isName(const Word& w) {
  // A Plain word that starts with a digit is a number, not a name. words() emits Plain words only
  // for at least one character, so text[0] exists.
  return w.kind == Word::Quoted ||
         (w.kind == Word::Plain && std::isdigit(static_cast<unsigned char>(w.text[0])) == 0);
}

// The module kind a CREATE or ALTER at `i` starts ("PROCEDURE", ...), empty when none.
std::string moduleAt(const std::vector<Word>& w, std::size_t i) {
  // Only the word right after CREATE or ALTER counts, so CREATE TABLE gives an empty kind.
  if (i + 1 >= w.size() || !(is(w[i], "CREATE") || is(w[i], "ALTER"))) {
    return {};
  }
  for (const char* kind : {"PROCEDURE", "PROC", "FUNCTION", "TRIGGER", "VIEW"}) {
    if (is(w[i + 1], kind)) {
      return kind;
    }
  }
  return {};
}

// Names starting with # (temporary tables) are exempt. A quoted name is measured without its
// quotes, and a variable is measured with its @, in characters rather than bytes.
void identifierLengths(const std::vector<Word>& w) {
  for (const Word& word : w) {
    if (word.kind != Word::Sign && !word.text.starts_with("#") && isName(word) &&
        characters(word.text) > 128) {
      throw SimError("The identifier that starts with '" + firstCharacters(word.text, 128) +
                         "' is too long. Maximum length is 128.",
                     103);
    }
  }
}

void modulesFirst(const std::vector<Word>& w) {
  // Starts at 1 so a module may open the batch. A CREATE or ALTER of a module at any later word
  // fails, one inside the first module's body included.
  for (std::size_t i = 1; i < w.size(); ++i) {
    std::string kind = moduleAt(w, i);
    if (kind.empty()) {
      continue;
    }
    const std::string verb = AsciiUpper(w[i].text);
    // PROC and PROCEDURE both report as CREATE/ALTER PROCEDURE; other kinds keep the verb, e.g.
    // ALTER VIEW.
    const std::string what =
        kind == "PROC" || kind == "PROCEDURE" ? "CREATE/ALTER PROCEDURE" : verb + " " + kind;
    throw SimError("'" + what + "' must be the first statement in a query batch.", 111);
  }
}

// EXEC of procedures by name: the name as written and its last part.
void proceduresHere(SimConnection& db, const std::vector<Word>& w) {
  if (!moduleAt(w, 0).empty()) {
    return; // a module's procedure calls are resolved when it runs
  }
  // Asked at most once per batch, and only once an EXEC needs checking.
  std::optional<bool> inHost;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (!is(w[i], "EXEC") && !is(w[i], "EXECUTE")) {
      continue;
    }
    std::size_t j = i + 1;
    // EXEC @ret = name: step over the return variable and the = sign to the procedure name.
    if (w[j].kind == Word::Plain && w[j].text.starts_with("@") && j + 1 < w.size() &&
        w[j + 1].text == "=") {
      j += 2;
    }
    if (j >= w.size() || !isName(w[j]) || w[j].text.starts_with("@")) {
      continue; // EXEC(...) of a text, or EXEC @variable
    }
    std::string written = w[j].kind == Word::Quoted ? "[" + w[j].text + "]" : w[j].text;
    std::vector<std::string> parts{w[j].text};
    // Each ".name" adds a part, and a second dot adds an empty part while j moves one word. For
    // db..p: db, then "" (j on the first dot), then p, written db..p.
    while (j + 2 < w.size() && w[j + 1].text == "." && (isName(w[j + 2]) || w[j + 2].text == ".")) {
      if (w[j + 2].text == ".") {
        parts.emplace_back();
        written += ".";
        ++j;
        continue;
      }
      parts.push_back(w[j + 2].text);
      written += "." + (w[j + 2].kind == Word::Quoted ? "[" + w[j + 2].text + "]" : w[j + 2].text);
      j += 2;
    }
    const std::string name = parts.back();
    // Only the last part is looked up, so dbo.p and p are checked alike as p; three or more parts
    // name a database and are not checked.
    if (parts.size() >= 3 || AsciiUpper(name).starts_with("SP_") ||
        AsciiUpper(name).starts_with("XP_")) {
      continue; // in a named database, or the system's
    }
    if (!inHost) {
      inHost = InHostDatabase(db);
    }
    // In the host database every name passes. Elsewhere the catalog must hold the procedure, and
    // the error quotes the name as written, brackets restored.
    if (!*inHost && !CatalogProcedure(db, name)) {
      throw SimError("Could not find stored procedure '" + written + "'.", 2812);
    }
  }
}

// On a case-sensitive server a variable, a label and a cursor are the names they were
// declared with, to the letter.
void spellings(const std::vector<Word>& w) {
  // Each map is keyed on the upper-cased name and keeps the first spelling met.
  std::map<std::string, std::string> variables, labels, cursors;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const Word& word = w[i];
    // @@ names are not variables. The first spelling of a variable fixes it; a later use that
    // differs only in case fails with 137 and names the later spelling.
    if (word.kind == Word::Plain && word.text.starts_with("@") && !word.text.starts_with("@@")) {
      const auto [it, first] = variables.emplace(AsciiUpper(word.text), word.text);
      if (!first && it->second != word.text) {
        throw SimError("Must declare the scalar variable \"" + word.text + "\".", 137);
      }
    } else if (word.kind == Word::Plain && i + 1 < w.size() && w[i + 1].text == ":" &&
               (i + 2 >= w.size() || w[i + 2].text != ":")) {
      // A word followed by a single colon is taken as a label; a :: pair is not.
      labels.emplace(AsciiUpper(word.text), word.text);
    } else if (is(word, "DECLARE") && i + 2 < w.size() && is(w[i + 2], "CURSOR")) {
      cursors.emplace(AsciiUpper(w[i + 1].text), w[i + 1].text);
    }
  }
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    // A GOTO fails when its label is missing altogether or is spelled in another case.
    if (is(w[i], "GOTO")) {
      const auto it = labels.find(AsciiUpper(w[i + 1].text));
      if (it == labels.end() || it->second != w[i + 1].text) {
        throw SimError("A GOTO statement references the label '" + w[i + 1].text +
                           "' but the label has not been declared.",
                       133);
      }
    }
    // 0 means no cursor reference; a real reference sits at i + 1 or later, so it is never 0.
    std::size_t cursor = 0;
    if (is(w[i], "OPEN") || is(w[i], "CLOSE") || is(w[i], "DEALLOCATE")) {
      cursor = i + 1;
    } else if (is(w[i], "FETCH")) {
      // FETCH [NEXT | PRIOR | FIRST | LAST] [FROM] cursor
      std::size_t j = i + 1;
      while (j < w.size() && (is(w[j], "NEXT") || is(w[j], "PRIOR") || is(w[j], "FIRST") ||
                              is(w[j], "LAST") || is(w[j], "FROM"))) {
        ++j;
      }
      // For FETCH NEXT FROM c, j lands on c.
      cursor = j;
    }
    if (cursor != 0 && cursor < w.size()) {
      const auto it = cursors.find(AsciiUpper(w[cursor].text));
      // A cursor not declared in this batch is not checked; only a declared one spelled otherwise
      // fails.
      if (it != cursors.end() && it->second != w[cursor].text) {
        throw SimError("A cursor with the name '" + w[cursor].text + "' does not exist.", 16916);
      }
    }
  }
}

} // namespace

void CheckBatch(SimConnection& db, const std::string& sql) {
  // The text is tokenized once and all checks share the list; the order of the calls fixes which
  // error wins when a batch breaks several rules.
  const std::vector<Word> w = words(sql);
  identifierLengths(w);
  modulesFirst(w);
  proceduresHere(db, w);
  if (ServerCaseSensitive(db)) {
    spellings(w);
  }
}

} // namespace zsim
