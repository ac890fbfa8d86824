// The build step of the Italian transcriber's two rule scanners: reads a
// checked-in rule list (gp_rules.txt, st_rules.txt), checks it whole and
// writes the flex scanner (gp.l, st.l). A bad list is refused with the
// line and the reason; nothing is written then.
#pragma once

#include <string>

struct RulegenResult {
  bool ok = false;
  std::string scanner;  // the .l text when ok
  std::string error;    // "line N: reason" when not
};

// The grapheme-to-phoneme list: rules 1 to 618, each once, each with an
// output in the phoneme alphabet (or echo, nothing or a known builder).
RulegenResult gp_rulegen(const std::string& list);

// The stress list: rules 1 to 684, each once, each with a known action and
// a pattern whose head and tail the action can tell.
RulegenResult st_rulegen(const std::string& list);
