/*
 * Matches batches against statement templates. Each template is normalized and turned into a
 * regular expression with one capture group per placeholder. FormCatalogue keeps the templates
 * with their handlers, and Run tries them in insertion order against the whole batch before it
 * tries the matchers. Long literals are moved onto a thread-local shelf while LiteralShelfScope
 * objects are alive, so regexes see only short marks. Captured parameters get their texts back
 * through RestoreLiterals. The remaining helpers convert captures to numbers and bind them to an
 * SQLite query.
 */
#include "sim/SimPatterns.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <regex>
#include <stdexcept>

namespace zsim {

namespace {

// A letter without a pattern returns empty, so TemplateRegex copies that brace group as escaped
// literal text.
std::string placeholderPattern(char kind) {
  switch (kind) {
  case 'I':
    return R"((-?[0-9]+))";
  case 'N':
    return R"(N'((?:[^']|'')*)')";
  case 'Q':
    return R"((-?[0-9]+(?:\.[0-9]+)?(?:E[-+]?[0-9]+)?))";
  case 'T':
    return R"((#[A-Za-z_][A-Za-z0-9_]*))";
  case 'D':
    return R"((\[(?:[^\]]|\]\])+\]|[A-Za-z_][A-Za-z0-9_@$#]*))";
  case 'P':
    return R"((dbo\.[A-Za-z_][A-Za-z0-9_]*))";
  case 'V':
    return R"((N'(?:[^']|'')*'|NULL))";
  case 'X':
    return R"((NULL|-?[0-9]+))";
  case 'W':
    return R"(([A-Za-z_][A-Za-z0-9_]*))";
  case 'H':
    return R"(([0-9A-F]{12}))";
  default:
    return {};
  }
}

} // namespace

// "SELECT  {I}" is normalized to "SELECT {I}" and becomes "SELECT (-?[0-9]+)".
std::string TemplateRegex(const std::string& tmpl) {
  const std::string norm = NormalizeSql(tmpl);
  std::string re;
  for (std::size_t i = 0; i < norm.size(); ++i) {
    const char c = norm[i];
    if (c == '{' && i + 2 < norm.size() && norm[i + 2] == '}' &&
        !placeholderPattern(norm[i + 1]).empty()) {
      re += placeholderPattern(norm[i + 1]);
      i += 2;
      continue;
    }
    // Every other regex metacharacter is escaped, so template text matches only itself.
    if (std::strchr(R"(\^$.|?*+()[]{}/)", c) != nullptr) {
      re += '\\';
    }
    re += c;
  }
  return re;
}

namespace {

std::regex compileTemplate(const std::string& tmpl) {
  return std::regex(TemplateRegex(tmpl), std::regex::ECMAScript | std::regex::optimize);
}

} // namespace

struct FormCatalogue::Form {
  std::string name;
  std::regex pattern;
  FormHandler handler;
};

struct FormCatalogue::Matcher {
  std::string name;
  FormMatcher match;
};

FormCatalogue::FormCatalogue() = default;
FormCatalogue::~FormCatalogue() = default;
FormCatalogue::FormCatalogue(FormCatalogue&&) noexcept = default;
FormCatalogue& FormCatalogue::operator=(FormCatalogue&&) noexcept = default;

// Each template is compiled once here, not on every Run.
void FormCatalogue::Add(std::string name, const std::string& templateText, FormHandler handler) {
  // A literal the template spells out has to meet the batch's literal before it is shelved.
  const LiteralShelfScope scope;
  // A literal longer than the limit would stand in a batch as a shelf mark and could never match
  // the template's spelled-out text. The scope is needed because ShelveLiterals throws without
  // one.
  if (ShelveLiterals(NormalizeSql(templateText)) != NormalizeSql(templateText)) {
    throw std::logic_error("The form " + name + " spells out a literal longer than " +
                           std::to_string(kShelvedLiteralLength) + " characters.");
  }
  forms_.push_back({std::move(name), compileTemplate(templateText), std::move(handler)});
}

void FormCatalogue::AddMatcher(std::string name, FormMatcher matcher) {
  matchers_.push_back({std::move(name), std::move(matcher)});
}

std::vector<std::string> FormCatalogue::Names() const {
  std::vector<std::string> names;
  for (const auto& f : forms_) {
    names.push_back(f.name);
  }
  for (const auto& m : matchers_) {
    names.push_back(m.name);
  }
  return names;
}

bool FormCatalogue::Run(SimConnection& db, const std::string& normalized, SimResult& result) const {
  for (const auto& form : forms_) {
    std::smatch m;
    if (std::regex_match(normalized, m, form.pattern)) {
      FormParams p;
      for (std::size_t k = 1; k < m.size(); ++k) {
        // Captures may hold shelf marks, so each one is restored before the handler sees it.
        p.push_back(RestoreLiterals(m[k].str()));
      }
      result = form.handler(db, p);
      return true;
    }
  }
  for (const auto& matcher : matchers_) {
    if (matcher.match(db, normalized, result)) {
      return true;
    }
  }
  return false;
}

namespace {

// Marks a placeholder's text: \x01 index \x01.
constexpr char kShelfMark = '\x01';

// Index i in texts is what a mark "\x01i\x01" refers to. scopes counts nested scopes.
struct LiteralShelf {
  std::vector<std::string> texts;
  int scopes = 0;
};

LiteralShelf& shelf() {
  // Each thread has its own shelf, so concurrent routing does not mix indexes.
  thread_local LiteralShelf s;
  return s;
}

} // namespace

LiteralShelfScope::LiteralShelfScope() {
  ++shelf().scopes;
}

LiteralShelfScope::~LiteralShelfScope() {
  // Only the outermost scope clears the shelf, so a batch routed again from inside a handler keeps
  // the outer marks valid.
  if (--shelf().scopes == 0) {
    shelf().texts.clear();
  }
}

// A 300-character literal 'x…x' becomes '\x010\x01' when it is the first one shelved. The quotes
// stay, and shorter literals are copied unchanged.
std::string ShelveLiterals(const std::string& normalized) {
  std::string out;
  out.reserve(std::min(normalized.size(), std::size_t{4096}));
  std::size_t i = 0;
  while (i < normalized.size()) {
    const std::size_t open = normalized.find('\'', i);
    if (open == std::string::npos) {
      out.append(normalized, i, std::string::npos);
      break;
    }
    // The closing quote: a quote not followed by another (doubled quotes stand for one).
    std::size_t close = open + 1;
    // Stepping by 2 skips each doubled quote. For 'a''b', the search finds 2, sees a quote at 3,
    // resumes at 4 and stops at 5, giving the text a''b.
    for (;; close += 2) {
      close = normalized.find('\'', close);
      if (close == std::string::npos || close + 1 >= normalized.size() ||
          normalized[close + 1] != '\'') {
        break;
      }
    }
    const std::size_t end = close == std::string::npos ? normalized.size() : close;
    const std::size_t length = end - open - 1;
    out.append(normalized, i, open + 1 - i);
    // A literal that already contains the mark character is shelved too, so RestoreLiterals cannot
    // mistake its text for a placeholder.
    if (length > kShelvedLiteralLength || normalized.find(kShelfMark, open + 1) < end) {
      if (shelf().scopes == 0) {
        throw std::logic_error("ShelveLiterals needs a LiteralShelfScope");
      }
      shelf().texts.push_back(normalized.substr(open + 1, length));
      out += kShelfMark;
      out += std::to_string(shelf().texts.size() - 1);
      out += kShelfMark;
    } else {
      out.append(normalized, open + 1, length);
    }
    // An unclosed literal gets no closing quote appended.
    if (close == std::string::npos) {
      break;
    }
    out += '\'';
    i = close + 1;
  }
  return out;
}

std::string RestoreLiterals(const std::string& text) {
  if (text.find(kShelfMark) == std::string::npos) {
    return text;
  }
  const auto& texts = shelf().texts;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t mark = text.find(kShelfMark, i);
    const std::size_t endMark =
        mark == std::string::npos ? std::string::npos : text.find(kShelfMark, mark + 1);
    // Without a complete pair of marks, the rest is copied as it stands.
    if (endMark == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    std::size_t index = 0;
    const auto [p, ec] = std::from_chars(text.data() + mark + 1, text.data() + endMark, index);
    out.append(text, i, mark - i);
    // The digits must fill the whole space between the marks and name an existing entry. Otherwise
    // the mark character is kept and the scan resumes after it.
    if (ec == std::errc() && p == text.data() + endMark && mark + 1 < endMark &&
        index < texts.size()) {
      out += texts[index];
      i = endMark + 1;
    } else {
      out += kShelfMark;
      i = mark + 1;
    }
  }
  return out;
}

bool MatchHead(const std::string& text, const std::regex& head, std::smatch& m, std::string& rest) {
  // match_continuous makes the head match only at the start of the text.
  if (!std::regex_search(text, m, head, std::regex_constants::match_continuous)) {
    return false;
  }
  rest = text.substr(static_cast<std::size_t>(m.length(0)));
  return true;
}

// Leading blanks are dropped because out is still empty, and trailing blanks because a pending
// space is never flushed. Inside literals nothing changes: "SELECT  'a  b'\n" becomes "SELECT 'a
// b'". A doubled quote closes the literal and reopens it, so it is kept as well.
std::string NormalizeSql(const std::string& sql) {
  std::string out;
  out.reserve(sql.size());
  bool inLiteral = false;
  bool pendingSpace = false;
  for (char c : sql) {
    if (inLiteral) {
      out += c;
      if (c == '\'') {
        inLiteral = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      pendingSpace = true;
      continue;
    }
    if (pendingSpace && !out.empty()) {
      out += ' ';
    }
    pendingSpace = false;
    out += c;
    if (c == '\'') {
      inLiteral = true;
    }
  }
  return out;
}

std::string FirstLine(const std::string& sql) {
  const std::size_t end = sql.find_first_of("\r\n");
  return end == std::string::npos ? sql : sql.substr(0, end);
}

// For example, it''s becomes it's.
std::string UnquoteN(const std::string& text) {
  const std::string captured = RestoreLiterals(text);
  std::string out;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    out += captured[i];
    if (captured[i] == '\'' && i + 1 < captured.size() && captured[i + 1] == '\'') {
      ++i;
    }
  }
  return out;
}

std::int64_t ToInt(const std::string& text) {
  std::int64_t v = 0;
  // The value is parsed as 64-bit and then range-checked to 32 bits, so "2147483648" throws error
  // 8115, as does any text that is not wholly digits.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() ||
      v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    throw SimError("Arithmetic overflow error converting expression to data type int.", 8115);
  }
  return v;
}

double ToNumber(const std::string& text) {
  double v = 0;
  // from_chars also reads the E exponents that {Q} allows.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) {
    throw SimError("Error converting data type varchar to numeric.");
  }
  return v;
}

SimResult SingleValue(Variant value) {
  SimResult r;
  r.columns = {""};
  r.rows.push_back({std::move(value)});
  return r;
}

FormHandler QueryHandler(std::string sqliteSql, std::string kinds, std::string paramKinds) {
  return [sqliteSql = std::move(sqliteSql), kinds = std::move(kinds),
          paramKinds = std::move(paramKinds)](SimConnection& db, const FormParams& p) {
    std::vector<Variant> binds;
    // Parameters beyond paramKinds are not bound.
    for (std::size_t i = 0; i < p.size() && i < paramKinds.size(); ++i) {
      switch (paramKinds[i]) {
      case 'I':
        binds.emplace_back(ToInt(p[i]));
        break;
      case 'Q':
        binds.emplace_back(ToNumber(p[i]));
        break;
      case 'V':
        // A literal or NULL: NULL as the null value, N'..' as its text.
        binds.push_back(p[i] == "NULL" ? Variant::Null()
                                       : Variant(UnquoteN(p[i].substr(2, p[i].size() - 3))));
        break;
      default:
        // Every other letter is bound as text. A {N} capture holds only the text between its
        // quotes, so UnquoteN just undoes the doubled quotes and restores shelved texts.
        binds.emplace_back(UnquoteN(p[i]));
        break;
      }
    }
    return db.Query(sqliteSql, binds, kinds);
  };
}

} // namespace zsim
