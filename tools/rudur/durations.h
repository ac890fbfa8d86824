// rudur: the Russian module's allophone durations (duration.par's source,
// volgrin/data/duration.txt's format) from the median phone durations of a
// labelled corpus (festvox-ru's lab/ files). Each code takes the median of
// the corpus phone its label table gives it, or, when the voice has no
// phone for it, of the phone its rule file's stand-in names; a stressed
// vowel's median is divided by the lengthening the accent level adds
// (1 + level / 100), since the module lengthens stressed vowels by it. A
// code without a measured phone (or one measured too rarely) keeps the
// authored table's value.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/festvox/label_table.h"

namespace rudur {

// A phone needs this many measurements for its median to be used.
inline constexpr size_t kMinMeasured = 3;

// The durations (ms) of each corpus phone.
using PhoneDurations = std::map<std::string, std::vector<double>>;

// Adds the phones of one label file's text; false with the reason when it
// is malformed.
bool add_labels(std::string_view text, PhoneDurations* durations, std::string* error);

struct Conversion {
  std::vector<std::string> lines;    // the duration source
  size_t measured = 0;               // codes from their own phone
  size_t by_stand_in = 0;            // codes from their stand-in's phone
  std::vector<std::string> reports;  // codes kept as authored, and why
};

struct CorpusPhones {
  const kvx::festvox::LabelTable* labels = nullptr;          // corpus phone -> code
  const std::map<std::string, std::string>* stand_ins = nullptr;  // code -> code of a phone
  const PhoneDurations* durations = nullptr;
  double accent_percent = 0;  // the lengthening of a stressed vowel
};

// Rewrites the authored duration source (its comments replaced by a
// heading naming the corpus) with the corpus's values; false with the
// reason (and its line) when the source is not a duration table.
bool convert(std::istream& authored, const CorpusPhones& corpus, const std::string& corpus_name, Conversion* out,
             std::string* error);

}  // namespace rudur
