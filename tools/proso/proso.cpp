/*
 * Turns a line of phone labels and pauses into one \proso text. proso_line first makes each token
 * an Element with a duration and gives up at the first token it cannot resolve. A second pass
 * writes each pause as "sil" and lays one Contour over each run of phones between pauses, from
 * which entry takes the pitch at every segment end. An empty label is the only mark of a pause, so
 * a phone must always have one.
 */
#include "tools/proso/proso.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "global/appl/phontab.h"

namespace kvx::proso {

namespace {

// Inventory classes and consonant subclasses.
constexpr int kClassPause = 1;
constexpr int kClassConsonant = 2;
constexpr int kClassVowel = 3;
enum Subclass { kNasal = 5, kLiquid = 6, kGlide = 7, kPlosive = 11, kFricative = 12, kAffricate = 13 };

// One element of a line: a phone with its duration, or a pause.
struct Element {
  std::string label;   // empty for a pause
  int ms = 0;
};

int duration_of_row(const PhoneRow& row) {
  if (row.phone_class == kClassVowel) return kVowelMs;
  if (row.phone_class != kClassConsonant) return kOtherMs;
  switch (row.subclass) {
    case kPlosive: return kPlosiveMs;
    case kAffricate: return kAffricateMs;
    case kFricative: return kFricativeMs;
    case kNasal: return kNasalMs;
    case kLiquid: return kLiquidMs;
    case kGlide: return kGlideMs;
    default: return kOtherMs;
  }
}

// Without classes in the inventory (or without an inventory) a label that
// starts with a vowel letter is a vowel.
int duration_of_letters(const std::string& label) {
  return std::strchr("aeiouyAEIOUY@", label[0]) != nullptr ? kVowelMs : kOtherMs;
}

// An inventory whose rows all have class 0 tells nothing about durations, so element_of then goes
// by the letters.
bool has_classes(PhoneTable table) {
  for (int i = 0; i < table.count; ++i)
    if (table.rows[i].phone_class != 0) return true;
  return false;
}

const PhoneRow* find_row(PhoneTable table, const std::string& token) {
  for (int i = 0; i < table.count; ++i) {
    // A token also matches a label that has a quote mark added, and the first matching row wins.
    // The output uses the row's label, so "a" may be written as a".
    const std::string label = table.rows[i].label;
    if (label == token || label == token + "\"") return &table.rows[i];
  }
  return nullptr;
}

// The division rounds down, so 5 ms at 10 % would be 0; the minimum of 1 keeps every phone audible
// to entry, which needs at least 1 ms.
int scaled(int ms, const ProsoOptions& options) { return std::max(1, ms * options.duration_percent / 100); }


// "_" or "_N": a pause.
bool is_pause(const std::string& token) {
  return token[0] == '_' && token.find_first_not_of("0123456789", 1) == std::string::npos;
}

bool element_of(const std::string& token, const ProsoOptions& options, Element* e, std::string* error) {
  if (is_pause(token)) {
    // Six characters leave at most five digits, which stoi can hold. A longer token becomes 0 and
    // fails the range check below. The duration percentage does not apply to pauses.
    e->ms = token.size() == 1 ? options.pause_ms : token.size() <= 6 ? std::stoi(token.substr(1)) : 0;
    if (e->ms >= 1 && e->ms <= kMaxPauseMs) return true;
    *error = "pause '" + token + "' is not 1 to " + std::to_string(kMaxPauseMs) + " ms";
    return false;
  }
  const PhoneTable table = phontab_inventory(options.language);
  if (table.rows == nullptr) {
    e->label = token;
    e->ms = scaled(duration_of_letters(token), options);
    return true;
  }
  const PhoneRow* row = find_row(table, token);
  if (row == nullptr) {
    *error = "'" + token + "' is no phone label of language " + std::to_string(options.language);
    return false;
  }
  // The label stays empty, so a pause label from the inventory acts just like "_".
  if (row->phone_class == kClassPause) {
    e->ms = options.pause_ms;
    return true;
  }
  e->label = row->label;
  e->ms = scaled(has_classes(table) ? duration_of_row(*row) : duration_of_letters(token), options);
  return true;
}

// The F0 contour of one stretch between pauses.
class Contour {
 public:
  Contour(const ProsoOptions& o, int total_ms) : m_start(o.f0_start), m_end(o.f0_end), m_total(total_ms) {}
  int at(int ms) const {
    // A straight line from start to end: 120 to 85 Hz over 200 ms gives 102.5 at 100 ms, rounded
    // to 103.
    const double f = m_start + (m_end - m_start) * static_cast<double>(ms) / std::max(1, m_total);
    return static_cast<int>(std::lround(f));
  }

 private:
  double m_start;
  double m_end;
  int m_total;
};

// "label F 0 d1 F1 0 ...": the phone's segments, each within 255 ms and
// 127 Hz.
std::string entry(const Element& e, const Contour& contour, int start_ms) {
  int pitch = contour.at(start_ms);
  const int fall = std::abs(contour.at(start_ms + e.ms) - pitch);
  // Both quotients round up and the larger one counts: with a 255 ms limit, 600 ms needs 3
  // segments. The upper bound includes e.ms so that no segment is shorter than 1 ms.
  const int segments = std::clamp(std::max((e.ms + kMaxSegmentMs - 1) / kMaxSegmentMs,
                                           (fall + kMaxStepHz - 1) / kMaxStepHz),
                                  1, std::min(kMaxSegments, e.ms));
  std::string out = e.label + " " + std::to_string(pitch) + " 0";
  int at = start_ms;
  for (int s = 0; s < segments; ++s) {
    // The remainder goes to the first segments, one each: 602 ms in 3 gives 201, 201 and 200.
    const int length = e.ms / segments + (s < e.ms % segments ? 1 : 0);
    at += length;
    // The step is limited from the pitch last written, not from the contour, so where the segment
    // count was capped the pitch may trail behind the line.
    pitch = std::clamp(contour.at(at), pitch - kMaxStepHz, pitch + kMaxStepHz);
    out += " " + std::to_string(length) + " " + std::to_string(pitch) + " 0";
  }
  return out;
}

}  // namespace

bool proso_line(const std::string& phones, const ProsoOptions& options, std::string* out, std::string* error) {
  std::vector<Element> elements;
  std::istringstream words(phones);
  for (std::string token; words >> token;) {
    Element e;
    if (!element_of(token, options, &e, error)) return false;
    elements.push_back(std::move(e));
  }
  std::string text;
  for (size_t i = 0; i < elements.size();) {
    if (elements[i].label.empty()) {
      text += " sil " + std::to_string(elements[i].ms);
      ++i;
      continue;
    }
    size_t end = i;
    int total = 0;
    for (; end < elements.size() && !elements[end].label.empty(); ++end) total += elements[end].ms;
    const Contour contour(options, total);
    // at is the phone's start within the run; it must grow by this phone's duration before i moves
    // on.
    for (int at = 0; i < end; at += elements[i].ms, ++i) text += " " + entry(elements[i], contour, at);
  }
  *out = text.empty() ? "" : "\\proso{" + text.substr(1) + "}";
  return true;
}

}  // namespace kvx::proso
