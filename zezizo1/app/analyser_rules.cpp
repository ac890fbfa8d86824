// Rule compiler: phoneme and unit rules (contexts, focus, variables, body).
#include <vector>

#include "zezizo1/app/analyser_internal.h"
#include "zezizo1/app/phone_table.h"

namespace {

// Tokens that build trees or separate elements rather than name phones.
bool is_tree_operator(const RuleToken& t) {
  // "||" arrives as an identifier, so a test of the token type alone would miss it and context
  // would join it into a unit name.
  return t.is_op('(') || t.is_op(')') || t.is_op('+') || t.is(RuleTokenType::Identifier, "||");
}

// A token padded to at least two characters, as unit texts are written.
std::string padded(const std::string& text) { return text.size() < 2 ? text + std::string(2 - text.size(), ' ') : text; }

// "$" followed by a digit: a variable declared in a focus.
bool is_focus_variable(const RuleToken& t) {
  // Only the first character after "$" is checked: "$1" and "$1x" pass, "$x" does not.
  return t.is_identifier() && t.text.size() >= 2 && t.text[0] == '$' && t.text[1] >= '0' && t.text[1] <= '9';
}

}  // namespace

// Reads one rule as optional left context, focus, optional right context, ":=" and body, each part
// leaving the current token on what follows it. The new record is first noted only as the one
// being built; it joins the section's list after its body has compiled, so a rule that fails
// halfway is never in the list.
bool RuleCompiler::rule(bool unit) {
  int32_t link = 0;
  Rule* r = make<Rule>(&link, __LINE__);
  if (r == nullptr) return false;
  RuleBase* base = at<RuleBase>(m_base);
  (unit ? base->unit_building : base->pho_building) = link;

  // An operator here must open a left context or, with "(", a focus written as a tree. A ")" gives
  // error 8, while a keyword or a number gives error 10 below.
  if (tok().is_op('<')) {
    if (!context(unit, &r->left)) return false;
  } else if (tok().type == RuleTokenType::Operator && !tok().is_op('(')) {
    return error(8);
  }
  if (!tok().is_identifier() && !tok().is_op('(')) return error(10);
  if (!focus(unit, r, link)) return false;
  if (tok().is_op('<') && !context(unit, &r->right)) return false;
  if (!tok().is_keyword(":=")) return error(11);
  if (!advance()) return false;
  if (!(unit ? unit_body(r) : phone_body(r))) return false;

  // One tail per section keeps the rules in file order; 0 means that the section has no rule yet.
  int32_t& tail = unit ? m_unit_tail : m_pho_tail;
  if (tail == 0)
    (unit ? base->unit_rules : base->pho_rules) = link;
  else
    at<Rule>(tail)->next = link;
  tail = link;
  return true;
}

// A context from "<" to ">"; the current token then follows the ">".
bool RuleCompiler::context(bool unit, int32_t* link) {
  std::vector<RuleElement> elements;
  std::string joined;
  // Ends the unit name being joined. In a unit rule "a b + c" gives the elements "a b ", "+" and
  // "c ", whereas a phoneme rule makes one element of each token.
  auto flush = [&] {
    if (!joined.empty()) elements.push_back(RuleElement{joined});
    joined.clear();
  };
  for (;;) {
    if (!advance()) return false;
    if (tok().is_end()) return error(30);
    if (tok().is_op('>')) break;
    if (!unit) {
      elements.push_back(RuleElement{tok().text});
    } else if (is_tree_operator(tok()) || tok().type == RuleTokenType::Operator) {
      flush();
      elements.push_back(RuleElement{tok().text});
    } else {
      joined += padded(tok().text);
    }
  }
  // The ">" leaves the loop before the branch that flushes, so the last name is still pending
  // here.
  flush();
  if (elements.empty()) return error(30);
  if (!tree(elements.data(), static_cast<int>(elements.size()), link)) return false;
  return advance();
}

// The focus runs up to "<", ":=", ";" or the end of the file; a phone or
// group in it may carry a variable ("a $1").
bool RuleCompiler::focus(bool unit, Rule* rule, int32_t rule_link) {
  std::vector<RuleElement> elements;
  while (!tok().is_end() && !tok().is_op('<') && !tok().is_op(';') && !tok().is_keyword(":=")) {
    RuleElement element{tok().text};
    const bool names_phone = !is_tree_operator(tok()) && (phone_lookup_label(m_phones, tok().text.c_str()) >= 0 ||
                                                          group_position(tok().text) >= 0);
    const bool other = !names_phone && !is_tree_operator(tok()) && tok().type != RuleTokenType::Operator &&
                       tok().text != "_";
    // This is only a warning: the token still becomes an element and goes to tree.
    if (!unit && other)
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (%d): unrecognised token '%s'\n", RULE_SOURCE_ANALYSER, __LINE__,
             tok().text.c_str());
    if (!advance()) return false;
    // The variable is attached to the name before it and then skipped, so "a $1 b" gives two
    // elements, the first with variable "1".
    if (names_phone && is_focus_variable(tok())) {
      rule = at<Rule>(rule_link);
      if (!focus_variable(rule, &element) || !advance()) return false;
    }
    elements.push_back(element);
  }
  // Something must follow the focus, so the end of the file is an error even when elements were
  // read.
  if (tok().is_end() || elements.empty()) return error(10);
  rule = at<Rule>(rule_link);
  return tree(elements.data(), static_cast<int>(elements.size()), &rule->focus);
}

// Declares the variable of the current token for an element of the focus.
bool RuleCompiler::focus_variable(Rule* rule, RuleElement* element) {
  const std::string name = tok().text.substr(1);
  // The name is compared and stored without its "$", so "$1" is refused if a group or phone is
  // called "1".
  if (group_position(name) >= 0 || phone_lookup_label(m_phones, name.c_str()) >= 0) return error(26);
  int32_t link = 0;
  RuleVar* var = make<RuleVar>(&link, __LINE__);
  if (var == nullptr) return false;
  var->name = copy_text(name, __LINE__);
  if (var->name == 0) return false;
  var->next = rule->vars;
  rule->vars = link;
  element->var = var->name;
  return true;
}

bool RuleCompiler::append_object(Rule* rule, int32_t* tail, const std::string& text, RuleObject** object) {
  int32_t link = 0;
  RuleObject* o = make<RuleObject>(&link, __LINE__);
  if (o == nullptr) return false;
  o->text = copy_text(text, __LINE__);
  if (o->text == 0) return false;
  // The text keeps its "$" while var holds the bare name, the form that focus_variable stores. A
  // lone "$" gets no variable.
  if (text.size() > 1 && text[0] == '$') {
    o->var = copy_text(text.substr(1), __LINE__);
    if (o->var == 0) return false;
  }
  if (*tail == 0)
    rule->body = link;
  else
    at<RuleObject>(*tail)->next = link;
  *tail = link;
  *object = o;
  return true;
}

bool RuleCompiler::phone_body(Rule* rule) {
  int32_t tail = 0;
  while (!tok().is_op(';') && !tok().is_end()) {
    // The "+" is optional between phones: "a + b" and "a b" both give two objects.
    if (tok().is_op('+')) {
      if (!advance()) return false;
      continue;
    }
    if (!tok().is_identifier()) return error(12);
    const bool variable = tok().is_variable();
    RuleObject* object = nullptr;
    if (!append_object(rule, &tail, tok().text, &object) || !advance()) return false;
    if (!tok().is_op('(')) continue;
    // A prosody list may follow a phone but not a variable such as "$1".
    if (variable) return error(33);
    int32_t steps = 0;
    if (!prosody_list(&steps)) return false;
    at<RuleObject>(tail)->prosody = steps;
    // The list may also have stopped at ";", which must stay current to end the loop.
    if (tok().is_op(')') && !advance()) return false;
  }
  // The end of the file closes the last rule as well as ";" does.
  return !tok().is_op(';') || advance();
}

bool RuleCompiler::unit_body(Rule* rule) {
  int32_t tail = 0;
  // Unlike phone_body, this refuses an empty body or a leading "+".
  if (!tok().is_identifier()) return error(12);
  while (!tok().is_op(';') && !tok().is_end()) {
    if (tok().is_op('+')) {
      if (!advance()) return false;
      continue;
    }
    std::string text;
    // Here "+" does separate the objects: "a b + c d" gives "a b " and "c d ", while "a b c d"
    // gives one object.
    while (!tok().is_op('+') && !tok().is_op(';') && !tok().is_end()) {
      if (!tok().is_identifier()) return error(12);
      text += padded(tok().text);
      if (!advance()) return false;
    }
    RuleObject* object = nullptr;
    if (!append_object(rule, &tail, text, &object)) return false;
  }
  return !tok().is_op(';') || advance();
}
