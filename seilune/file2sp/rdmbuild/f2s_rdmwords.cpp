// The word tables of the glofic file in their readable form (see
// f2s_rdmwords.h).
#include "seilune/file2sp/rdmbuild/f2s_rdmwords.h"

#include <cstring>
#include <set>
#include <sstream>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_rdm.h"
#include "seilune/file2sp/f2s_transcribe.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmlexicon.h"

// Compiles source rows of rules, prefixes, roots, endings and letter names into fixed-size glofic
// records, and writes such records back as rows. RdmWordTables::row checks one row at a time:
// rules gather by group, letter names go into one table, and the other rows are appended as
// finished records. bytes then hands out a block, checking and placing rules only at that point,
// because room and missing groups can't be judged sooner. A group row must come before its rules,
// and the table set must be chosen before bytes is asked for roots. rdm_dump_words reads the same
// record offsets, so a layout change has to be made on both sides.
extern const unsigned char ucs_table_cp437_to_cp1252[256];

namespace {

std::string field_text(const std::string& f) { return f == "_" ? std::string() : f; }

// Reads a whole field as a decimal number within lo..hi. On false, value may already hold the
// number that was out of range.
bool number(const std::string& f, int lo, int hi, int* value) {
  try {
    size_t used = 0;
    *value = std::stoi(f, &used);
    // Comparing the count of characters read with the field's size rejects trailing text: "12x"
    // stops after 2 of 3 characters.
    return used == f.size() && *value >= lo && *value <= hi;
  } catch (...) {
    // std::stoi throws on text without a number and on a value too large for int; both become a
    // plain false.
    return false;
  }
}

// The phoneme bytes of a notation text; false when a character gives
// nothing or the result passes cap.
bool phonemes(const std::string& notation, size_t cap, std::string* out, std::string* what) {
  uint8_t bytes[F2S_PSTR_SIZE];
  int dropped = 0;
  const int n = TranscodePhonetic(bytes, notation.c_str(), &dropped);
  if (dropped != 0) {
    *what = "phonemes outside the notation: " + notation;
    return false;
  }
  if (static_cast<size_t>(n) > cap) {
    *what = "phonemes too long: " + notation;
    return false;
  }
  out->assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  return true;
}

// Writes a length byte, then the text without a terminator. The size isn't checked here, so
// callers bound it first with fits or phonemes; a longer text would run into the next field of the
// record.
void put_pstr(uint8_t* at, const std::string& s) {
  at[0] = static_cast<uint8_t>(s.size());
  std::memcpy(at + 1, s.data(), s.size());
}

bool fits(const std::string& s, size_t cap, const char* name, std::string* what) {
  if (s.size() <= cap) return true;
  *what = std::string(name) + " too long: " + s;
  return false;
}

// Distinct first records of the rule groups, in order.
std::vector<int> group_starts() {
  std::set<int> starts;
  // Several characters may share one group, so the set folds equal starts together and sorts them.
  // rules_bytes relies on the ascending order to measure the room between neighbours.
  for (int c = 0; c < 256; ++c) {
    if (F2sRuleGroup(static_cast<uint8_t>(c)) >= 0) starts.insert(F2sRuleGroup(static_cast<uint8_t>(c)));
  }
  return {starts.begin(), starts.end()};
}

// A character of the group that starts at record g.
uint8_t group_char(int g) {
  // Plain letters are tried before the bytes from 128 up, so a group shared with such bytes is
  // written under its a-z letter.
  for (int c = 'a'; c <= 'z'; ++c) {
    if (F2sRuleGroup(static_cast<uint8_t>(c)) == g) return static_cast<uint8_t>(c);
  }
  for (int c = 128; c < 256; ++c) {
    if (F2sRuleGroup(static_cast<uint8_t>(c)) == g) return static_cast<uint8_t>(c);
  }
  return '?';
}

// The length byte is capped at the field's size, so a filler or damaged length can't pull in bytes
// of the next field.
std::string pstr(const uint8_t* at, size_t cap) { return std::string(reinterpret_cast<const char*>(at + 1), std::min<size_t>(at[0], cap)); }

// Writes phoneme bytes as notation, with the join mark between two neighbours where
// F2sNotationNeedsJoin asks for it. No phonemes give "_", which keeps the field present when the
// row is split at blanks.
std::string notation(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (i > 0 && F2sNotationNeedsJoin(static_cast<uint8_t>(bytes[i - 1]), c)) out += F2S_NOTATION_JOIN;
    out += F2sPhonemeNotation(c);
  }
  return out.empty() ? "_" : out;
}

}  // namespace

bool RdmWordTables::handles(int block) {
  return block == F2S_B_RULES || block == F2S_B_PREFIXES || block == F2S_B_ROOTS || block == F2S_B_SUFFIXES ||
         block == F2S_B_LETTERS;
}

bool RdmWordTables::row(int block, int line, const std::vector<std::string>& fields, std::string* what) {
  if (block == F2S_B_RULES) return rule_row(line, fields, what);
  if (block == F2S_B_LETTERS) {
    if (fields.size() != 2 || fields[0].size() != 1 || fields[0][0] < 'a' || fields[0][0] > 'z') {
      *what = "a letter row is: letter name";
      return false;
    }
    if (!fits(fields[1], 8, "a letter name", what)) return false;
    // The first letter row creates the full zeroed table and later ones leave its size alone. A
    // letter without a row keeps length 0, which the dump skips; with no letter rows the block
    // stays empty.
    m_letters.resize(F2S_LETTER_NAMES * F2S_LETTER_NAME_SIZE, 0);
    put_pstr(m_letters.data() + F2S_LETTER_NAME_SIZE * (fields[0][0] - 'a'), fields[1]);
    return true;
  }
  if (fields.size() != 3) {
    *what = "a row of three fields";
    return false;
  }
  const std::string first = field_text(fields[0]);
  int value = 0;
  std::vector<uint8_t>& records = m_records[block];
  if (block == F2S_B_PREFIXES) {
    std::string bytes;
    if (!fits(first, 7, "a prefix", what) || !phonemes(fields[1], 7, &bytes, what)) return false;
    if (!number(fields[2], 0, 255, &value)) {
      *what = "a bad condition: " + fields[2];
      return false;
    }
    // The record is added only after its fields pass, so a rejected row leaves nothing behind.
    // Layout: prefix at 0, phonemes at 8, condition at 16.
    const size_t at = records.size();
    records.resize(at + F2S_PREFIX_RECORD, 0);
    put_pstr(&records[at], first);
    put_pstr(&records[at + 8], bytes);
    records[at + 16] = static_cast<uint8_t>(value);
    return true;
  }
  const std::string second = field_text(fields[1]);
  if (block == F2S_B_ROOTS) {
    if (!fits(first, 9, "a root", what) || !fits(second, 10, "a rewrite", what)) return false;
    if (!number(fields[2], 0, 255, &value)) {
      *what = "a bad condition: " + fields[2];
      return false;
    }
    // Root at 0, rewrite at 10, condition at 21. Both table sets store roots this way in source
    // order; indexed_roots rearranges them for set n.
    const size_t at = records.size();
    records.resize(at + F2S_ROOT_RECORD, 0);
    put_pstr(&records[at], first);
    put_pstr(&records[at + 10], second);
    records[at + 21] = static_cast<uint8_t>(value);
    return true;
  }
  if (!fits(first, 9, "an ending", what) || !fits(second, 9, "a replacement", what)) return false;
  // The upper bound is the largest signed 16-bit value, since the dump reads the category back as
  // signed.
  if (!number(fields[2], 0, 32767, &value)) {
    *what = "a bad category: " + fields[2];
    return false;
  }
  const size_t at = records.size();
  records.resize(at + F2S_SUFFIX_RECORD, 0);
  put_pstr(&records[at], first);
  put_pstr(&records[at + 10], second);
  kvx::put_le16(&records[at + 20], static_cast<uint16_t>(value));
  return true;
}

bool RdmWordTables::rule_row(int line, const std::vector<std::string>& fields, std::string* what) {
  if (fields.size() == 3 && fields[0] == "group") {
    int start = 0;
    // A group row must name the start that F2sRuleGroup already gives its character. A character
    // without a group yields a negative number, which can't equal an accepted start.
    const int own = fields[1].size() == 1 ? F2sRuleGroup(static_cast<uint8_t>(fields[1][0])) : -1;
    if (!number(fields[2], 0, 1000, &start) || own != start) {
      *what = "a group off its start: " + fields[1] + " " + fields[2];
      return false;
    }
    m_group = start;
    if (m_groups.count(start) != 0) {
      *what = "a group given twice: " + fields[1];
      return false;
    }
    m_groups[start].line = line;
    return true;
  }
  if (fields.size() != 4) {
    *what = "a rule row is: letters phonemes consumed condition";
    return false;
  }
  const std::string letters = fields[0];
  if (m_group < 0 || F2sRuleGroup(static_cast<uint8_t>(letters[0])) != m_group) {
    *what = "a rule outside its letter's group: " + letters;
    return false;
  }
  // The first letter is implied by the group and isn't stored: "abc" in a's group keeps the
  // pattern "bc". A default rule therefore has an empty pattern.
  Rule rule{letters.substr(1), "", 0, 0, line};
  if (!fits(rule.pattern, 7, "a rule's letters", what) || !phonemes(field_text(fields[1]), 7, &rule.phonemes, what)) {
    return false;
  }
  // The limit of 8 is the group's letter plus the longest pattern of 7.
  if (!number(fields[2], 1, 8, &rule.consumed)) {
    *what = "a rule consuming no letter or more than it reads: " + letters;
    return false;
  }
  if (!number(fields[3], 0, F2S_RULE_LAST_CONDITION, &rule.condition)) {
    *what = "a bad condition: " + fields[3];
    return false;
  }
  m_groups[m_group].rules.push_back(rule);
  return true;
}

// Lays the groups out at their built-in starts. Once one group is given, each start needs a group
// with rules; only a source with no groups at all passes, as an empty block.
bool RdmWordTables::rules_bytes(std::vector<uint8_t>* out, std::string* what, int* line) const {
  const std::vector<int> starts = group_starts();
  int total = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    const int g = starts[i];
    const auto found = m_groups.find(g);
    if (found == m_groups.end() || found->second.rules.empty()) {
      *what = "a group without rules: " + std::to_string(g);
      *line = 0;
      return false;
    }
    const Group& group = found->second;
    const Rule& last = group.rules.back();
    if (!last.pattern.empty() || last.condition != 16) {
      *what = "a group that does not end in its default rule: " + std::to_string(g);
      *line = last.line;
      return false;
    }
    // A group may fill the records up to the next start; the last one has a fixed allowance. With
    // starts 0 and 20, the first group has room for 20 rules and a 21st is refused.
    const int room = i + 1 < starts.size() ? starts[i + 1] - g : F2S_RULE_SLOTS_AFTER_Z;
    if (static_cast<int>(group.rules.size()) > room) {
      *what = "a group over its slots: " + std::to_string(g);
      *line = group.line;
      return false;
    }
    // Inner groups count with their full room, the last only with its rules, so the table ends
    // right after the last rule. A last start of 300 with 4 rules gives 304 records.
    total = g + (i + 1 < starts.size() ? room : static_cast<int>(group.rules.size()));
  }
  out->assign(static_cast<size_t>(total) * F2S_RULE_RECORD, 0);
  // Each slot is first marked unused, then the rules overwrite theirs, which leaves the gaps
  // between groups marked. The dump skips these by their condition.
  for (int r = 0; r < total; ++r) {
    uint8_t* rec = out->data() + F2S_RULE_RECORD * static_cast<size_t>(r);
    rec[16] = 1;
    rec[17] = 255;  // an unused slot never applies
  }
  for (const auto& [g, group] : m_groups) {
    for (size_t k = 0; k < group.rules.size(); ++k) {
      uint8_t* rec = out->data() + F2S_RULE_RECORD * (static_cast<size_t>(g) + k);
      const Rule& rule = group.rules[k];
      put_pstr(rec, rule.pattern);
      put_pstr(rec + 8, rule.phonemes);
      rec[16] = static_cast<uint8_t>(rule.consumed);
      rec[17] = static_cast<uint8_t>(rule.condition);
    }
  }
  return true;
}

bool RdmWordTables::bytes(int block, std::vector<uint8_t>* out, std::string* what, int* line) const {
  if (block == F2S_B_RULES) {
    if (m_groups.empty()) {
      out->clear();
      return true;
    }
    return rules_bytes(out, what, line);
  }
  if (block == F2S_B_LETTERS) {
    *out = m_letters;
    return true;
  }
  if (block == F2S_B_ROOTS && m_set == 'n') return indexed_roots(out, what);
  const auto found = m_records.find(block);
  out->clear();
  if (found != m_records.end()) *out = found->second;
  return true;
}

bool RdmWordTables::indexed_roots(std::vector<uint8_t>* out, std::string* what) const {
  // The entries of F2S_ROOT_INDEX count from 1, and the one after z marks the end, hence the
  // subtraction here and below.
  const size_t slots = static_cast<size_t>(F2S_ROOT_INDEX[26] - 1);
  out->assign(slots * F2S_ROOT_RECORD, 0);
  for (size_t r = 0; r < slots; ++r) (*out)[r * F2S_ROOT_RECORD] = F2S_ROOT_FILLER;
  int used[26] = {};
  const auto found = m_records.find(F2S_B_ROOTS);
  if (found == m_records.end()) return true;
  const std::vector<uint8_t>& records = found->second;
  for (size_t at = 0; at + F2S_ROOT_RECORD <= records.size(); at += F2S_ROOT_RECORD) {
    // Accents go before the first letter is taken, so an accented initial is filed under its plain
    // letter.
    const std::string root = rdm_unaccented(pstr(&records[at], 9));
    if (root.empty() || root[0] < 'a' || root[0] > 'z') {
      *what = "a root that does not begin with a letter a-z (table set n): " + root;
      return false;
    }
    const int letter = root[0] - 'a';
    // Roots of one letter keep their source order. If a letter's index is 5, its first root goes
    // to slot 4 and its second to slot 5.
    const int slot = F2S_ROOT_INDEX[letter] - 1 + used[letter]++;
    // The next letter's first slot is the limit; going past it would overwrite that letter's
    // roots.
    if (slot >= F2S_ROOT_INDEX[letter + 1] - 1) {
      *what = std::string("roots of letter ") + root[0] + " over their slots (table set n)";
      return false;
    }
    uint8_t* rec = out->data() + static_cast<size_t>(slot) * F2S_ROOT_RECORD;
    // The copy brings the rewrite and condition along; the root alone is then replaced by its
    // unaccented form.
    std::memcpy(rec, &records[at], F2S_ROOT_RECORD);
    put_pstr(rec, root);
  }
  return true;
}

std::string rdm_dump_words(int block, const uint8_t* bytes, size_t length, std::string (*render)(const std::string&)) {
  // This local pstr also renders the text as source. Phoneme fields call ::pstr instead, because
  // notation needs the raw bytes.
  auto pstr = [render](const uint8_t* at, size_t cap) { return render(::pstr(at, cap)); };
  auto or_blank = [](const std::string& s) { return s.empty() ? std::string("_") : s; };
  std::ostringstream out;
  if (block == F2S_B_LETTERS) {
    for (size_t k = 0; k + F2S_LETTER_NAME_SIZE <= length; k += F2S_LETTER_NAME_SIZE) {
      if (bytes[k] != 0) out << static_cast<char>('a' + k / F2S_LETTER_NAME_SIZE) << " " << pstr(bytes + k, 8) << "\n";
    }
    return out.str();
  }
  if (block == F2S_B_RULES) {
    const std::vector<int> starts = group_starts();
    for (size_t r = 0; r * F2S_RULE_RECORD + F2S_RULE_RECORD <= length; ++r) {
      const uint8_t* rec = bytes + r * F2S_RULE_RECORD;
      for (int g : starts) {
        // The group row is written before unused slots are skipped, so it appears even when the
        // start record itself is unused.
        if (static_cast<size_t>(g) == r) out << "group " << render(std::string(1, static_cast<char>(group_char(g)))) << " " << g << "\n";
      }
      if (rec[17] > F2S_RULE_LAST_CONDITION) continue;
      int g = 0;
      for (int s : starts) {
        // The last start not above r owns the record: with starts 0 and 20, record 7 belongs to 0
        // and record 20 to 20. Its character is put back in front of the stored pattern.
        if (static_cast<size_t>(s) <= r) g = s;
      }
      out << render(std::string(1, static_cast<char>(group_char(g)))) << pstr(rec, 7) << " " << notation(::pstr(rec + 8, 7)) << " " << int{rec[16]} << " "
          << int{rec[17]} << "\n";
    }
    return out.str();
  }
  // Endings are stepped through with the root record size, so the two sizes must stay equal.
  const size_t size = block == F2S_B_PREFIXES ? F2S_PREFIX_RECORD : F2S_ROOT_RECORD;
  for (size_t at = 0; at + size <= length; at += size) {
    const uint8_t* rec = bytes + at;
    if (block == F2S_B_PREFIXES) {
      out << pstr(rec, 7) << " " << notation(::pstr(rec + 8, 7)) << " " << int{rec[16]} << "\n";
    } else if (block == F2S_B_ROOTS) {
      if (rec[0] > 9) continue;  // a slot of table set n's index left free
      out << pstr(rec, 9) << " " << or_blank(pstr(rec + 10, 10)) << " " << int{rec[21]} << "\n";
    } else {
      out << pstr(rec, 9) << " " << or_blank(pstr(rec + 10, 9)) << " " << kvx::get_le16s(rec + 20) << "\n";
    }
  }
  return out.str();
}
