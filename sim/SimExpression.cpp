/*
 * Parses a T-SQL style expression into a tree and prints it back in one of two forms: the
 * normalised text the server stores for it (ServerExpression) or an equivalent for SQLite
 * (SqliteExpression). ExpressionColumns lists the bare column names the expression uses. The text
 * flows through tokenize, which ends every token list with an End token, then Parser, a recursive
 * descent over the levels OR, AND, NOT, predicate, additive, multiplicative, unary and primary,
 * which rewrites BETWEEN, IN and the '!' comparisons into the forms the server keeps. Printer then
 * walks the tree and puts back only the parentheses that precedence needs. Syntax errors throw
 * SimError with code 102 or 105; SqliteExpression turns those, and anything SQLite cannot express,
 * into nullopt.
 */
#include "sim/SimExpression.h"

#include "sim/SimDatabase.h"
#include "sim/SimText.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace zsim {

namespace {

// ---- tokens ----------------------------------------------------------------------------------

struct Token {
  enum Kind { Word, Quoted, Number, Text, Op, Open, Close, Comma, Dot, End } kind;
  std::string text;
};

// Bytes of 0x80 and above count as word characters, so a UTF-8 encoded name stays one Word token.
bool wordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '_' || c == '@' || c == '#' || c == '$' || u >= 0x80;
}

// Never returns, so callers need no value after calling it.
[[noreturn]] void syntax(const std::string& near) {
  throw SimError("Incorrect syntax near '" + near + "'.", 102);
}

// The order of the tests matters: N' is checked before words, so N'x' becomes a literal and not
// the word N; a '.' followed by a digit starts a number such as ".5", and any other '.' is a Dot.
std::vector<Token> tokenize(const std::string& e) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < e.size();) {
    const char c = e[i];
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
    } else if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < e.size() && e[i + 1] == '\'')) {
      // Starts after the opening quote, which is one character past i, or two for the N prefix.
      std::size_t j = i + (c == '\'' ? 1 : 2);
      for (;; ++j) {
        if (j >= e.size()) {
          throw SimError(
              "Unclosed quotation mark after the character string '" + e.substr(i) + "'.", 105);
        }
        if (e[j] == '\'') {
          // A doubled quote is an escaped quote inside the literal, so 'it''s' is a single Text
          // token.
          if (j + 1 < e.size() && e[j + 1] == '\'') {
            ++j;
            continue;
          }
          break;
        }
      }
      // A literal keeps its N prefix as written; the server keeps it in capitals.
      std::string literal = e.substr(i, j + 1 - i);
      if (literal.front() == 'n') {
        literal.front() = 'N';
      }
      tokens.push_back({Token::Text, literal});
      i = j + 1;
    } else if (digit || (c == '.' && i + 1 < e.size() &&
                         std::isdigit(static_cast<unsigned char>(e[i + 1])) != 0)) {
      std::size_t j = i;
      // An e or E followed by a digit or sign is consumed together with that next character, so
      // "1.5e-3" is one Number; a trailing "2e" stops before the e.
      while (j < e.size() && (std::isdigit(static_cast<unsigned char>(e[j])) != 0 || e[j] == '.' ||
                              ((e[j] == 'e' || e[j] == 'E') && j + 1 < e.size() &&
                               (std::isdigit(static_cast<unsigned char>(e[j + 1])) != 0 ||
                                e[j + 1] == '-' || e[j + 1] == '+')))) {
        j += (e[j] == 'e' || e[j] == 'E') ? 2 : 1;
      }
      tokens.push_back({Token::Number, e.substr(i, j - i)});
      i = j;
    } else if (c == '[') {
      std::string name;
      std::size_t j = i + 1;
      for (;; ++j) {
        if (j >= e.size()) {
          syntax(e.substr(i));
        }
        if (e[j] == ']') {
          if (j + 1 < e.size() && e[j + 1] == ']') {
            name += ']';
            ++j;
            continue;
          }
          break;
        }
        name += e[j];
      }
      tokens.push_back({Token::Quoted, name});
      i = j + 1;
    } else if (wordChar(c)) {
      std::size_t j = i;
      while (j < e.size() && wordChar(e[j])) {
        ++j;
      }
      tokens.push_back({Token::Word, e.substr(i, j - i)});
      i = j;
    } else if (c == '(') {
      tokens.push_back({Token::Open, "("});
      ++i;
    } else if (c == ')') {
      tokens.push_back({Token::Close, ")"});
      ++i;
    } else if (c == ',') {
      tokens.push_back({Token::Comma, ","});
      ++i;
    } else if (c == '.') {
      tokens.push_back({Token::Dot, "."});
      ++i;
    } else {
      std::string op(1, c);
      const char next = i + 1 < e.size() ? e[i + 1] : '\0';
      // Only <=, <>, >=, !=, !< and !> become two-character operators; everything else is a single
      // character.
      if ((c == '<' && (next == '=' || next == '>')) || (c == '>' && next == '=') ||
          (c == '!' && (next == '=' || next == '<' || next == '>'))) {
        op += next;
      }
      // A lone '!' or any character outside the listed set is rejected here.
      if (std::string("=<>!+-*/%&|^~").find(c) == std::string::npos || op == "!") {
        syntax(op);
      }
      tokens.push_back({Token::Op, op});
      i += op.size();
    }
  }
  // The End sentinel lets the parser look past the last real token without going out of range.
  tokens.push_back({Token::End, ""});
  return tokens;
}

// ---- the expression tree ---------------------------------------------------------------------

struct Node {
  enum Kind {
    Or,      // kids
    And,     // kids
    Not,     // kids[0]
    Compare, // text = operator
    IsNull,  // negated: IS NOT NULL
    Like,    // kids[0] like kids[1]
    Arith,   // text = operator
    Unary,   // text = operator, kids[0]
    Number,  // text
    Text,    // text as written
    Null,    //
    Column,  // parts (one or more)
    Call,    // parts = function name, kids = arguments
    Convert, // type, kids[0] = value, kids[1] = style when written
    Case,    // kids: [operand], when, then, ..., [else]; flags below
  } kind;
  std::string text;
  std::vector<std::string> parts;
  std::vector<Node> kids;
  bool negated = false;
  // CONVERT: the target type as stored ("[nvarchar](10)") and its bare name ("nvarchar").
  std::string type, typeName;
  // CASE: an operand first, an ELSE last.
  bool caseOperand = false, caseElse = false;
};

// Matches without regard to case and only on Word tokens, so a bracketed [AND] is always a name.
bool isWord(const Token& t, const char* word) {
  return t.kind == Token::Word && AsciiUpper(t.text) == word;
}

// Words that end an operand.
bool reserved(const Token& t) {
  // A Word token equal to one of these cannot begin a column or call in primary, which keeps "a =
  // AND b" from parsing.
  static const char* const words[] = {"AND",  "OR",   "NOT",  "IN",  "IS", "LIKE",  "BETWEEN",
                                      "WHEN", "THEN", "ELSE", "END", "AS", "ESCAPE"};
  return t.kind == Token::Word &&
         std::any_of(std::begin(words), std::end(words),
                     [&](const char* w) { return AsciiUpper(t.text) == w; });
}

// Flattens items of the same kind, so both (a OR b) OR c and a OR (b OR c) become one Or with
// three kids; a single item is returned on its own rather than wrapped.
Node makeList(Node::Kind kind, std::vector<Node> items) {
  // Positional initialisation sets kind only; text, parts and kids start empty.
  Node n{kind, {}, {}, {}};
  for (Node& item : items) {
    if (item.kind == kind) {
      for (Node& k : item.kids) {
        n.kids.push_back(std::move(k));
      }
    } else {
      n.kids.push_back(std::move(item));
    }
  }
  if (n.kids.size() == 1) {
    return std::move(n.kids.front());
  }
  return n;
}

Node compare(const std::string& op, Node left, Node right) {
  Node n{Node::Compare, op, {}, {}};
  n.kids.push_back(std::move(left));
  n.kids.push_back(std::move(right));
  return n;
}

// Each level calls the next tighter one; i_ indexes t_ and never moves past the final End token.
class Parser {
public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  // The whole input must form one expression: for "a b" the parse stops before b and fails near
  // 'b'.
  Node Whole() {
    Node n = orExpr();
    if (peek().kind != Token::End) {
      syntax(peek().text);
    }
    return n;
  }

private:
  // Any lookahead past the end is clamped to the End token.
  const Token& peek(std::size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
  Token take() {
    Token t = peek();
    // Stays on End, so taking at the end keeps returning End.
    if (i_ < t_.size() - 1) {
      ++i_;
    }
    return t;
  }
  void expect(Token::Kind kind, const char* what) {
    if (peek().kind != kind) {
      // At the end of input the message names the missing token, as End carries no text.
      syntax(peek().kind == Token::End ? what : peek().text);
    }
    take();
  }
  bool acceptWord(const char* word) {
    if (isWord(peek(), word)) {
      take();
      return true;
    }
    return false;
  }

  Node orExpr() {
    std::vector<Node> items{andExpr()};
    while (acceptWord("OR")) {
      items.push_back(andExpr());
    }
    return makeList(Node::Or, std::move(items));
  }

  Node andExpr() {
    std::vector<Node> items{notExpr()};
    while (acceptWord("AND")) {
      items.push_back(notExpr());
    }
    return makeList(Node::And, std::move(items));
  }

  // Recurses so that NOT NOT a nests two Not nodes.
  Node notExpr() {
    if (acceptWord("NOT")) {
      Node n{Node::Not, {}, {}, {}};
      n.kids.push_back(notExpr());
      return n;
    }
    return predicate();
  }

  // A predicate applies at most one comparison, IS, LIKE, BETWEEN or IN to its left operand; "a =
  // b = c" leaves "= c" unparsed, which Whole rejects.
  Node predicate() {
    Node left = additive();
    static const std::set<std::string> comparisons{
        "=", "<", ">", "<=", ">=", "<>", "!=", "!<", "!>"};
    if (peek().kind == Token::Op && comparisons.count(peek().text) != 0) {
      std::string op = take().text;
      // The '!' forms are stored as their equivalents: "a!<b" is printed as "a>=b", "a!=b" as
      // "a<>b".
      op = op == "!=" ? "<>" : op == "!<" ? ">=" : op == "!>" ? "<=" : op;
      return compare(op, std::move(left), additive());
    }
    if (acceptWord("IS")) {
      Node n{Node::IsNull, {}, {}, {}};
      n.negated = acceptWord("NOT");
      if (!acceptWord("NULL")) {
        syntax(peek().text);
      }
      n.kids.push_back(std::move(left));
      return n;
    }
    // This NOT is the infix form, as in "x NOT LIKE y"; if no LIKE, BETWEEN or IN follows, the
    // check further down reports a syntax error near NOT.
    const bool negated = acceptWord("NOT");
    if (acceptWord("LIKE")) {
      Node n{Node::Like, {}, {}, {}};
      n.kids.push_back(std::move(left));
      n.kids.push_back(additive());
      if (acceptWord("ESCAPE")) {
        n.kids.push_back(additive());
      }
      // NOT LIKE is kept as a Not around the Like and prints as "NOT a like b".
      return negated ? notOf(std::move(n)) : n;
    }
    if (acceptWord("BETWEEN")) {
      Node low = additive();
      if (!acceptWord("AND")) {
        syntax(peek().text);
      }
      Node high = additive();
      // The server keeps the two comparisons it compiles BETWEEN into.
      std::vector<Node> pair;
      // Left is copied for the first comparison and moved into the second. "x BETWEEN 1 AND 5"
      // becomes [x]>=(1) AND [x]<=(5); with NOT it becomes [x]<(1) OR [x]>(5).
      pair.push_back(compare(negated ? "<" : ">=", left, std::move(low)));
      pair.push_back(compare(negated ? ">" : "<=", std::move(left), std::move(high)));
      return makeList(negated ? Node::Or : Node::And, std::move(pair));
    }
    if (acceptWord("IN")) {
      expect(Token::Open, "(");
      std::vector<Node> values{additive()};
      while (peek().kind == Token::Comma) {
        take();
        values.push_back(additive());
      }
      expect(Token::Close, ")");
      std::vector<Node> tests;
      // NOT IN gives one <> test per value, in written order, joined by AND.
      if (negated) {
        for (Node& v : values) {
          tests.push_back(compare("<>", left, std::move(v)));
        }
        return makeList(Node::And, std::move(tests));
      }
      // Equalities OR'ed, the last value first.
      for (auto it = values.rbegin(); it != values.rend(); ++it) {
        // For "x IN (1,2,3)" the list is x=3, x=2, x=1.
        tests.push_back(compare("=", left, std::move(*it)));
      }
      return makeList(Node::Or, std::move(tests));
    }
    if (negated) {
      syntax("NOT");
    }
    return left;
  }

  static Node notOf(Node inner) {
    Node n{Node::Not, {}, {}, {}};
    n.kids.push_back(std::move(inner));
    return n;
  }

  // All five operators share one level and associate to the left: "a-b+c" is (a-b)+c.
  Node additive() {
    Node left = multiplicative();
    while (peek().kind == Token::Op &&
           (peek().text == "+" || peek().text == "-" || peek().text == "&" || peek().text == "|" ||
            peek().text == "^")) {
      Node n{Node::Arith, take().text, {}, {}};
      n.kids.push_back(std::move(left));
      n.kids.push_back(multiplicative());
      left = std::move(n);
    }
    return left;
  }

  Node multiplicative() {
    Node left = unary();
    while (peek().kind == Token::Op &&
           (peek().text == "*" || peek().text == "/" || peek().text == "%")) {
      Node n{Node::Arith, take().text, {}, {}};
      n.kids.push_back(std::move(left));
      n.kids.push_back(unary());
      left = std::move(n);
    }
    return left;
  }

  // Unary plus is dropped; minus on a number folds into the literal and flips an existing sign, so
  // "- -5" yields the Number 5.
  Node unary() {
    if (peek().kind == Token::Op &&
        (peek().text == "-" || peek().text == "+" || peek().text == "~")) {
      const std::string op = take().text;
      Node operand = unary();
      if (op == "+") {
        return operand;
      }
      // A negative number is one constant.
      if (op == "-" && operand.kind == Node::Number) {
        operand.text = operand.text.starts_with("-") ? operand.text.substr(1) : "-" + operand.text;
        return operand;
      }
      // Minus on anything else and ~ keep a Unary node.
      Node n{Node::Unary, op, {}, {}};
      n.kids.push_back(std::move(operand));
      return n;
    }
    return primary();
  }

  // A type as CAST and CONVERT name it: [name](args) in lower case.
  void type(Node& n) {
    // The type name may be a word or bracketed, and its arguments only numbers or MAX. CAST(x AS
    // NVARCHAR(Max)) stores type "[nvarchar](max)" and typeName "nvarchar".
    const Token name = take();
    if (name.kind != Token::Word && name.kind != Token::Quoted) {
      syntax(name.text);
    }
    n.typeName = AsciiLower(name.text);
    n.type = "[" + n.typeName + "]";
    if (peek().kind == Token::Open) {
      take();
      std::string args;
      for (;;) {
        const Token a = take();
        if (a.kind == Token::Number || isWord(a, "MAX")) {
          args += AsciiLower(a.text);
        } else {
          syntax(a.text);
        }
        if (peek().kind == Token::Comma) {
          take();
          args += ",";
          continue;
        }
        break;
      }
      expect(Token::Close, ")");
      n.type += "(" + args + ")";
    }
  }

  Node primary() {
    const Token tok = peek();
    switch (tok.kind) {
    // Parentheses leave no node behind; Printer adds them again from precedence.
    case Token::Open: {
      take();
      Node inner = orExpr();
      expect(Token::Close, ")");
      return inner;
    }
    case Token::Number:
      take();
      return Node{Node::Number, tok.text, {}, {}};
    case Token::Text:
      take();
      return Node{Node::Text, tok.text, {}, {}};
    case Token::Word:
    case Token::Quoted:
      break;
    default:
      syntax(tok.kind == Token::End ? "end of expression" : tok.text);
    }
    if (tok.kind == Token::Word) {
      const std::string word = AsciiUpper(tok.text);
      if (word == "NULL") {
        take();
        return Node{Node::Null, {}, {}, {}};
      }
      if (word == "CASE") {
        take();
        return caseExpr();
      }
      // CAST and CONVERT are functions only when '(' follows; otherwise the word is read as an
      // ordinary name.
      if ((word == "CAST" || word == "CONVERT") && peek(1).kind == Token::Open) {
        take();
        take();
        Node n{Node::Convert, {}, {}, {}};
        // Both spellings fill the same layout: kids[0] is the value and kids[1] the CONVERT style,
        // so CAST never has a style.
        if (word == "CAST") {
          n.kids.push_back(orExpr());
          if (!acceptWord("AS")) {
            syntax(peek().text);
          }
          type(n);
        } else {
          type(n);
          expect(Token::Comma, ",");
          n.kids.push_back(orExpr());
          if (peek().kind == Token::Comma) {
            take();
            n.kids.push_back(additive());
          }
        }
        expect(Token::Close, ")");
        return n;
      }
      if (reserved(tok)) {
        syntax(tok.text);
      }
    }
    // Dotted parts may be words or bracketed names; a following '(' makes them a call, so dbo.f(1)
    // is a Call with parts dbo and f.
    std::vector<std::string> parts{take().text};
    while (peek().kind == Token::Dot) {
      take();
      const Token part = take();
      if (part.kind != Token::Word && part.kind != Token::Quoted) {
        syntax(part.text);
      }
      parts.push_back(part.text);
    }
    if (peek().kind == Token::Open) {
      take();
      Node n{Node::Call, {}, parts, {}};
      // An empty argument list is allowed, as in getdate().
      if (peek().kind != Token::Close) {
        n.kids.push_back(orExpr());
        while (peek().kind == Token::Comma) {
          take();
          n.kids.push_back(orExpr());
        }
      }
      expect(Token::Close, ")");
      return n;
    }
    return Node{Node::Column, {}, parts, {}};
  }

  Node caseExpr() {
    Node n{Node::Case, {}, {}, {}};
    // No WHEN right after CASE means a simple CASE with an operand, stored as the first kid before
    // the WHEN/THEN pairs.
    if (!isWord(peek(), "WHEN")) {
      n.caseOperand = true;
      n.kids.push_back(orExpr());
    }
    while (acceptWord("WHEN")) {
      n.kids.push_back(orExpr());
      if (!acceptWord("THEN")) {
        syntax(peek().text);
      }
      n.kids.push_back(orExpr());
    }
    if (acceptWord("ELSE")) {
      n.caseElse = true;
      n.kids.push_back(orExpr());
    }
    if (!acceptWord("END")) {
      syntax(peek().text);
    }
    return n;
  }

  std::vector<Token> t_;
  std::size_t i_ = 0;
};

// ---- printing --------------------------------------------------------------------------------

int precedence(const Node& n) {
  // A higher number binds tighter; leaves and calls get 8 and are never wrapped.
  switch (n.kind) {
  case Node::Or:
    return 1;
  case Node::And:
    return 2;
  case Node::Not:
    return 3;
  case Node::Compare:
  case Node::IsNull:
  case Node::Like:
    return 4;
  case Node::Arith:
    // Multiplicative operators bind tighter than the additive and bitwise ones, which share 5.
    return (n.text == "*" || n.text == "/" || n.text == "%") ? 6 : 5;
  case Node::Unary:
    return 7;
  default:
    return 8;
  }
}

// Wraps a name in brackets, doubling any ']' so that the tokenizer reads it back unchanged.
std::string bracket(const std::string& name) {
  std::string out = "[";
  for (char c : name) {
    out += c;
    if (c == ']') {
      out += ']';
    }
  }
  return out + "]";
}

bool characterType(const std::string& t) {
  return t == "char" || t == "varchar" || t == "nchar" || t == "nvarchar" || t == "text" ||
         t == "ntext";
}

bool dateType(const std::string& t) {
  return t == "datetime" || t == "smalldatetime" || t == "date" || t == "time" ||
         t == "datetime2" || t == "datetimeoffset";
}

// Which family the value of a node is of, as far as the server's style rule needs it:
// 'c' character, 'd' date and time, '?' other or not known.
char family(const Node& n, const ExpressionContext& context) {
  // Only literals, conversions, a fixed set of single-part function names and single-part columns
  // are classified.
  switch (n.kind) {
  case Node::Text:
    return 'c';
  case Node::Convert:
    return characterType(n.typeName) ? 'c' : dateType(n.typeName) ? 'd' : '?';
  case Node::Call: {
    const std::string f = AsciiLower(n.parts.back());
    if (n.parts.size() == 1 && (f == "getdate" || f == "getutcdate" || f == "sysdatetime" ||
                                f == "sysutcdatetime" || f == "dateadd")) {
      return 'd';
    }
    if (n.parts.size() == 1 &&
        (f == "suser_sname" || f == "left" || f == "right" || f == "substring" || f == "upper" ||
         f == "lower" || f == "ltrim" || f == "rtrim" || f == "replace" || f == "db_name")) {
      return 'c';
    }
    return '?';
  }
  case Node::Column:
    // Column types are known only when the context supplies a columnType callback; dotted names
    // stay unknown.
    if (context.columnType && n.parts.size() == 1) {
      const std::string t = AsciiLower(context.columnType(n.parts.front()));
      return characterType(t) ? 'c' : dateType(t) ? 'd' : '?';
    }
    return '?';
  default:
    return '?';
  }
}

class Printer {
public:
  Printer(const ExpressionContext& context, bool sqlite) : context_(context), sqlite_(sqlite) {}

  // The server form has no spaces around comparison and arithmetic operators, wraps numbers in
  // parentheses and writes like, escape and case in lower case.
  std::string Print(const Node& n) {
    switch (n.kind) {
    case Node::Or:
    case Node::And: {
      std::string out;
      for (const Node& k : n.kids) {
        // The separator goes only between items, never before the first.
        out += (out.empty() ? "" : n.kind == Node::Or ? " OR " : " AND ") + child(k, n, false);
      }
      return out;
    }
    case Node::Not:
      return "NOT " + child(n.kids[0], n, false);
    case Node::Compare:
    case Node::Arith:
      return child(n.kids[0], n, false) + n.text + child(n.kids[1], n, true);
    case Node::IsNull:
      return child(n.kids[0], n, false) + (n.negated ? " IS NOT NULL" : " IS NULL");
    case Node::Like:
      return child(n.kids[0], n, false) + " like " + child(n.kids[1], n, true) +
             (n.kids.size() > 2 ? " escape " + child(n.kids[2], n, true) : "");
    case Node::Unary:
      return n.text + child(n.kids[0], n, true);
    case Node::Number:
      // Negative constants come out whole as well: -5 prints as "(-5)".
      return "(" + n.text + ")";
    case Node::Text:
      // SQLite has no N prefix, so only the quoted part is kept.
      return sqlite_ && n.text.front() == 'N' ? n.text.substr(1) : n.text;
    case Node::Null:
      return "NULL";
    case Node::Column: {
      std::string out;
      for (const std::string& p : n.parts) {
        out += (out.empty() ? "" : ".") + bracket(p);
      }
      return out;
    }
    case Node::Call:
      return call(n);
    case Node::Convert:
      return convert(n);
    case Node::Case: {
      std::string out = "case";
      std::size_t i = 0;
      if (n.caseOperand) {
        out += " " + Print(n.kids[i++]);
      }
      // The ELSE kid is left out of the pairs; the loop then steps over WHEN/THEN pairs.
      const std::size_t pairsEnd = n.kids.size() - (n.caseElse ? 1 : 0);
      for (; i + 1 < pairsEnd; i += 2) {
        out += " when " + Print(n.kids[i]) + " then " + Print(n.kids[i + 1]);
      }
      if (n.caseElse) {
        out += " else " + Print(n.kids.back());
      }
      return out + " end";
    }
    }
    return {};
  }

  // Set by call() while printing for SQLite; callers must read it after Print returns.
  bool unsupported = false;

private:
  std::string child(const Node& k, const Node& parent, bool right) {
    const int pk = precedence(k);
    const int pp = precedence(parent);
    const bool binary = parent.kind == Node::Arith || parent.kind == Node::Compare;
    // A child in parentheses if it binds looser than its parent, or equally on the right of a
    // binary operator, so a-(b-c) keeps its parentheses and (a-b)-c prints as a-b-c.
    const bool wrap = pk < pp || (right && binary && pk == pp);
    return wrap ? "(" + Print(k) + ")" : Print(k);
  }

  std::string args(const Node& n) {
    std::string out;
    for (const Node& k : n.kids) {
      out += (out.empty() ? "" : ",") + Print(k);
    }
    return out;
  }

  // Dotted names are printed bracketed for the server but mark the output as unsupported for
  // SQLite.
  std::string call(const Node& n) {
    if (n.parts.size() > 1) {
      if (sqlite_) {
        unsupported = true;
      }
      std::string name;
      for (const std::string& p : n.parts) {
        name += (name.empty() ? "" : ".") + bracket(p);
      }
      return name + "(" + args(n) + ")";
    }
    const std::string f = AsciiLower(n.parts.front());
    // The server form lower-cases single-part function names, so GETDATE() becomes getdate().
    if (!sqlite_) {
      return f + "(" + args(n) + ")";
    }
    static const std::pair<const char*, const char*> same[] = {
        {"getdate", "sim_getdate"}, {"suser_sname", "sim_login"},
        {"isnull", "ifnull"},       {"len", "length"},
        {"substring", "substr"},    {"upper", "upper"},
        {"lower", "lower"},         {"abs", "abs"},
        {"ltrim", "ltrim"},         {"rtrim", "rtrim"},
        {"coalesce", "coalesce"},   {"replace", "replace"},
        {"round", "round"}};
    // Names missing from the table are still printed but flag the result as unsupported.
    for (const auto& [server, lite] : same) {
      if (f == server) {
        return std::string(lite) + "(" + args(n) + ")";
      }
    }
    unsupported = true;
    return f + "(" + args(n) + ")";
  }

  std::string convert(const Node& n) {
    if (sqlite_) {
      const std::string& t = n.typeName;
      // SQLite gets a plain CAST to an affinity: character and date types become TEXT, the listed
      // decimal types REAL and all others INTEGER; a style argument is dropped.
      const char* affinity =
          characterType(t) || dateType(t) ? "TEXT"
          : (t == "float" || t == "real" || t == "numeric" || t == "decimal" || t == "money")
              ? "REAL"
              : "INTEGER";
      return "CAST(" + Print(n.kids[0]) + " AS " + affinity + ")";
    }
    // The server form is CONVERT([type],value[,style]) without spaces, whether CAST or CONVERT was
    // written.
    std::string out = "CONVERT(" + n.type + "," + Print(n.kids[0]);
    if (n.kids.size() > 1) {
      out += "," + Print(n.kids[1]);
    } else if (addsStyle(n)) {
      // The style the server would use is written out as 0.
      out += ",0";
    }
    return out + ")";
  }

  // Whether the server writes the style it used into a conversion written without one.
  bool addsStyle(const Node& n) const {
    // Below 2012 every conversion without a style gets one; from 2012 on only character to date or
    // date to character does, so CAST(1 AS date) gets none, since a number's family is unknown.
    if (context_.serverVersion < 2012) {
      return true;
    }
    const char from = family(n.kids[0], context_);
    const bool toDate = dateType(n.typeName);
    const bool toText = characterType(n.typeName);
    return (toDate && from == 'c') || (toText && from == 'd');
  }

  const ExpressionContext& context_;
  bool sqlite_;
};

} // namespace

std::string ServerExpression(const std::string& expression, const ExpressionContext& context) {
  // Syntax errors propagate to the caller as SimError.
  const Node tree = Parser(tokenize(expression)).Whole();
  Printer printer(context, false);
  return "(" + printer.Print(tree) + ")";
}

namespace {

// Collects single-part columns depth-first, dropping repeats regardless of case while keeping the
// first spelling; call names and dotted names are not collected.
void collectColumns(const Node& n, std::vector<std::string>& out) {
  if (n.kind == Node::Column && n.parts.size() == 1 &&
      std::none_of(out.begin(), out.end(), [&](const std::string& c) {
        return AsciiUpper(c) == AsciiUpper(n.parts.front());
      })) {
    out.push_back(n.parts.front());
  }
  for (const Node& k : n.kids) {
    collectColumns(k, out);
  }
}

} // namespace

std::vector<std::string> ExpressionColumns(const std::string& expression) {
  std::vector<std::string> out;
  // Parse errors propagate to the caller as SimError.
  collectColumns(Parser(tokenize(expression)).Whole(), out);
  return out;
}

std::optional<std::string> SqliteExpression(const std::string& expression) {
  // Only SimError is caught; a syntax error or an unsupported construct both yield nullopt.
  try {
    const Node tree = Parser(tokenize(expression)).Whole();
    // The context is empty, which is enough because SQLite printing never consults it.
    Printer printer({}, true);
    std::string out = printer.Print(tree);
    if (printer.unsupported) {
      return std::nullopt;
    }
    return "(" + out + ")";
  } catch (const SimError&) {
    return std::nullopt;
  }
}

} // namespace zsim
