// The phone table: count, labels the rule compiler can read, the silence
// phone.
#include <map>

#include "tools/voicekit/check_internal.h"
#include "tools/voicekit/voice.h"

namespace kvx::voicekit {

// Takes an unsigned char so that the ranges above 0x7F compare as written; callers cast from char
// first. '#' counts as a start here, although phone labels may not hold it.
bool rule_identifier_start(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  switch (c) {
    case '_': case '\'': case ':': case '=': case '#': case '^': case '$':
    case '/': case '@': case '&': case '|': case '~': case '?':
      return true;
    default:
      return (c >= 0x81 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || (c >= 0xC0 && c <= 0xFD);
  }
}

bool rule_identifier_char(unsigned char c) { return rule_identifier_start(c) || (c >= '0' && c <= '9') || c == '.'; }

std::string phone_label(const DicophonPhones& t, int i) {
  // The bound is the table's capacity, not its count, so a slot past the count still yields its
  // bytes; an index outside the capacity gives "?".
  if (i < 0 || i >= DICOPHON_MAX_PHONES) return "?";
  std::string s(t.labels[i], 2);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

namespace {

constexpr int kMaxCompilablePhones = 255;  // the rule compiler refuses 256

// Characters a label may not hold although identifiers may.
bool forbidden(unsigned char c) { return c == ' ' || c == '#' || c == ',' || c == '[' || c == ']' || c == '{' || c == '}'; }

}  // namespace

// "a1" passes and "1a" fails, since a digit may only follow; "#a" could start an identifier but is
// turned down by forbidden().
bool phone_label_ok(const std::string& label) {
  if (label.empty() || label.size() > 2) return false;
  const auto first = static_cast<unsigned char>(label[0]);
  if (!rule_identifier_start(first) || forbidden(first)) return false;
  if (label.size() == 1) return true;
  const auto second = static_cast<unsigned char>(label[1]);
  return rule_identifier_char(second) && !forbidden(second);
}

void check_phone_table(const DicophonPhones& t, const std::string& file, Report* report) {
  const int n = t.count;
  if (n < DICOPHON_MIN_PHONES || n > kMaxCompilablePhones)
    report->error(file, std::to_string(n) + " phones; a voice has 25 to 255 phones");
  // Capped at the table's capacity, so a count already reported as too large does not lead the
  // loop past the labels.
  const int count = n < DICOPHON_MAX_PHONES ? n : DICOPHON_MAX_PHONES;
  std::map<std::string, int> seen;
  bool has_silence = false;
  for (int i = 0; i < count; ++i) {
    const std::string label = phone_label(t, i);
    if (!phone_label_ok(label))
      report->error(file, "label '" + label + "' of phone " + std::to_string(i) +
                              " is not one or two rule-identifier characters (none of blank # , [ ] { })");
    // emplace keeps the first holder: a label shared by phones 3, 7 and 9 gives two errors, both
    // naming phone 3. Padding is gone by now, so it plays no part in the comparison.
    const auto [it, fresh] = seen.emplace(label, i);
    if (!fresh)
      report->error(file, "label '" + label + "' is used by phones " + std::to_string(it->second) + " and " +
                              std::to_string(i));
    has_silence = has_silence || t.phone_class[i] == kClassSilence;
  }
  if (!has_silence) report->error(file, "no phone of class LO: the voice has no silence phone");
  // A table with phones but no silence phone gets this error as well as the one above.
  if (count > 0 && t.phone_class[0] != kClassSilence)
    report->error(file, "phone 0 ('" + phone_label(t, 0) + "') is not the silence phone (class LO)");
}

}  // namespace kvx::voicekit
