// Compiling the analysis rules, ambiguity classes and semantic fields.
#include "seilune/file2sp/rdmbuild/f2s_rdmambig.h"

#include <algorithm>
#include <climits>
#include <map>
#include <sstream>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_categories.h"
#include "seilune/file2sp/f2s_disambig.h"
#include "seilune/file2sp/f2s_phonetic.h"

namespace {

constexpr int kLastClass = 254;          // classes 209..254 fit both table sets
constexpr int kNeverType = 254;          // a semantic test type that never holds
constexpr int kConditionSets = 1024;     // condition set numbers the files can name
constexpr uint8_t kNoRecord[] = {2, '*', 0xFF};  // a field record no word matches

// Cuts a line at blanks and stops at the first token that begins with #, so a trailing comment is
// dropped while a # inside a token stays part of it: "5 a#b #x" gives 5 and a#b.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;) {
    if (t[0] == '#') break;
    out.push_back(t);
  }
  return out;
}

// std::stoi throws on text without digits and on overflow, which the catch turns into false;
// comparing used with the length refuses a tail as in "12x". *out is written only on success, so a
// caller's default stays after a failure.
bool to_int(const std::string& s, int lo, int hi, int* out) {
  try {
    size_t used = 0;
    const int v = std::stoi(s, &used);
    if (used != s.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
  } catch (...) {
    return false;
  }
}

// A condition set written N or A/N, for the table set.
bool condition(const std::string& token, char set, int hi, int* out) {
  // "12/15" reads as 12 for table set a and as 15 for n, and a plain "12" serves both. Just the
  // chosen half is checked, so a bad number in the other half shows up when the other set is
  // built.
  const size_t slash = token.find('/');
  const std::string part = slash == std::string::npos ? token
                           : set == 'n'                  ? token.substr(slash + 1)
                                                         : token.substr(0, slash);
  return to_int(part, 0, hi, out);
}

}  // namespace

bool RdmAmbiguity::handles(const std::string& label) {
  return label == "analysis" || label == "ambiguity" || label == "semfields";
}

// Splits a rule around "=>" and then its left side at the bars. The condition sets stay text,
// since their number depends on the table set, which finish alone is told. For example "@3:10:12 5
// 7 | 20 | 9 => 4 30" gives type 3, a 10, b 12, left {5, 7}, self 20, right {9}, category 4 and
// alternative 30.
bool RdmAmbiguity::parse_rule(const std::vector<std::string>& tokens, bool ambiguity, Rule* rule,
                              std::string* what) const {
  size_t i = 0;
  if (ambiguity && !tokens.empty() && tokens[0][0] == '@') {
    // A and B may be left out and then keep the Rule's 0: "@7" sets the type alone. Without any
    // "@" the type stays 255.
    std::istringstream in(tokens[0].substr(1));
    std::string t, a, b;
    std::getline(in, t, ':');
    std::getline(in, a, ':');
    std::getline(in, b, ':');
    if (!to_int(t, 0, 255, &rule->type) || (!a.empty() && !to_int(a, 0, 255, &rule->a)) ||
        (!b.empty() && !to_int(b, 0, 255, &rule->b))) {
      *what = "a bad semantic test: " + tokens[0];
      return false;
    }
    i = 1;
  }
  // Without "=>" the find gives tokens.size(), which the test below refuses before anything is
  // read past the arrow.
  const size_t arrow = static_cast<size_t>(std::find(tokens.begin(), tokens.end(), "=>") - tokens.begin());
  const size_t results = ambiguity ? 2 : 1;
  if (arrow == tokens.size() || tokens.size() - arrow - 1 != results) {
    *what = ambiguity ? "a rule is: LEFT... | SELF | RIGHT... => CATEGORY ALTERNATIVE"
                      : "a rule is: LEFT... | SELF | RIGHT... => CATEGORY";
    return false;
  }
  // Both results are stored as single bytes in the result table, hence the limit of 255; the
  // alternative must be at least 1.
  if (!to_int(tokens[arrow + 1], 0, 255, &rule->category) ||
      (ambiguity && !to_int(tokens[arrow + 2], 1, 255, &rule->alternative))) {
    *what = "a bad result";
    return false;
  }
  // The word must stand alone before the arrow. The rule then leaves with left, self and right
  // empty, which finish writes as zero conditions.
  if (ambiguity && arrow == i + 1 && tokens[i] == "default") {
    rule->isDefault = true;
    return true;
  }
  std::vector<std::string> parts[3];
  int part = 0;
  for (size_t k = i; k < arrow; ++k) {
    if (tokens[k] == "|") {
      // Leaving at the third bar keeps parts[part] inside its three elements; part is then 3 and
      // the test after the loop refuses the rule.
      if (++part > 2) break;
      continue;
    }
    parts[part].push_back(tokens[k]);
  }
  // The limits follow from the records: 5 + 4 words fill the nine conditions of a disambiguation
  // record, 4 + 3 and the word itself the eight of an analysis record. finish subtracts
  // left.size() from 5 or 4 unsigned, so a longer left side would wrap round.
  const size_t maxLeft = ambiguity ? 5 : 4;
  const size_t maxRight = ambiguity ? 4 : 3;
  if (part != 2 || parts[1].size() != 1 || parts[0].size() > maxLeft || parts[2].size() > maxRight) {
    *what = "a rule needs LEFT | SELF | RIGHT with at most " + std::to_string(maxLeft) + " left and " +
            std::to_string(maxRight) + " right";
    return false;
  }
  rule->left = parts[0];
  rule->self = parts[1][0];
  rule->right = parts[2];
  return true;
}

// Takes one line of the section named last by section(). Headers open a class or field, and the
// lines after it go to the back of m_classes or m_fields; an analysis rule needs no header. An
// empty line or a comment is accepted and adds nothing.
bool RdmAmbiguity::row(const std::string& line, int number, std::string* what) {
  const std::vector<std::string> tokens = split(line);
  if (tokens.empty()) return true;
  if (m_section == "semfields") {
    if (tokens[0] == "field") {
      int f = 0;
      // The table set is not known here, so the larger of the two field counts is the limit;
      // finish refuses a number its own set lacks.
      if (tokens.size() != 2 || !to_int(tokens[1], 1, std::max(F2S_FIELDS_A, F2S_FIELDS_N), &f)) {
        *what = "a field header is: field NUMBER";
        return false;
      }
      m_fields.push_back(Field{f, {}, number});
      return true;
    }
    if (m_fields.empty()) {
      *what = "a record before its field";
      return false;
    }
    // The star is a mark and no phoneme: it is cut off before the transcoding and put back in
    // front as a plain byte.
    const bool whole = tokens[0][0] == '*';
    uint8_t bytes[F2S_PSTR_SIZE];
    int dropped = 0;
    const int n = TranscodePhonetic(bytes, tokens[0].c_str() + (whole ? 1 : 0), &dropped);
    // One byte of the record is kept for the length, so star and phonemes together may fill
    // F2S_SEMFIELD_RECORD - 1 bytes. A star with nothing after it is refused through n == 0.
    if (dropped != 0 || n + (whole ? 1 : 0) > F2S_SEMFIELD_RECORD - 1 || n == 0) {
      *what = "a bad field record: " + tokens[0];
      return false;
    }
    std::string record(whole ? 1 : 0, '*');
    record.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    m_fields.back().records.push_back(record);
    return true;
  }
  if (m_section == "ambiguity" && tokens[0] == "class") {
    int c = 0;
    // The range is common to both table sets, and finish relies on it when it indexes seen by
    // class number.
    if (tokens.size() < 2 || !to_int(tokens[1], F2S_FIRST_CLASS, kLastClass, &c)) {
      *what = "a class header is: class NUMBER (209-254)";
      return false;
    }
    m_classes.push_back(Class{c, {}});
    return true;
  }
  const bool ambiguity = m_section == "ambiguity";
  if (ambiguity && m_classes.empty()) {
    *what = "a rule before its class";
    return false;
  }
  Rule rule;
  // Slots and condition numbers are checked only in finish, which needs the line to report them.
  rule.line = number;
  if (!parse_rule(tokens, ambiguity, &rule, what)) return false;
  if (ambiguity) {
    m_classes.back().rules.push_back(rule);
  } else {
    m_analysis.push_back(rule);
  }
  return true;
}

// Lays the collected rows out for one table set without changing them, so the same object can be
// built for a and for n. The disambiguation rules go before the result table because their results
// are numbered while the rules are written.
bool RdmAmbiguity::finish(char set, std::vector<uint8_t>* analysis, std::vector<uint8_t>* results,
                          std::vector<uint8_t>* fields, std::vector<uint8_t>* rules, std::string* what,
                          int* line) const {
  const std::string in_set = std::string(" in table set ") + set;
  auto fail = [&](int at, const std::string& text) {
    *line = at;
    *what = text;
    return false;
  };
  // Analysis rules: c0..c3 the left words (farthest first), c4 the word,
  // c5..c7 the right words; 999 ends a side.
  analysis->clear();
  for (const Rule& r : m_analysis) {
    int c[8];
    std::fill(c, c + 8, F2S_ANALYSIS_END);
    // Empty texts pad the left side so that its nearest word always lands in c3; c keeps the end
    // mark wherever the text is empty or lacking. Left {5, 7}, self 20 and right {9} become 999
    // 999 5 7 20 9 999 999.
    std::vector<std::string> conditions(4 - r.left.size(), "");
    conditions.insert(conditions.end(), r.left.begin(), r.left.end());
    conditions.push_back(r.self);
    conditions.insert(conditions.end(), r.right.begin(), r.right.end());
    for (size_t k = 0; k < conditions.size(); ++k) {
      if (!conditions[k].empty() && !condition(conditions[k], set, kConditionSets - 1, &c[k])) {
        return fail(r.line, "a bad condition set: " + conditions[k]);
      }
    }
    std::vector<uint8_t> record(F2S_ANALYSIS_RECORD, 0);
    // The eight conditions take bytes 0 to 15 as little-endian words, the category byte 16; the
    // rest of the record stays zero.
    for (int k = 0; k < 8; ++k) kvx::put_le16(record.data() + 2 * k, static_cast<uint16_t>(c[k]));
    record[16] = static_cast<uint8_t>(r.category);
    analysis->insert(analysis->end(), record.begin(), record.end());
  }
  // Results: each (category, alternative) once.
  std::map<std::pair<int, int>, int> resultNumber;
  std::vector<std::pair<int, int>> resultList;
  auto result_of = [&](const Rule& r) {
    // Numbers start at 1, which leaves 0 in a record's byte 22 to mark a slot without a rule. If
    // the first rule gives (4, 30) it gets 1, the next new pair 2, and a later (4, 30) gets 1
    // again.
    const auto key = std::make_pair(r.category, r.alternative);
    auto found = resultNumber.find(key);
    if (found != resultNumber.end()) return found->second;
    resultList.push_back(key);
    return resultNumber[key] = static_cast<int>(resultList.size());
  };
  // Disambiguation rules in their class's slots; the default in the last.
  int records = 0;
  // The file must reach the highest last slot of the classes given. That size is not known yet, so
  // this pass asks with INT_MAX - 1, and the second call below passes the size found.
  for (const Class& c : m_classes) {
    int first = 0, last = 0;
    f2s_class_rules(set, c.number, INT_MAX - 1, &first, &last);
    records = std::max(records, last);
  }
  std::vector<uint8_t> file(static_cast<size_t>(records) * F2S_AMBIRL_RECORD, 0);
  // Every slot starts with the type that never holds; a rule placed in it overwrites byte 19 with
  // its own type.
  for (int r = 0; r < records; ++r) file[static_cast<size_t>(r) * F2S_AMBIRL_RECORD + 19] = kNeverType;
  std::vector<bool> seen(kLastClass + 1, false);
  for (const Class& c : m_classes) {
    if (seen[static_cast<size_t>(c.number)]) return fail(c.rules.empty() ? 0 : c.rules[0].line, "class given twice");
    seen[static_cast<size_t>(c.number)] = true;
    const int at = c.rules.empty() ? 0 : c.rules.back().line;
    // A class without rules is refused here too. Its line is reported as 0, since a Class keeps no
    // line of its own.
    if (c.rules.empty() || !c.rules.back().isDefault) {
      return fail(at, "class " + std::to_string(c.number) + " does not end in its default rule");
    }
    int first = 0, last = 0;
    f2s_class_rules(set, c.number, records, &first, &last);
    if (static_cast<int>(c.rules.size()) > last - first + 1) {
      return fail(at, "class " + std::to_string(c.number) + " has more rules than its " +
                          std::to_string(last - first + 1) + " slots" + in_set);
    }
    for (size_t k = 0; k < c.rules.size(); ++k) {
      const Rule& r = c.rules[k];
      if (r.isDefault && k + 1 != c.rules.size()) return fail(r.line, "a default rule before the class's end");
      // The rules fill the slots from the front while the default takes the last one. With slots
      // 11 to 15 and three rules, they go to 11, 12 and 15, and 13 and 14 keep the type that never
      // holds. Slots count from 1, hence the slot - 1 below.
      const int slot = r.isDefault ? last : first + static_cast<int>(k);
      uint8_t* record = file.data() + static_cast<size_t>(slot - 1) * F2S_AMBIRL_RECORD;
      // Five left places, padded in front, then up to four right ones. A place without a word is 0
      // here, not the end mark of the analysis records.
      std::vector<std::string> conditions(5 - r.left.size(), "");
      conditions.insert(conditions.end(), r.left.begin(), r.left.end());
      conditions.insert(conditions.end(), r.right.begin(), r.right.end());
      for (size_t j = 0; j < conditions.size() && j < 9; ++j) {
        int v = 0;
        if (!conditions[j].empty() && !condition(conditions[j], set, kConditionSets - 1, &v)) {
          return fail(r.line, "a bad condition set: " + conditions[j]);
        }
        kvx::put_le16(record + 2 * j, static_cast<uint16_t>(v));
      }
      int self = 0;
      // The word's own set has a single byte, hence the limit of 255 against 1023 for its
      // neighbours; "-" and a default rule's empty text both give 0.
      if (!r.self.empty() && r.self != "-" && !condition(r.self, set, 255, &self)) {
        return fail(r.line, "the word's own condition set must be 1-255: " + r.self);
      }
      record[18] = static_cast<uint8_t>(self);
      record[19] = static_cast<uint8_t>(r.type);
      record[20] = static_cast<uint8_t>(r.a);
      record[21] = static_cast<uint8_t>(r.b);
      record[22] = static_cast<uint8_t>(result_of(r));
      // The result number is one byte, so a 256th pair could not be told from 0.
      if (resultList.size() > 255) return fail(r.line, "more than 255 results");
    }
  }
  // The unused slots point at the first result, which the loader checks.
  for (int r = 0; r < records; ++r) {
    uint8_t* record = file.data() + static_cast<size_t>(r) * F2S_AMBIRL_RECORD;
    if (record[22] == 0) record[22] = 1;
  }
  if (records > 0 && resultList.empty()) resultList.emplace_back(0, 1);
  *rules = std::move(file);
  results->clear();
  // Two bytes a pair in the order of numbering, so result n stands at byte 2 * (n - 1).
  for (const auto& [category, alternative] : resultList) {
    results->push_back(static_cast<uint8_t>(category));
    results->push_back(static_cast<uint8_t>(alternative));
  }
  // Semantic fields: each field's records from its first slot, the rest
  // of its slots records no word matches.
  int fieldCount = 0;
  const int* index = f2s_field_index(set, &fieldCount);
  int fieldRecords = 0;
  for (const Field& f : m_fields) {
    if (f.number > fieldCount) return fail(f.line, "field " + std::to_string(f.number) + " is not" + in_set);
    // Slots count from 1, and field f runs from index[f - 1] to index[f] - 1. With 21 and 31
    // there, the field has the ten slots 21 to 30 and the block needs at least 30 records.
    fieldRecords = std::max(fieldRecords, index[f.number] - 1);
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(fieldRecords) * F2S_SEMFIELD_RECORD, 0);
  for (int r = 0; r < fieldRecords; ++r) {
    std::copy(std::begin(kNoRecord), std::end(kNoRecord), bytes.begin() + r * F2S_SEMFIELD_RECORD);
  }
  std::vector<bool> fieldSeen(static_cast<size_t>(fieldCount) + 1, false);
  for (const Field& f : m_fields) {
    if (fieldSeen[static_cast<size_t>(f.number)]) return fail(f.line, "field given twice");
    fieldSeen[static_cast<size_t>(f.number)] = true;
    const int first = index[f.number - 1];
    const int slots = index[f.number] - first;
    if (static_cast<int>(f.records.size()) > slots) {
      return fail(f.line, "field " + std::to_string(f.number) + " has more records than its " +
                              std::to_string(slots) + " slots" + in_set);
    }
    for (size_t k = 0; k < f.records.size(); ++k) {
      uint8_t* record = bytes.data() + (static_cast<size_t>(first - 1) + k) * F2S_SEMFIELD_RECORD;
      // The filler must go first: a record of one byte would otherwise leave the filler's 0xFF
      // behind it.
      std::fill(record, record + F2S_SEMFIELD_RECORD, 0);
      record[0] = static_cast<uint8_t>(f.records[k].size());
      std::copy(f.records[k].begin(), f.records[k].end(), record + 1);
    }
  }
  *fields = std::move(bytes);
  return true;
}
