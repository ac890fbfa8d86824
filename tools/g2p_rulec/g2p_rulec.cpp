// The compiler of the grapheme-to-phoneme rule source (see g2p_rulec.h).
#include "tools/g2p_rulec/g2p_rulec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

extern const unsigned char ucs_table_cp1252_to_cp437_nld[256];

namespace {

constexpr int kMaxChoices = G2P_STACK_SIZE;
constexpr int kMapWidth = 34;

// Steps the engine has beside the rule sets.
bool is_special_step(int n) {
  switch (n) {
    case 1: case 2: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
    case 30: case 31: case 32: case 34: case 52: case 53: case 60: case 61:
      return true;
    default:
      return false;
  }
}
bool is_rule_set_step(int n) {
  return (n >= 3 && n <= 15) || (n >= 24 && n <= 29) || n == 33 || (n >= 35 && n <= 51) || (n >= 54 && n <= 59) ||
         n == 62;
}

struct Failure {
  std::string message;
};
[[noreturn]] void fail(const std::string& message) { throw Failure{message}; }

// Decodes UTF-8 into code points.
std::vector<uint32_t> code_points(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07u;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0Fu;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1Fu;
      extra = 1;
    }
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    out.push_back(cp);
  }
  return out;
}

// The symbols of a token: escapes \xNN and \s, other characters by
// g2p_source_symbol.
std::vector<uint8_t> token_symbols(const std::string& token) {
  std::vector<uint8_t> out;
  const std::vector<uint32_t> cps = code_points(token);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\\' && i + 1 < cps.size()) {
      if (cps[i + 1] == 's') {
        out.push_back(' ');
        ++i;
        continue;
      }
      if (cps[i + 1] == 'x' && i + 3 < cps.size()) {
        const std::string hex = {static_cast<char>(cps[i + 2]), static_cast<char>(cps[i + 3])};
        out.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
        i += 3;
        continue;
      }
      out.push_back(static_cast<uint8_t>(cps[i + 1]));
      ++i;
      continue;
    }
    const int symbol = g2p_source_symbol(cps[i]);
    if (symbol < 0) fail("no symbol for a character of '" + token + "'");
    out.push_back(static_cast<uint8_t>(symbol));
  }
  return out;
}

// The symbols of a SYMBOLS list (ranges a-z expanded).
std::vector<uint8_t> symbol_list(const std::vector<std::string>& tokens) {
  std::vector<uint8_t> out;
  for (const std::string& t : tokens) {
    const std::vector<uint8_t> s = token_symbols(t);
    if (s.size() == 3 && s[1] == '-') {
      for (int c = s[0]; c <= s[2]; ++c) out.push_back(static_cast<uint8_t>(c));
    } else {
      out.insert(out.end(), s.begin(), s.end());
    }
  }
  return out;
}

std::vector<std::string> split_blanks(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// The line without its comment ('#' after a blank or at the start, unless
// it is a whole token of a rule: the pause phoneme is written \x23).
std::string without_comment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  }
  return line;
}

class Compiler {
 public:
  explicit Compiler(CompiledRuleBase* out) : m_out(out) {}

  void line(const std::string& raw) {
    const std::string text = without_comment(raw);
    std::vector<std::string> tokens = split_blanks(text);
    if (tokens.empty()) return;
    const std::string& head = tokens[0];
    if (head == "class" || head == "pclass" || head == "valueclass") return klass(tokens, head);
    if (head == "map") return map(tokens);
    if (head == "var") return variable(tokens);
    if (head == "set") return set(tokens);
    if (head == "type") {
      if (tokens.size() != 2) fail("type T");
      m_type = std::stoi(tokens[1]);
      return;
    }
    if (head == "tiers") return tiers(tokens);
    if (head == "name" || head == "include" || head == "shift" || head == "steps" || head == "ruletiers" ||
        head == "order")
      return setting(tokens);
    if (head == "group") return group(tokens);
    if (head == "end") return end_group();
    rule(tokens, raw);
  }

  bool special_step(int n) const {
    return n == 1 || n == 2 || (m_special.empty() ? is_special_step(n) : m_special.count(n) != 0);
  }
  bool rule_set_step(int n) const { return !special_step(n) && is_rule_set_step(n); }
  bool tier_token(const std::string& tok) const {
    return tok.size() == 2 && tok[0] == '@' && tok[1] >= '1' && tok[1] - '0' <= m_out->tier_count;
  }

  void finish() {
    if (m_group_leader >= 0) fail("group not ended");
    close_set();
    for (const auto& [step, line] : m_step_uses) {
      if (m_out->first[step - 1] == 0) fail("line " + std::to_string(line) + ": unknown step " + std::to_string(step));
    }
  }

  int current_line = 0;

 private:
  struct Element;
  using Seq = std::vector<Element>;
  struct Element {
    enum Kind { kSingle, kOptional, kAlternatives, kRepeat, kCounted, kPlain } kind = kSingle;
    std::vector<uint8_t> bytes;  // a single test (with its counted prefix), or a plain operator
    std::vector<Seq> parts;      // group contents
    int a = 0;                   // repeat count, or counted min
    int b = 0;                   // counted max
    int min_length = 0;
  };

  // The settings of a rule base other than dg2p's.
  void setting(const std::vector<std::string>& tokens) {
    const std::string& head = tokens[0];
    if (tokens.size() < 2) fail(head + " needs a value");
    if (head == "name") m_out->name = tokens[1];
    if (head == "include") m_out->includes.push_back(tokens[1]);
    if (head == "shift") m_out->shift = tokens[1];
    if (head == "steps") {
      m_out->steps = tokens[1];
      for (size_t i = 2; i < tokens.size(); ++i) m_special.insert(std::stoi(tokens[i]));
      m_special.insert(0);  // a table given: only the steps it names are its own
    }
    if (head == "ruletiers") {
      const int n = std::stoi(tokens[1]);
      if (n < G2P_RULE_TIER_COUNT || n > G2P_MAX_RULE_TIERS) fail("ruletiers 4 or 5");
      m_out->tier_count = static_cast<int16_t>(n);
    }
    if (head == "order") {
      m_out->run_order.clear();
      for (size_t i = 1; i < tokens.size(); ++i) m_out->run_order.push_back(static_cast<int16_t>(std::stoi(tokens[i])));
    }
  }

  void klass(const std::vector<std::string>& tokens, const std::string& head) {
    if (tokens.size() < 3 || tokens[2] != ":") fail(head + " NAME : SYMBOLS");
    const std::vector<uint8_t> symbols = symbol_list({tokens.begin() + 3, tokens.end()});
    std::vector<uint8_t> row(G2P_CLASS_COLUMNS, 0);
    std::vector<uint8_t> values(G2P_CLASS_COLUMNS, 0);
    for (size_t i = 0; i < symbols.size(); ++i) {
      if (symbols[i] < G2P_BOUNDARY) fail("a class holds no symbol below 14");
      row[symbols[i] - G2P_BOUNDARY] = 1;
      values[symbols[i] - G2P_BOUNDARY] = static_cast<uint8_t>(i);
    }
    if (head == "valueclass" && symbols.size() > kMapWidth) fail("a value class has at most 34 symbols");
    if (m_classes.count(tokens[1]) != 0) fail("class " + tokens[1] + " named twice");
    if (head == "pclass") {
      m_classes[tokens[1]] = {'B', static_cast<int>(m_out->class_b_names.size())};
      m_out->class_b_names.push_back(tokens[1]);
      m_out->class_b.insert(m_out->class_b.end(), row.begin(), row.end());
    } else {
      m_classes[tokens[1]] = {'A', static_cast<int>(m_out->class_a_names.size())};
      m_out->class_a_names.push_back(tokens[1]);
      m_out->class_a.insert(m_out->class_a.end(), row.begin(), row.end());
      m_out->value_columns.insert(m_out->value_columns.end(), values.begin(), values.end());
    }
  }

  void map(const std::vector<std::string>& tokens) {
    if (tokens.size() < 3 || tokens[2] != ":") fail("map NAME : SYMBOLS");
    const std::vector<uint8_t> symbols = symbol_list({tokens.begin() + 3, tokens.end()});
    if (symbols.size() > kMapWidth) fail("a map row has at most 34 symbols");
    std::vector<uint8_t> row(kMapWidth, G2P_FILLER);
    std::copy(symbols.begin(), symbols.end(), row.begin());
    m_maps[tokens[1]] = static_cast<int>(m_out->map_names.size());
    m_out->map_names.push_back(tokens[1]);
    m_out->value_map.insert(m_out->value_map.end(), row.begin(), row.end());
  }

  void variable(const std::vector<std::string>& tokens) {
    if (tokens.size() != 3) fail("var NAME CLASS|any");
    if (m_out->variables.size() >= G2P_VARIABLE_COUNT) fail("more than 44 variables");
    G2pVariable v{0, 0};
    if (tokens[2] != "any") {
      auto it = m_classes.find(tokens[2]);
      if (it == m_classes.end()) fail("unknown class " + tokens[2]);
      v.kind = it->second.first == 'B' ? 4 : 5;
      v.klass = static_cast<uint8_t>(it->second.second);
    }
    m_variables[tokens[1]] = static_cast<int>(m_out->variables.size()) + 1;
    m_out->variables.push_back(v);
    m_out->variable_names.push_back(tokens[1]);
  }

  void close_set() {
    if (m_set > 0) {
      const int count = static_cast<int>(m_out->rules.size());
      if (count >= m_set_first) {
        m_out->first[m_set - 1] = static_cast<int16_t>(m_set_first);
        m_out->last[m_set - 1] = static_cast<int16_t>(count);
      }
    }
  }

  void set(const std::vector<std::string>& tokens) {
    if (tokens.size() != 2) fail("set N");
    if (m_group_leader >= 0) fail("group not ended");
    close_set();
    m_set = std::stoi(tokens[1]);
    if (m_set < 1 || m_set >= G2P_SET_COUNT) fail("no rule set " + tokens[1]);
    if (m_out->first[m_set - 1] != 0) fail("rule set " + tokens[1] + " given twice");
    m_set_first = static_cast<int>(m_out->rules.size()) + 1;
    m_type = 5;
  }

  void need_set() {
    if (m_set == 0) fail("a rule outside a rule set");
  }

  void tiers(const std::vector<std::string>& tokens) {
    need_set();
    if (tokens.size() != 3) fail("tiers IN OUT");
    const int in = std::stoi(tokens[1]);
    const int out = std::stoi(tokens[2]);
    if (in < 1 || in > 4 || out < 1 || out > 4) fail("tiers are 1 to 4");
    add_rule(G2P_TIER_SELECT, {static_cast<uint8_t>(in), static_cast<uint8_t>(out)}, G2pRule{}, "tiers");
  }

  void group(const std::vector<std::string>& tokens) {
    need_set();
    if (m_group_leader >= 0) fail("groups do not nest");
    if (tokens.size() != 2) fail("group T");
    const int type = std::stoi(tokens[1]);
    if (type < 9 || type > 16) fail("a group's type is 9 to 16");
    m_group_type = type;
    m_group_leader = -2;  // the next rule leads
  }

  void end_group() {
    if (m_group_leader < 0) fail("end without group");
    G2pRule& leader = m_out->rules[static_cast<size_t>(m_group_leader)];
    leader.group_size = static_cast<int16_t>(static_cast<int>(m_out->rules.size()) - 1 - m_group_leader);
    m_group_leader = -1;
  }

  // Pattern parsing.
  Seq parse_seq(const std::vector<std::string>& t, size_t& i, bool in_group) {
    Seq seq;
    while (i < t.size()) {
      const std::string& tok = t[i];
      if (tok == ")" || tok == "||") {
        if (!in_group) fail("unexpected " + tok);
        return seq;
      }
      ++i;
      if (tok == "(?" || tok == "(" || tok.rfind("(*", 0) == 0 || tok.rfind("(+", 0) == 0) {
        Element e;
        if (tok == "(?") {
          e.kind = Element::kOptional;
          e.parts.push_back(parse_seq(t, i, true));
        } else if (tok == "(") {
          e.kind = Element::kAlternatives;
          e.parts.push_back(parse_seq(t, i, true));
          while (i < t.size() && t[i] == "||") {
            ++i;
            e.parts.push_back(parse_seq(t, i, true));
          }
        } else if (tok[1] == '*') {
          e.kind = Element::kRepeat;
          e.a = std::stoi(tok.substr(2));
          if (e.a < 1 || e.a > 200) fail("(*N with N from 1 to 200");
          e.parts.push_back(parse_seq(t, i, true));
        } else {
          e.kind = Element::kCounted;
          const size_t comma = tok.find(',');
          if (comma == std::string::npos) fail("(+M,N");
          e.a = std::stoi(tok.substr(2, comma - 2));
          e.b = std::stoi(tok.substr(comma + 1));
          e.parts.push_back(parse_seq(t, i, true));
        }
        if (i >= t.size() || t[i] != ")") fail("unterminated group");
        if (e.kind != Element::kAlternatives && e.parts.size() != 1) fail("unterminated group");
        ++i;
        seq.push_back(std::move(e));
        continue;
      }
      parse_token(tok, &seq);
    }
    if (in_group) fail("unterminated group");
    return seq;
  }

  // A single test's bytes for a token (without a counted suffix); false
  // for a plain operator (tier switch, jump, peek) written into seq.
  std::vector<uint8_t> single_test(const std::string& tok) {
    if (tok == "|") return {G2P_BOUNDARY};
    if (tok.size() > 2 && tok.front() == '{' && tok.back() == '}') {
      std::string name = tok.substr(1, tok.size() - 2);
      if (name[0] == '%') {
        const auto& [table, row] = find_class(name.substr(1));
        if (table != 'A') fail("a value class is of table A");
        return {G2P_OP_VALUE_CLASS, static_cast<uint8_t>(row)};
      }
      const bool negated = name[0] == '!';
      if (negated) name = name.substr(1);
      const auto& [table, row] = find_class(name);
      const uint8_t op = table == 'A' ? (negated ? G2P_OP_NOT_A : G2P_OP_IN_A) : (negated ? G2P_OP_NOT_B : G2P_OP_IN_B);
      return {op, static_cast<uint8_t>(row)};
    }
    if (tok.size() > 1 && tok[0] == '$') {
      const bool negated = tok[1] == '!';
      const int v = find_variable(tok.substr(negated ? 2 : 1));
      return {negated ? G2P_OP_DIFFERS_VAR : G2P_OP_VARIABLE, static_cast<uint8_t>(v)};
    }
    if (tok.size() > 1 && (tok[0] == '=' || tok[0] == '!')) {
      const std::vector<uint8_t> s = token_symbols(tok.substr(1));
      if (s.size() != 1) fail("=c and !c test one symbol");
      return {tok[0] == '=' ? G2P_OP_IS : G2P_OP_IS_NOT, s[0]};
    }
    return {};
  }

  void parse_token(const std::string& token, Seq* seq) {
    std::string tok = token;
    int min = -1;
    int max = -1;
    // A counted suffix X{m,n}.
    const size_t brace = tok.rfind('{');
    if (brace != std::string::npos && brace > 0 && tok.back() == '}' &&
        std::isdigit(static_cast<unsigned char>(tok[brace + 1]))) {
      const size_t comma = tok.find(',', brace);
      min = std::stoi(tok.substr(brace + 1));
      max = comma != std::string::npos ? std::stoi(tok.substr(comma + 1)) : min;
      tok = tok.substr(0, brace);
      if (max > 220 || min > max) fail("X{m,n} with m <= n <= 220");
    }
    Element e;
    if (tok == "...") {
      e.kind = Element::kPlain;
      e.bytes = {G2P_OP_TO_END};
    } else if (tok == "<peek>") {
      e.kind = Element::kPlain;
      e.bytes = {G2P_OP_FILLERS};
    } else if (tok == "@") {
      e.kind = Element::kPlain;
      e.bytes = {G2P_OP_TIER_BACK};
    } else if (tier_token(tok)) {
      e.kind = Element::kPlain;
      e.bytes = {G2P_OP_TIER, static_cast<uint8_t>(tok[1] - '0')};
    }
    if (e.kind == Element::kPlain) {
      if (min >= 0) fail("only a single test repeats");
      seq->push_back(e);
      return;
    }
    std::vector<uint8_t> test = single_test(tok);
    if (!test.empty()) {
      push_single(seq, test, min, max);
      return;
    }
    // Literals.
    const std::vector<uint8_t> symbols = token_symbols(tok);
    if (symbols.empty()) fail("empty token");
    if (min >= 0 && symbols.size() != 1) fail("only a single test repeats");
    for (uint8_t c : symbols) {
      std::vector<uint8_t> literal = c >= 233 || c == 0 ? std::vector<uint8_t>{G2P_OP_IS, c} : std::vector<uint8_t>{c};
      push_single(seq, literal, min, max);
    }
  }

  void push_single(Seq* seq, const std::vector<uint8_t>& test, int min, int max) {
    Element e;
    e.kind = Element::kSingle;
    if (min >= 0) {
      if (test.size() == 1) {
        if (test[0] == G2P_BOUNDARY) fail("the boundary does not repeat");
        e.bytes = {G2P_OP_COUNTED, static_cast<uint8_t>(min), static_cast<uint8_t>(max), G2P_OP_IS, test[0]};
      } else {
        if (test[0] == G2P_OP_VALUE_CLASS) fail("a value class does not repeat");
        e.bytes = {G2P_OP_COUNTED, static_cast<uint8_t>(min), static_cast<uint8_t>(max), test[0], test[1]};
      }
      e.min_length = min;
    } else {
      e.bytes = test;
      e.min_length = test.size() == 1 && test[0] == G2P_BOUNDARY ? 0 : 1;
    }
    seq->push_back(e);
  }

  std::pair<char, int> find_class(const std::string& name) {
    auto it = m_classes.find(name);
    if (it == m_classes.end()) fail("unknown class " + name);
    return it->second;
  }
  int find_variable(const std::string& name) {
    auto it = m_variables.find(name);
    if (it == m_variables.end()) fail("unknown variable " + name);
    return it->second;
  }

  static int min_length(const Seq& seq) {
    int n = 0;
    for (const Element& e : seq) {
      switch (e.kind) {
        case Element::kSingle: n += e.min_length; break;
        case Element::kAlternatives: {
          int best = 1 << 20;
          for (const Seq& s : e.parts) best = std::min(best, min_length(s));
          n += best;
          break;
        }
        case Element::kCounted: n += e.a * min_length(e.parts[0]); break;
        default: break;
      }
    }
    return n;
  }

  static int choices(const Seq& seq) {
    int n = 0;
    for (const Element& e : seq) {
      switch (e.kind) {
        case Element::kOptional: n += 1 + choices(e.parts[0]); break;
        case Element::kAlternatives: {
          int most = 0;
          for (const Seq& s : e.parts) most = std::max(most, choices(s));
          n += 1 + most;
          break;
        }
        case Element::kRepeat: n += 1 + e.a * choices(e.parts[0]); break;
        case Element::kCounted: n += choices(e.parts[0]); break;
        default: break;
      }
    }
    return n;
  }

  static bool has_counted(const Seq& seq) {
    for (const Element& e : seq) {
      if (e.kind == Element::kCounted) return true;
      for (const Seq& s : e.parts) {
        if (has_counted(s)) return true;
      }
    }
    return false;
  }

  // Writes a sequence, reversed for a left context (its elements and the
  // contents of its groups).
  void emit(const Seq& seq, bool reversed, std::vector<uint8_t>* out) {
    std::vector<const Element*> order;
    for (const Element& e : seq) order.push_back(&e);
    if (reversed) std::reverse(order.begin(), order.end());
    for (const Element* e : order) {
      switch (e->kind) {
        case Element::kSingle:
        case Element::kPlain: out->insert(out->end(), e->bytes.begin(), e->bytes.end()); break;
        case Element::kOptional:
          out->insert(out->end(), {G2P_OP_OPTIONAL, 1});
          emit(e->parts[0], reversed, out);
          out->insert(out->end(), {G2P_OP_OPTIONAL, 0});
          break;
        case Element::kAlternatives:
          for (size_t k = 0; k < e->parts.size(); ++k) {
            out->insert(out->end(), {G2P_OP_ALTERNATIVES, static_cast<uint8_t>(k + 1)});
            emit(e->parts[k], reversed, out);
          }
          out->insert(out->end(), {G2P_OP_ALTERNATIVES, 0});
          break;
        case Element::kRepeat:
          out->insert(out->end(), {G2P_OP_REPEAT, static_cast<uint8_t>(e->a)});
          emit(e->parts[0], reversed, out);
          out->insert(out->end(), {G2P_OP_REPEAT, 0});
          break;
        case Element::kCounted:
          if (has_counted(e->parts[0])) fail("counted groups do not nest");
          out->insert(out->end(), {G2P_OP_GROUP, static_cast<uint8_t>(e->a), static_cast<uint8_t>(e->b)});
          emit(e->parts[0], reversed, out);
          out->push_back(G2P_OP_GROUP);
          break;
      }
    }
  }

  // The replacement's bytes and its length in the output tier.
  std::vector<uint8_t> replacement(const std::vector<std::string>& t, int* length) {
    std::vector<uint8_t> out;
    *length = 0;
    bool in_out_tier = true;
    for (size_t i = 0; i < t.size(); ++i) {
      const std::string& tok = t[i];
      if (tok.rfind("<step:", 0) == 0 && tok.back() == '>') {
        if (t.size() != 1) fail("a step stands alone");
        const int step = std::stoi(tok.substr(6, tok.size() - 7));
        if (!special_step(step) && !is_rule_set_step(step)) fail("unknown step " + std::to_string(step));
        if (rule_set_step(step)) m_step_uses.emplace_back(step, current_line);
        return {G2P_OP_STEP, static_cast<uint8_t>(step), G2P_OP_END};
      }
      if (tok == "<keep>") {
        if (i != 0) fail("<keep> comes first");
        out.push_back(G2P_OP_KEEP_LENGTH);
      } else if (tok == "<fill>") {
        out.push_back(G2P_OP_FILLERS);
      } else if (tok == "@") {
        out.push_back(G2P_OP_TIER_BACK);
        in_out_tier = true;
      } else if (tier_token(tok)) {
        out.insert(out.end(), {G2P_OP_TIER, static_cast<uint8_t>(tok[1] - '0')});
        in_out_tier = false;
      } else if (tok.size() > 3 && tok[0] == '{' && tok[1] == '%' && tok.back() == '}') {
        auto it = m_maps.find(tok.substr(2, tok.size() - 3));
        if (it == m_maps.end()) fail("unknown map " + tok);
        out.insert(out.end(), {G2P_OP_VALUE_CLASS, static_cast<uint8_t>(it->second)});
        if (in_out_tier) ++*length;
      } else if (tok.size() > 1 && tok[0] == '$') {
        out.insert(out.end(), {G2P_OP_VARIABLE, static_cast<uint8_t>(find_variable(tok.substr(1)))});
        if (in_out_tier) ++*length;
      } else {
        for (uint8_t c : token_symbols(tok)) {
          if (c >= 233) fail("a replacement writes no byte above 232");
          out.push_back(c);
          if (in_out_tier) ++*length;
        }
      }
    }
    out.push_back(G2P_OP_END);
    return out;
  }

  void rule(const std::vector<std::string>& tokens, const std::string& raw) {
    need_set();
    auto arrow = std::find(tokens.begin(), tokens.end(), "->");
    if (arrow == tokens.end()) fail("a rule needs ->");
    auto slash = std::find(arrow, tokens.end(), "/");
    std::vector<std::string> focus_t(tokens.begin(), arrow);
    std::vector<std::string> repl_t(arrow + 1, slash);
    std::vector<std::string> left_t;
    std::vector<std::string> right_t;
    if (slash != tokens.end()) {
      auto under = std::find(slash, tokens.end(), "_");
      if (under == tokens.end()) fail("a context needs _");
      left_t.assign(slash + 1, under);
      right_t.assign(under + 1, tokens.end());
    }
    size_t i = 0;
    const Seq focus = parse_seq(focus_t, i, false);
    i = 0;
    const Seq left = parse_seq(left_t, i, false);
    i = 0;
    const Seq right = parse_seq(right_t, i, false);
    if (choices(focus) + choices(left) + choices(right) > kMaxChoices) fail("more than 20 choice points");
    std::vector<uint8_t> code;
    emit(focus, false, &code);
    code.push_back(G2P_OP_END);
    emit(left, true, &code);
    code.push_back(G2P_OP_END);
    emit(right, false, &code);
    code.push_back(G2P_OP_END);
    int length = 0;
    const std::vector<uint8_t> repl = replacement(repl_t, &length);
    code.insert(code.end(), repl.begin(), repl.end());
    G2pRule r{};
    r.left_length = static_cast<int16_t>(min_length(left));
    r.right_length = static_cast<int16_t>(min_length(right));
    r.replacement_length = static_cast<int16_t>(length);
    // Census keys: the focus's first two elements when they are literals.
    if (!focus.empty() && focus[0].kind == Element::kSingle && focus[0].bytes.size() == 1) r.key1 = focus[0].bytes[0];
    if (focus.size() > 1 && r.key1 != 0 && focus[1].kind == Element::kSingle && focus[1].bytes.size() == 1) {
      r.key2 = focus[1].bytes[0];
    }
    int type = m_type;
    if (m_group_leader == -2) type = m_group_type;
    add_rule(type, code, r, raw);
  }

  void add_rule(int type, const std::vector<uint8_t>& code, G2pRule r, const std::string& raw) {
    if (m_out->rules.size() >= 32000) fail("too many rules");
    m_out->blob.push_back(static_cast<uint8_t>(type));
    r.offset = static_cast<int32_t>(m_out->blob.size());
    m_out->blob.insert(m_out->blob.end(), code.begin(), code.end());
    if (m_group_leader == -2) m_group_leader = static_cast<int>(m_out->rules.size());
    m_out->rules.push_back(r);
    m_out->rule_text.push_back(raw);
  }

  CompiledRuleBase* m_out;
  std::map<std::string, std::pair<char, int>> m_classes;
  std::map<std::string, int> m_maps;
  std::map<std::string, int> m_variables;
  std::vector<std::pair<int, int>> m_step_uses;
  std::set<int> m_special;  // empty: the engine's special steps
  int m_set = 0;
  int m_set_first = 1;
  int m_type = 5;
  int m_group_type = 13;
  int m_group_leader = -1;
};

std::string byte_array(const char* type, const char* name, const std::vector<uint8_t>& bytes) {
  std::string out = std::string("const ") + type + " " + name + "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out += "\n   ";
    out += " " + std::to_string(bytes[i]) + ",";
  }
  return out + "\n};\n";
}

std::string short_array(const char* name, const std::vector<int16_t>& values) {
  std::string out = std::string("const int16_t ") + name + "[] = {";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % 16 == 0) out += "\n   ";
    out += " " + std::to_string(values[i]) + ",";
  }
  return out + "\n};\n";
}

}  // namespace

int g2p_source_symbol(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0xA0 && cp <= 0xFF) {
    const int b = ucs_table_cp1252_to_cp437_nld[cp];
    return b != 0 ? b : -1;
  }
  return -1;
}

G2pRuleBase CompiledRuleBase::view(const G2pStepFn* steps, G2pShiftFn shift) const {
  G2pRuleBase b{};
  b.tier_count = tier_count;
  b.rule_count = static_cast<int16_t>(rules.size());
  b.variable_count = static_cast<int16_t>(variables.size());
  b.first = first.data();
  b.last = last.data();
  b.class_b = class_b.data();
  b.class_a = class_a.data();
  b.value_columns = value_columns.data();
  b.class_b_rows = static_cast<int16_t>(class_b.size() / G2P_CLASS_COLUMNS);
  b.class_a_rows = static_cast<int16_t>(class_a.size() / G2P_CLASS_COLUMNS);
  b.value_map = value_map.data();
  b.value_map_width = kMapWidth;
  b.value_map_rows = static_cast<int16_t>(value_map.size() / kMapWidth);
  b.variables = variables.data();
  b.rule = rules.data();
  b.blob = blob.data();
  b.blob_size = static_cast<int32_t>(blob.size());
  b.steps = steps;
  b.run_order = run_order.data();
  b.run_order_count = static_cast<int16_t>(run_order.size());
  b.shift = shift;
  return b;
}

bool g2p_compile(const std::string& source, CompiledRuleBase* out, std::string* error,
                 const std::vector<int16_t>& run_order) {
  *out = CompiledRuleBase{};
  out->run_order = run_order;
  Compiler compiler(out);
  std::istringstream in(source);
  std::string line;
  try {
    while (std::getline(in, line)) {
      ++compiler.current_line;
      compiler.line(line);
    }
    compiler.finish();
    for (int16_t set : out->run_order) {
      if (set < 1 || set >= G2P_SET_COUNT || out->first[set - 1] == 0) fail("run order names rule set " + std::to_string(set) + ", which has no rules");
    }
  } catch (const Failure& f) {
    *error = f.message.rfind("line ", 0) == 0 ? f.message
                                               : "line " + std::to_string(compiler.current_line) + ": " + f.message;
    return false;
  } catch (const std::exception& e) {
    *error = "line " + std::to_string(compiler.current_line) + ": bad number (" + e.what() + ")";
    return false;
  }
  return true;
}

std::string g2p_emit_cpp(const CompiledRuleBase& base) {
  std::string out =
      "// Generated by g2p_rulec from a rule source; do not edit.\n"
      "#include \"lowmarsh/dg2p/g2p_engine.h\"\n";
  for (const std::string& header : base.includes) out += "#include \"" + header + "\"\n";
  out += "\nnamespace {\n\n";
  out += short_array("kFirst", base.first);
  out += short_array("kLast", base.last);
  out += byte_array("uint8_t", "kClassA", base.class_a.empty() ? std::vector<uint8_t>{0} : base.class_a);
  out += byte_array("uint8_t", "kClassB", base.class_b.empty() ? std::vector<uint8_t>{0} : base.class_b);
  out += byte_array("uint8_t", "kValueColumns", base.value_columns.empty() ? std::vector<uint8_t>{0} : base.value_columns);
  out += byte_array("uint8_t", "kValueMap", base.value_map.empty() ? std::vector<uint8_t>{0} : base.value_map);
  out += "const G2pVariable kVariables[] = {";
  for (const G2pVariable& v : base.variables) out += "{" + std::to_string(v.kind) + ", " + std::to_string(v.klass) + "}, ";
  out += "{0, 0}};\n";
  out += "const G2pRule kRules[] = {\n";
  for (const G2pRule& r : base.rules) {
    char row[160];
    std::snprintf(row, sizeof row, "    {%d, %d, %d, %d, %d, %d, %u, %u},\n", r.offset, r.left_length, r.right_length,
                  r.replacement_length, r.jump, r.group_size, r.key1, r.key2);
    out += row;
  }
  out += "};\n";
  out += byte_array("uint8_t", "kBlob", base.blob);
  out += short_array("kRunOrder", base.run_order);
  out += "\n}  // namespace\n\n";
  out += "const G2pRuleBase " + base.name + " = {\n";
  out += "    " + std::to_string(base.tier_count) + ", " + std::to_string(base.rules.size()) + ", " +
         std::to_string(base.variables.size()) + ",\n";
  out += "    kFirst, kLast, kClassB, kClassA, kValueColumns,\n";
  out += "    " + std::to_string(base.class_b.size() / G2P_CLASS_COLUMNS) + ", " +
         std::to_string(base.class_a.size() / G2P_CLASS_COLUMNS) + ",\n";
  out += "    kValueMap, " + std::to_string(kMapWidth) + ", " + std::to_string(base.value_map.size() / kMapWidth) + ",\n";
  out += "    kVariables, kRules, kBlob, " + std::to_string(base.blob.size()) + ",\n";
  out += "    " + base.steps + ", kRunOrder, " + std::to_string(base.run_order.size()) + ",\n";
  out += "    " + (base.shift.empty() ? std::string("nullptr") : base.shift) + ",\n};\n";
  return out;
}
