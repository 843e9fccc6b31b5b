// Pattern engine of the simulated host's statement router. A statement form is a template of
// the text the host accepts, with placeholders for its parameters:
//   {I} integer, {N} Unicode literal N'..', {Q} decimal number, {T} #temporary table name,
//   {D} database name (plain or in brackets), {P} dbo. procedure name, {V} Unicode literal
//   or NULL (captured with its quotes), {X} integer or NULL, {W} a plain identifier, {H} a
//   version as twelve hexadecimal digits.
// A batch is compared with the templates after its blanks outside string literals are
// collapsed to one space; the first form whose template matches the whole batch gets the
// captured parameters in order. Forms whose shape a template cannot say (a repeated line, say)
// are recognised by a matcher of their own, after all templates.
#pragma once

#include "sim/SimDatabase.h"

#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace zsim {

// The captured parameters of a form, as they stand in the batch ({N} still quoted).
using FormParams = std::vector<std::string>;
using FormHandler = std::function<SimResult(SimConnection&, const FormParams&)>;
// Recognises its form in a normalized batch and carries it out; false when the batch is not
// its form.
using FormMatcher =
    std::function<bool(SimConnection&, const std::string& normalized, SimResult& result)>;

// The statement forms the router knows, in matching order.
class FormCatalogue {
public:
  FormCatalogue();
  ~FormCatalogue();
  FormCatalogue(FormCatalogue&&) noexcept;
  FormCatalogue& operator=(FormCatalogue&&) noexcept;

  // A form given by its template text.
  void Add(std::string name, const std::string& templateText, FormHandler handler);
  // A form recognised by its own matcher; matchers are tried after every template.
  void AddMatcher(std::string name, FormMatcher matcher);

  // Names of the forms in matching order.
  std::vector<std::string> Names() const;
  // Carries out the first form that matches the normalized batch; false when none does.
  bool Run(SimConnection& db, const std::string& normalized, SimResult& result) const;

private:
  struct Form;
  struct Matcher;
  std::vector<Form> forms_;
  std::vector<Matcher> matchers_;
};

// The regular expression of a template (normalized, placeholders as capture groups), for
// matchers that put templates together with repeated parts.
std::string TemplateRegex(const std::string& tmpl);

// ---- long texts --------------------------------------------------------------------------------
//
// std::regex walks every repetition of a pattern one step deeper on the stack, so a pattern
// must never run over a span whose length the batch decides: a literal of a megabyte would
// overflow the stack. The router shelves a batch's long string literals before any pattern
// sees it: each one's text is replaced by a short placeholder text, and what a form takes out
// of the batch gets the literal back (the captured parameters of a template, UnquoteN, and a
// batch routed again). Long tails of a statement (a module's body, a view's query) are
// matched by their head only (MatchHead).

// Keeps the shelf of literals while a batch is routed; the outermost scope empties it.
class LiteralShelfScope {
public:
  LiteralShelfScope();
  ~LiteralShelfScope();
  LiteralShelfScope(const LiteralShelfScope&) = delete;
  LiteralShelfScope& operator=(const LiteralShelfScope&) = delete;
};

// Texts of string literals longer than this are shelved.
inline constexpr std::size_t kShelvedLiteralLength = 256;

// The normalized batch with the texts of its long literals (and of any literal that holds a
// placeholder's mark) on the shelf, placeholders in their place. An unclosed literal at the
// end is shelved up to the end. Needs a LiteralShelfScope.
std::string ShelveLiterals(const std::string& normalized);
// The text with every placeholder replaced by the shelved literal text (doubled quotes as
// they stood in the batch).
std::string RestoreLiterals(const std::string& text);

// Matches `head` at the start of `text`; `rest` gets what follows the match.
bool MatchHead(const std::string& text, const std::regex& head, std::smatch& m, std::string& rest);

// Blanks outside quoted literals collapsed to one space, trimmed.
std::string NormalizeSql(const std::string& sql);
// The text up to its first line break.
std::string FirstLine(const std::string& sql);

// ---- parameters --------------------------------------------------------------------------------

// The text of a captured {N} literal, doubled quotes made single, shelved texts put back.
std::string UnquoteN(const std::string& captured);
// A captured {I} as the server's int; out of range fails as the server's conversion does.
std::int64_t ToInt(const std::string& text);
// A captured {Q}.
double ToNumber(const std::string& text);

// Result of "SELECT <value>" with an unnamed column.
SimResult SingleValue(Variant value);

// A form whose SQLite equivalent `sqliteSql` takes the template's parameters in order as ?1,
// ?2, ..: `paramKinds` holds one letter per parameter ({I} and {Q} bound as numbers, {N} as
// texts, {V} as its text or NULL; on the server no comparison with NULL is true, so a form that
// is to match NULL says so with IS NULL, and SQLite agrees), `kinds` the handing-out of the result
// columns (see SimConnection::Query).
FormHandler QueryHandler(std::string sqliteSql, std::string kinds, std::string paramKinds);

} // namespace zsim
