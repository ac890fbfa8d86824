// Rule compiler: the prosody list of a body object.
//
//   ( $name )                      copy the prosody of the variable's phone
//   ( [f1, f2] p [f1, f2] ... )    first values of the starting point, then
//                                  position and values of the next points
// A factor is [$var] then nothing, "_", "/n", "+n", "-n", "*n" or "n", a
// number optionally followed by "%".
#include <cstdlib>

#include "zezizo1/app/analyser_internal.h"

namespace {

bool is_number(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if ((c < '0' || c > '9') && c != '.') return false;
  return true;
}

}  // namespace

bool RuleCompiler::append_step(int32_t* first, int32_t* tail, ProsodyStep** step) {
  int32_t link = 0;
  ProsodyStep* s = make<ProsodyStep>(&link, __LINE__);
  if (s == nullptr) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Pb alloc. memoire %s %d.\n", RULE_SOURCE_ANALYSER, __LINE__);
    return false;
  }
  for (ProsodyFactor& f : s->factor) f.op = RULE_OP_KEEP;
  if (*tail == 0)
    *first = link;
  else
    at<ProsodyStep>(*tail)->next = link;
  *tail = link;
  *step = s;
  return true;
}

// The current token is the opening parenthesis; the list ends at ";" or ")"
// (left as the current token).
bool RuleCompiler::prosody_list(int32_t* first) {
  int32_t tail = 0;
  ProsodyStep* step = nullptr;
  if (!advance()) return false;
  if (tok().is_variable()) {
    if (!append_step(first, &tail, &step)) return false;
    step->var = copy_text(tok().text.substr(1), __LINE__);
    return step->var != 0 && advance();
  }
  if (!append_step(first, &tail, &step) || !prosody_step(step, true)) return false;
  while (!tok().is_op(';') && !tok().is_op(')'))
    if (!append_step(first, &tail, &step) || !prosody_step(step, false)) return false;
  return true;
}

// One step: "[" f "," f "]" for the first, p "[" f "," f "]" for the others.
bool RuleCompiler::prosody_step(ProsodyStep* step, bool first) {
  if (first) {
    step->factor[0] = ProsodyFactor{'=', 0.0f, 0, 0};
  } else if (!factor(&step->factor[0])) {
    return false;
  }
  if (!tok().is_op('[')) return error(23);
  if (!advance() || !factor(&step->factor[1])) return false;
  if (tok().type != RuleTokenType::Operator) return error(16);
  if (!advance() || !factor(&step->factor[2])) return false;
  if (!tok().is_op(']')) return error(24);
  return advance();
}

bool RuleCompiler::factor(ProsodyFactor* f) {
  *f = ProsodyFactor{'=', 0.0f, 0, 0};
  if (tok().is_variable()) {
    f->var = copy_text(tok().text.substr(1), __LINE__);
    if (f->var == 0 || !advance()) return false;
  }
  if (tok().is_op(',') || tok().is_op('[') || tok().is_op(']')) return true;

  std::string number;
  if (tok().is(RuleTokenType::Identifier, "_")) {
    f->op = RULE_OP_KEEP;
    return advance();
  }
  if (tok().is_identifier() && tok().text[0] == '/') {
    number = tok().text.substr(1);
    if (!is_number(number)) return error(14);
    f->op = '/';
  } else if (tok().is_op('+') || tok().is_op('-') || tok().is_op('*')) {
    f->op = tok().text[0];
    if (!advance()) return false;
    if (tok().type != RuleTokenType::Number) return error(14);
    number = tok().text;
  } else if (tok().type == RuleTokenType::Number) {
    number = tok().text;
  } else {
    return error(17);
  }
  f->value = std::strtof(number.c_str(), nullptr);
  if (!advance()) return false;
  if (tok().is_op('%')) {
    f->percent = 1;
    return advance();
  }
  return true;
}
