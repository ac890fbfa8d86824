/*
 * Reads a rule file line by line, with a flag that is on only inside the PHONEMES section, and
 * collects its simple one-phone rules.
 */
#include "tools/rudur/rule_stand_ins.h"

#include <sstream>

namespace rudur {

std::map<std::string, std::string> rule_stand_ins(std::istream& rules) {
  std::map<std::string, std::string> out;
  bool phonemes = false;
  for (std::string line; std::getline(rules, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("//", 0) == 0) continue;
    std::istringstream words(line);
    std::string code;
    std::string assign;
    std::string phone;
    std::string end;
    std::string extra;
    if (!(words >> code)) continue;
    if (code == "PHONEMES") {
      phonemes = true;
      continue;
    }
    // Another section's name (a word of capitals alone on its line).
    if (!(words >> assign)) {
      // A lone word of one or two characters does not end the section.
      if (code.size() > 2) phonemes = false;
      continue;
    }
    // The words must be separated by blanks, the semicolon too.
    if (!phonemes || assign != ":=" || !(words >> phone >> end) || end != ";" || (words >> extra)) continue;
    out.emplace(code, phone);
  }
  return out;
}

}  // namespace rudur
