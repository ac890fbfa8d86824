#include "tools/rudur/durations.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "tools/festvox/phone_labels.h"
#include "tools/festvox/robust_stats.h"

namespace rudur {

namespace {

constexpr const char* kBar = "\u2502";  // the table's column bar

// Whether a code is a stressed vowel: a vowel letter and the degree 0.
bool stressed_vowel(const std::string& code) {
  return code.size() == 2 && code[1] == '0' && std::strchr("aeiouyAEOUIY", code[0]) != nullptr;
}

// The corpus phone whose label is `code`; empty when there is none.
std::string phone_of(const kvx::festvox::LabelTable& labels, const std::string& code) {
  for (const kvx::festvox::LabelRow& row : labels.rows()) {
    if (row.phone.label == code) return row.festvox;
  }
  return {};
}

// The median of a code's phone (its stand-in's when it has none); 0 and
// the reason when neither was measured often enough.
double median_of(const CorpusPhones& corpus, const std::string& code, bool* stand_in, std::string* why) {
  std::string label = code;
  std::string phone = phone_of(*corpus.labels, code);
  *stand_in = false;
  if (phone.empty()) {
    const auto rule = corpus.stand_ins->find(code);
    if (rule == corpus.stand_ins->end()) {
      *why = "no phone and no stand-in";
      return 0;
    }
    label = rule->second;
    phone = phone_of(*corpus.labels, label);
    *stand_in = true;
    if (phone.empty()) {
      *why = "its stand-in " + label + " is no phone";
      return 0;
    }
  }
  const auto found = corpus.durations->find(phone);
  // A phone absent from the corpus counts as 0, so the test below also keeps the end iterator from
  // being read.
  const size_t count = found == corpus.durations->end() ? 0 : found->second.size();
  if (count < kMinMeasured) {
    *why = "phone " + phone + " measured " + std::to_string(count) + " times";
    return 0;
  }
  return kvx::festvox::median(found->second);
}

}  // namespace

bool add_labels(std::string_view text, PhoneDurations* durations, std::string* error) {
  std::vector<kvx::festvox::LabelledPhone> phones;
  if (!kvx::festvox::read_phone_labels(text, &phones, error)) return false;
  // Labels give only end times in seconds, so each phone starts where the one before ended: ends
  // of 0.25 and 0.40 give 250 and 150 ms.
  double start = 0;
  for (const kvx::festvox::LabelledPhone& p : phones) {
    (*durations)[p.name].push_back((p.end - start) * 1000.0);
    start = p.end;
  }
  return true;
}

bool convert(std::istream& authored, const CorpusPhones& corpus, const std::string& corpus_name, Conversion* out,
             std::string* error) {
  std::vector<std::string> table;
  for (std::string line; std::getline(authored, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    table.push_back(line);
  }
  // Four headings, one code and the closing line make six, counted without comments and empty
  // lines.
  if (table.size() < 6) {
    *error = "four heading lines, the codes and a closing line expected";
    return false;
  }
  Conversion c;
  std::ostringstream level;
  level << corpus.accent_percent;
  c.lines = {"# Allophone durations of the Russian module (duration.par) for the set-up's",
             "# data set, made by korvex's rudur from the median phone durations of",
             "# " + corpus_name + ": each code from its own phone or from the phone its",
             "# stand-in names; stressed vowels divided by " +
                 std::to_string(1.0 + corpus.accent_percent / 100.0).substr(0, 4) + " (the " + level.str() +
                 " % an accent adds).",
             "# Codes without a measured phone keep the authored value."};
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string& line = table[i];
    if (i < 4 || i + 1 == table.size()) {
      c.lines.push_back(line);
      continue;
    }
    const size_t first = line.find(kBar);
    const size_t second = first == std::string::npos ? first : line.find(kBar, first + 1);
    if (first == std::string::npos || second == std::string::npos || first < 1) {
      *error = "table line " + std::to_string(i + 1) + ": code, what and duration between two bars expected";
      return false;
    }
    // The code is at most the first two bytes before the first bar; a one-letter code loses its
    // padding blank below.
    std::string code = line.substr(0, std::min<size_t>(2, first));
    while (!code.empty() && code.back() == ' ') code.pop_back();
    bool stand_in = false;
    std::string why;
    double ms = median_of(corpus, code, &stand_in, &why);
    if (ms <= 0) {
      c.reports.push_back(code + ": kept as authored (" + why + ")");
      c.lines.push_back(line);
      continue;
    }
    // The module adds the accent's lengthening again: with 20 percent, a median of 120 ms is
    // written as 100.
    if (stressed_vowel(code)) ms /= 1.0 + corpus.accent_percent / 100.0;
    ++(stand_in ? c.by_stand_in : c.measured);
    // A very short median still gives at least 1 ms after rounding.
    const long value = std::max(1L, std::lround(ms));
    // Everything up to and including the second bar is kept, and the rest of the line gives way to
    // the new value.
    c.lines.push_back(line.substr(0, second + std::strlen(kBar)) + " " + std::to_string(value));
  }
  *out = std::move(c);
  return true;
}

}  // namespace rudur
