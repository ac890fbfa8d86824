// The stand-ins of a diphone rule file (.rgl): the rules "CODE := PHONE ;"
// of its PHONEMES section, each mapping a code the voice has no phone for
// onto the phone that speaks it. Other rules, and other sections, are not
// read.
#pragma once

#include <istream>
#include <map>
#include <string>

namespace rudur {

// code -> phone; the first rule of a code holds.
std::map<std::string, std::string> rule_stand_ins(std::istream& rules);

}  // namespace rudur
