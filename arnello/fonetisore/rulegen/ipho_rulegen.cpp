// The rule lists of the Italian transcriber into flex scanners (see
// ipho_rulegen.h).
#include "arnello/fonetisore/rulegen/ipho_rulegen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// A refusal of the list: the line and the reason.
struct ListError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(int line, const std::string& why) {
  throw ListError("line " + std::to_string(line) + ": " + why);
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// One rule line: its number and its columns after the number.
struct Row {
  int line = 0;
  int number = 0;
  std::vector<std::string> columns;
};

// The rows of a list (comments and blank lines left out), with the count
// of columns each must have; checks that the numbers are 1 to last, each
// exactly once. With additions, rules numbered after last may follow (the
// numbers still run on without a gap).
std::vector<Row> read_rows(const std::string& list, size_t columns, int last, bool additions = false) {
  std::vector<Row> rows;
  std::istringstream in(list);
  std::string text;
  int line = 0;
  std::set<int> seen;
  while (std::getline(in, text)) {
    ++line;
    if (trim(text).empty() || text[0] == '#') continue;
    Row row;
    row.line = line;
    size_t at = 0;
    std::vector<std::string> cells;
    for (;;) {
      const size_t next = text.find(" ; ", at);
      cells.push_back(trim(text.substr(at, next == std::string::npos ? std::string::npos : next - at)));
      if (next == std::string::npos) break;
      at = next + 3;
    }
    if (cells.size() != columns + 1) refuse(line, "expected " + std::to_string(columns + 1) + " columns");
    try {
      size_t used = 0;
      row.number = std::stoi(cells[0], &used);
      if (used != cells[0].size()) throw std::invalid_argument("number");
    } catch (const std::exception&) {
      refuse(line, "bad rule number '" + cells[0] + "'");
    }
    if (row.number < 1 || (row.number > last && !additions))
      refuse(line, "rule number out of 1.." + std::to_string(last));
    if (!seen.insert(row.number).second) refuse(line, "rule " + std::to_string(row.number) + " listed twice");
    if (!rows.empty() && row.number < rows.back().number) refuse(line, "rules out of order");
    row.columns.assign(cells.begin() + 1, cells.end());
    rows.push_back(row);
  }
  if (!seen.empty()) last = std::max(last, *seen.rbegin());
  if (static_cast<int>(seen.size()) != last) {
    for (int n = 1; n <= last; ++n)
      if (seen.count(n) == 0) refuse(line, "rule " + std::to_string(n) + " missing");
  }
  return rows;
}

std::string hex_byte(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  return buf;
}

// A token of a converted pattern: its flex text, or an operator.
struct Token {
  enum Kind { kAtom, kVariable, kOpen, kClose, kBar, kRepeat, kOptional, kMark, kSlash } kind;
  std::string text;
};

// The length in characters of the tokens [at, end) when every string they
// match has one length, else -1. Stops at an unmatched ')' or '|'.
int fixed_length(const std::vector<Token>& t, size_t& at) {
  std::vector<int> branches;
  int length = 0;
  while (at < t.size()) {
    const Token& k = t[at];
    if (k.kind == Token::kClose) break;
    if (k.kind == Token::kBar) {
      branches.push_back(length);
      length = 0;
      ++at;
      continue;
    }
    int item = 0;
    if (k.kind == Token::kOpen) {
      ++at;
      item = fixed_length(t, at);
      ++at;  // the ')'
    } else if (k.kind == Token::kAtom) {
      item = 1;
      ++at;
    } else if (k.kind == Token::kVariable) {
      item = -1;
      ++at;
    } else {
      ++at;
      continue;
    }
    if (at < t.size() && (t[at].kind == Token::kRepeat || t[at].kind == Token::kOptional)) {
      item = -1;
      ++at;
    }
    length = (length < 0 || item < 0) ? -1 : length + item;
  }
  for (int b : branches)
    if (b != length) return -1;
  return length;
}

int fixed_length(const std::vector<Token>& t) {
  size_t at = 0;
  return fixed_length(t, at);
}

std::string flex_text(const std::vector<Token>& t) {
  std::string s;
  for (const Token& k : t) s += k.text;
  return s;
}

// The start of the action of a rule whose match holds a tail (a right
// context) after its head: the tail goes back to the input (yyless), split
// off by the head's fixed length or, when the head varies, by the tail's.
// Empty without a tail; a rule whose head and tail both vary is refused.
std::string give_back_tail(const std::vector<Token>& head, const std::vector<Token>& tail, int line) {
  // Head and tail are written one after the other: a choice must be
  // bracketed to stay inside its part.
  for (const std::vector<Token>* part : {&head, &tail}) {
    int depth = 0;
    for (const Token& k : *part) {
      depth += k.kind == Token::kOpen ? 1 : k.kind == Token::kClose ? -1 : 0;
      if (k.kind == Token::kBar && depth == 0) refuse(line, "a choice outside brackets");
    }
  }
  if (tail.empty()) return "";
  if (const int h = fixed_length(head); h >= 0) return "yyless(" + std::to_string(h) + "); ";
  if (const int t = fixed_length(tail); t >= 0) return "yyless(yyleng - " + std::to_string(t) + "); ";
  refuse(line, "neither the head nor the tail has a fixed length");
}

// One rule of the scanner: its pattern and its action, numbered.
std::string rule_line(const std::string& pattern, int number, const std::string& action) {
  std::string line = pattern;
  line += "\t{ /* ";
  line += std::to_string(number);
  line += " */ ";
  line += action;
  line += " }\n";
  return line;
}

// The one-character operators both notations share: grouping, choice and
// repetition. Anything else: an atom.
Token operator_token(char c) {
  switch (c) {
    case '(':
      return {Token::kOpen, "("};
    case ')':
      return {Token::kClose, ")"};
    case '|':
      return {Token::kBar, "|"};
    case '*':
    case '+':
      return {Token::kRepeat, std::string(1, c)};
    case '?':
      return {Token::kOptional, "?"};
    default:
      return {Token::kAtom, ""};
  }
}

// A C string literal of a text in the phoneme alphabet.
std::string c_literal(const std::string& s) { return "\"" + s + "\""; }

// ---------------------------------------------------------------------
// The grapheme-to-phoneme list.

// The rules of the base list; the project's additions (origin own) may be
// numbered after them.
constexpr int kGpRules = 618;
const std::string kPhonemes = "aeEioOujwpbtdkgfvszSZmnJlLr'";

bool in_phoneme_alphabet(const std::string& s) { return s.find_first_not_of(kPhonemes) == std::string::npos; }

// A byte written as \xNN in the list.
unsigned char escaped_byte(const std::string& p, size_t& i, int line) {
  if (i + 3 >= p.size() + 0 || p[i + 1] != 'x') refuse(line, "bad escape in '" + p + "'");
  const std::string hex = p.substr(i + 2, 2);
  if (hex.size() != 2 || hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    refuse(line, "bad escape in '" + p + "'");
  i += 4;
  return static_cast<unsigned char>(std::stoi(hex, nullptr, 16));
}

// A bracket of the list ("[a e \xE8 _]") into a flex class.
std::string gp_class(const std::string& p, size_t& i, int line) {
  std::string out = "[";
  ++i;
  while (i < p.size() && p[i] != ']') {
    const char c = p[i];
    if (c == ' ') {
      ++i;
    } else if (c == '\\' && i + 1 < p.size() && p[i + 1] == '[') {
      out += "\\[";
      i += 2;
    } else if (c == '\\') {
      out += hex_byte(escaped_byte(p, i, line));
    } else if (c == '_') {
      out += "\\x20";
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      out += c;
      ++i;
    } else {
      out += hex_byte(static_cast<unsigned char>(c));
      ++i;
    }
  }
  if (i >= p.size()) refuse(line, "unclosed bracket in '" + p + "'");
  ++i;
  if (out == "[") refuse(line, "empty bracket in '" + p + "'");
  return out + "]";
}

std::vector<Token> gp_tokens(const std::string& p, int line) {
  std::vector<Token> t;
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == ' ') {
      ++i;
    } else if (c == '[') {
      t.push_back({Token::kAtom, gp_class(p, i, line)});
    } else if (const Token op = operator_token(c); op.kind != Token::kAtom) {
      t.push_back(op);
      ++i;
    } else if (c == '_') {
      t.push_back({Token::kAtom, "\\x20"});
      ++i;
    } else if (c == 'V') {
      t.push_back({Token::kAtom, "{V}"});
      ++i;
    } else if (c == 'K') {
      const bool two = i + 1 < p.size() && p[i + 1] == '2';
      t.push_back({Token::kAtom, two ? "{K2}" : "{K}"});
      i += two ? 2 : 1;
    } else if (p.compare(i, 5, "{sep}") == 0) {
      t.push_back({Token::kAtom, "{SEP}"});
      i += 5;
    } else if (p.compare(i, 5, "{any}") == 0) {
      t.push_back({Token::kAtom, "{ANY}"});
      i += 5;
    } else if (c == '\\' && i + 1 < p.size() && p[i + 1] == '[') {
      t.push_back({Token::kAtom, "\\["});
      i += 2;
    } else if (c == '\\') {
      t.push_back({Token::kAtom, hex_byte(escaped_byte(p, i, line))});
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      t.push_back({Token::kAtom, std::string(1, c)});
      ++i;
    } else if (static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F && c != '{' &&
               c != '}') {
      t.push_back({Token::kAtom, hex_byte(static_cast<unsigned char>(c))});
      ++i;
    } else {
      refuse(line, "bad character in pattern '" + p + "'");
    }
  }
  int depth = 0;
  for (const Token& k : t) {
    depth += k.kind == Token::kOpen ? 1 : k.kind == Token::kClose ? -1 : 0;
    if (depth < 0) refuse(line, "unbalanced brackets in '" + p + "'");
  }
  if (depth != 0) refuse(line, "unbalanced brackets in '" + p + "'");
  return t;
}

// The action of an output column.
std::string gp_action(const std::string& output, int line) {
  if (output == "-") return "";
  if (output == "echo") return "IPHO_PUT(put_echo());";
  if (output.size() >= 2 && output.front() == '"' && output.back() == '"') {
    const std::string s = output.substr(1, output.size() - 2);
    if (s.empty()) refuse(line, "empty output (write - for nothing)");
    if (!in_phoneme_alphabet(s)) refuse(line, "output '" + s + "' outside the phoneme alphabet");
    return "IPHO_PUT(put(" + c_literal(s) + ", " + std::to_string(s.size()) + "));";
  }
  static const std::map<std::string, std::string> builders = {
      {"@iano", "build_iano()"},   {"@vowel_dz", "build_vowel_dz()"}, {"@izz", "build_izz()"},
      {"@aj", "build_aj()"},       {"@s_z", "build_s_z()"},           {"@s_z_i_j", "build_s_z_i_j()"},
      {"@last_i_j", "build_last_i_j()"},
  };
  if (auto b = builders.find(output); b != builders.end()) return "IPHO_PUT(" + b->second + ");";
  if (output.rfind("@map(", 0) == 0 && output.back() == ')') {
    // @map(x:out,...): each x a letter, each out in the phoneme alphabet.
    const std::string pairs = output.substr(5, output.size() - 6);
    std::istringstream in(pairs);
    std::string pair;
    while (std::getline(in, pair, ',')) {
      if (pair.size() < 3 || pair[1] != ':' || !in_phoneme_alphabet(pair.substr(2)))
        refuse(line, "bad mapping '" + pair + "'");
    }
    return "IPHO_PUT(put_mapped(" + c_literal(pairs) + "));";
  }
  if (output.empty()) refuse(line, "rule without an output");
  refuse(line, "unknown output '" + output + "'");
}

const char* const kGpHead = R"(/* The Italian grapheme-to-phoneme scanner, written by ipho_rulegen from
 * gp_rules.txt: do not edit. */
%option c++ 8bit noyywrap nodefault never-interactive nowarn prefix="gp_yy" yyclass="Subgp_yyFlexLexer"
%{
#define IPHO_IN_gp_yy_SCANNER
#include "arnello/fonetisore/gp_scanner.h"
#undef YY_DECL
#define YY_DECL int Subgp_yyFlexLexer::yylex(char** cursor, int capacity)
#define IPHO_PUT(piece) do { if (const int r_ = (piece)) return r_; } while (0)
#undef ECHO
#define ECHO
%}
V     [aeiouAEIOU\xC0\xC1\xC8\xC9\xCC\xCD\xD2\xD3\xD9\xDA\xE0\xE1\xE8\xE9\xEC\xED\xF2\xF3\xF9\xFA]
K     [bcdfghjklmnpqrstvwxyzBCDFGHJKLMNPQRSTVWXYZ]
K2    [bcdfghjklmnpqrtvwxz]
SEP   [\t\n\x20\x21\x22\x24-\x2F\x3A-\x40\x5B-\x60\x7B-\x7E\xA3\xA4\xA7\xB0\xB2\xB5]
ANY   [\x00-\xFF]
%%
  begin(cursor, capacity);
)";

}  // namespace

RulegenResult gp_rulegen(const std::string& list) {
  RulegenResult result;
  try {
    std::string rules;
    for (const Row& row : read_rows(list, 5, kGpRules, true)) {
      const std::string& anchor = row.columns[0];
      if (!anchor.empty() && anchor != "^") refuse(row.line, "anchor must be ^ or empty");
      const std::vector<Token> head = gp_tokens(row.columns[1], row.line);
      const std::vector<Token> context = gp_tokens(row.columns[2], row.line);
      if (head.empty()) refuse(row.line, "empty pattern");
      const std::string origin = row.columns[4];
      if (origin != "letter" && origin != "given" && origin != "own") refuse(row.line, "unknown origin '" + origin + "'");
      if (row.number > kGpRules && origin != "own")
        refuse(row.line, "a rule after " + std::to_string(kGpRules) + " is an addition of the project's own");
      std::string pattern = anchor;
      pattern += flex_text(head);
      pattern += flex_text(context);
      const std::string give_back = give_back_tail(head, context, row.line);
      rules += rule_line(pattern, row.number, give_back + gp_action(row.columns[3], row.line));
    }
    result.scanner = std::string(kGpHead) + rules + "%%\n";
    result.ok = true;
  } catch (const ListError& e) {
    result.error = e.what();
  }
  return result;
}

// ---------------------------------------------------------------------
// The stress list.

namespace {

constexpr int kStRules = 684;

std::vector<Token> st_tokens(const std::string& p, int line) {
  std::vector<Token> t;
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '^' && i == 0) {
      t.push_back({Token::kAtom, "^"});
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= p.size()) refuse(line, "pattern ends in a backslash");
      t.push_back({Token::kAtom, p.substr(i, 2)});
      i += 2;
    } else if (c == '{') {
      const size_t end = p.find('}', i);
      if (end == std::string::npos) refuse(line, "unclosed name in '" + p + "'");
      const std::string name = p.substr(i + 1, end - i - 1);
      if (name == "V" || name == "C" || name == "E" || name == "O") {
        t.push_back({Token::kAtom, p.substr(i, end - i + 1)});
      } else if (name == "CL" || name == "RC") {
        t.push_back({Token::kVariable, p.substr(i, end - i + 1)});
      } else {
        refuse(line, "unknown name {" + name + "}");
      }
      i = end + 1;
    } else if (c == '[') {
      std::string out = "[";
      ++i;
      if (i < p.size() && p[i] == '^') out += p[i++];
      while (i < p.size() && p[i] != ']') {
        if (p[i] == '\\' && i + 1 < p.size()) {
          out += p.substr(i, 2);
          i += 2;
        } else if (p[i] == '_') {
          out += "\\x20";
          ++i;
        } else if (p[i] == '[') {
          out += "\\[";
          ++i;
        } else {
          out += p[i++];
        }
      }
      if (i >= p.size()) refuse(line, "unclosed bracket in '" + p + "'");
      ++i;
      t.push_back({Token::kAtom, out + "]"});
    } else if (const Token op = operator_token(c); op.kind != Token::kAtom) {
      t.push_back(op);
      ++i;
    } else if (c == '\'') {
      t.push_back({Token::kMark, ""});
      ++i;
    } else if (c == '/') {
      t.push_back({Token::kSlash, ""});
      ++i;
    } else if (c == '_') {
      t.push_back({Token::kAtom, "\\x20"});
      ++i;
    } else if (c == '.' || std::isalpha(static_cast<unsigned char>(c))) {
      t.push_back({Token::kAtom, std::string(1, c)});
      ++i;
    } else {
      refuse(line, "bad character in pattern '" + p + "'");
    }
  }
  return t;
}

// What an action needs of the pattern: a mark before the head (first), a
// mark after the head (inside), or no mark at all.
enum class MarkPlace { kBefore, kAfter, kNone };

MarkPlace action_place(const std::string& action, int line) {
  static const std::map<std::string, MarkPlace> places = {
      {"first_to_E", MarkPlace::kBefore}, {"fourth_to_e", MarkPlace::kBefore}, {"last_to_e", MarkPlace::kBefore},
      {"On_rewrite", MarkPlace::kBefore}, {"unless_cn", MarkPlace::kBefore},   {"only_cv", MarkPlace::kBefore},
      {"context_punct", MarkPlace::kBefore}, {"context_dot", MarkPlace::kBefore}, {"context_ma", MarkPlace::kAfter},
      {"kapitano", MarkPlace::kNone},     {"copy_head", MarkPlace::kNone},     {"apostrophe", MarkPlace::kNone},
      {"drop", MarkPlace::kNone},         {"copy", MarkPlace::kNone},
  };
  const auto p = places.find(action);
  if (p == places.end()) refuse(line, "unknown action '" + action + "'");
  return p->second;
}

std::string st_action(const std::string& action, MarkPlace place) {
  if (action == "mark") return place == MarkPlace::kBefore ? "IPHO_PUT(mark_before(Rewrite::kNone));" : "IPHO_PUT(mark_after());";
  static const std::map<std::string, std::string> calls = {
      {"first_to_E", "IPHO_PUT(mark_before(Rewrite::kFirstToE));"},
      {"fourth_to_e", "IPHO_PUT(mark_before(Rewrite::kFourthToE));"},
      {"last_to_e", "IPHO_PUT(mark_before(Rewrite::kLastToE));"},
      {"On_rewrite", "IPHO_PUT(mark_before(Rewrite::kOn));"},
      {"unless_cn", "IPHO_PUT(tag_is(\"CN\") ? copy_head() : mark_before(Rewrite::kNone));"},
      {"only_cv", "IPHO_PUT(tag_is(\"CV\") ? mark_before(Rewrite::kNone) : copy_head());"},
      {"context_punct", "IPHO_PUT(context_open(\",:.?()\") ? mark_before(Rewrite::kNone) : copy_head());"},
      {"context_dot", "IPHO_PUT(context_open(\".:,?()\") ? mark_before(Rewrite::kNone) : copy_head());"},
      {"context_ma", "IPHO_PUT(context_open(\".:,?()\") ? mark_after() : copy_head());"},
      {"kapitano", "IPHO_PUT(kapitano());"},
      {"copy_head", "IPHO_PUT(copy_head());"},
      {"apostrophe", "IPHO_PUT(apostrophe());"},
      {"drop", ""},
      {"copy", "IPHO_PUT(copy_head());"},
  };
  return calls.at(action);
}

const char* const kStHead = R"(/* The Italian stress scanner, written by ipho_rulegen from st_rules.txt:
 * do not edit. */
%option c++ 8bit noyywrap nodefault never-interactive nowarn prefix="st_yy" yyclass="Subst_yyFlexLexer"
%{
#define IPHO_IN_st_yy_SCANNER
#include "arnello/fonetisore/st_scanner.h"
#undef YY_DECL
#define YY_DECL int Subst_yyFlexLexer::yylex(char** cursor, const char* tag, const char* next_tag, int capacity)
#define IPHO_PUT(piece) do { if (const int r_ = (piece)) return r_; } while (0)
#undef ECHO
#define ECHO
%}
V     [EOaeiou]
C     [JLSZbdfgjklmnprstvwz]
E     [Ee]
O     [Oo]
CL    (l[ao]|n[eo]|[Lm]i|([Lmsv]|t|tS){E}(l[aeio]|ne))
RC    (e|ne|l[aeio]|([Lmsv]|t|tS)(i|{E}(l[aeio]|ne)))
%%
  begin(cursor, capacity, tag, next_tag);
)";

}  // namespace

RulegenResult st_rulegen(const std::string& list) {
  RulegenResult result;
  try {
    std::string rules;
    for (const Row& row : read_rows(list, 2, kStRules)) {
      const std::string& action = row.columns[1];
      std::vector<Token> t = st_tokens(row.columns[0], row.line);
      std::string anchor;
      if (!t.empty() && t[0].kind == Token::kAtom && t[0].text == "^") {
        anchor = "^";
        t.erase(t.begin());
      }
      // Where the mark stands and where the head ends.
      MarkPlace place = MarkPlace::kNone;
      std::vector<Token> head, tail;
      bool in_tail = false;
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::kMark) {
          if (place != MarkPlace::kNone) refuse(row.line, "two marks");
          place = i == 0 ? MarkPlace::kBefore : MarkPlace::kAfter;
          if (place == MarkPlace::kAfter) {
            if (in_tail) refuse(row.line, "a mark in the tail");
            in_tail = true;
          }
        } else if (t[i].kind == Token::kSlash) {
          if (in_tail) refuse(row.line, "a second end of the head");
          in_tail = true;
        } else {
          (in_tail ? tail : head).push_back(t[i]);
        }
      }
      if (head.empty()) refuse(row.line, "empty head");
      if (action == "mark") {
        if (place == MarkPlace::kNone) refuse(row.line, "a mark rule without its mark");
      } else if (action_place(action, row.line) != place) {
        refuse(row.line, "the action '" + action + "' does not fit the place of the mark");
      }
      std::string pattern = anchor;
      pattern += flex_text(head);
      pattern += flex_text(tail);
      const std::string give_back = give_back_tail(head, tail, row.line);
      rules += rule_line(pattern, row.number, give_back + st_action(action, place));
    }
    // A newline is matched by no rule of the list: it writes nothing.
    result.scanner = std::string(kStHead) + rules + "\\n\t{ }\n%%\n";
    result.ok = true;
  } catch (const ListError& e) {
    result.error = e.what();
  }
  return result;
}
