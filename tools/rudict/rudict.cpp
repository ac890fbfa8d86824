// rudict's conversion (see rudict.h).
#include "tools/rudict/rudict.h"

#include <algorithm>
#include <sstream>

namespace rudict {

namespace {

// The UTF-8 characters of a string.
std::vector<std::string> chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte alone gives the length, so "е" (0xD0 0xB5) becomes one two-byte element. A
    // character cut off at the string's end gives a shorter piece, since substr stops there, and
    // the loop still ends.
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

bool is_vowel(const std::string& c) {
  static const char* const kVowels[] = {"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я"};
  return std::find(std::begin(kVowels), std::end(kVowels), c) != std::end(kVowels);
}

bool is_letter(const std::string& c) {
  // ё is 0xD1 0x91 and lies outside both ranges below, which cover а to п (0xD0 0xB0 to 0xBF) and
  // р to я (0xD1 0x80 to 0x8F). Capitals fail the test.
  if (c == "ё" || c == "-") return true;
  if (c.size() != 2) return false;
  const auto a = static_cast<unsigned char>(c[0]);
  const auto b = static_cast<unsigned char>(c[1]);
  return (a == 0xD0 && b >= 0xB0 && b <= 0xBF) || (a == 0xD1 && b >= 0x80 && b <= 0x8F);
}

int vowels_of(const std::string& form) {
  int n = 0;
  for (const std::string& c : chars(form)) n += is_vowel(c) ? 1 : 0;
  return n;
}

bool has_yo(const std::string& form) { return form.find("ё") != std::string::npos; }

std::string without_yo(const std::string& form) {
  std::string out;
  for (const std::string& c : chars(form)) out += c == "ё" ? "е" : c;
  return out;
}

// The reading's priority group.
int group_of(const Reading& r) {
  // The order of the tests decides: an unstressed reading is group 1 even with ё, and the tag
  // counts only when neither holds.
  if (r.stress == 0) return 1;
  if (has_yo(r.form)) return 2;
  return tag_group(r.tag);
}

// The stressed vowel of a marked word ("<" after it); 0 when none.
int marked_stress(const std::string& word) {
  int vowels = 0;
  const std::vector<std::string> cs = chars(word);
  for (size_t i = 0; i < cs.size(); ++i) {
    // The mark follows its vowel, so the vowels counted so far are the answer: "вода<" gives 2.
    if (cs[i] == "<") return vowels;
    if (is_vowel(cs[i])) ++vowels;
  }
  return 0;
}

}  // namespace

bool parse_line(const std::string& line, Reading* reading, bool* fix_yo) {
  const size_t open = line.find("(\"");
  // A missing opening passes its npos on to close, so the one test below covers both quotes.
  const size_t close = open == std::string::npos ? open : line.find('"', open + 2);
  if (close == std::string::npos) return false;
  std::istringstream rest(line.substr(close + 1));
  std::string tag;
  std::string number;
  // "(n)" needs at least three characters; the first ")" ends the number, so a line's own closing
  // bracket stuck to it, as in "(2))", does no harm.
  if (!(rest >> tag >> number) || number.size() < 3 || number.front() != '(') return false;
  const size_t end = number.find(')');
  if (end == std::string::npos) return false;
  int stress = 0;
  try {
    // stoi throws on text that is no number and on one too large for an int; both make the line no
    // entry.
    stress = std::stoi(number.substr(1, end - 1));
  } catch (...) {
    return false;
  }
  reading->form = line.substr(open + 2, close - open - 2);
  reading->tag = tag;
  reading->stress = stress;
  std::string extra;
  *fix_yo = static_cast<bool>(rest >> extra) && extra.rfind("fix_yo", 0) == 0;
  return !reading->form.empty() && stress >= 0;
}

int default_stress(const std::string& form) {
  const int vowels = vowels_of(form);
  // Integer division takes the earlier of two middle vowels: 1 or 2 vowels give 1, 3 or 4 give 2,
  // 5 give 3.
  return vowels == 0 ? 0 : (vowels - 1) / 2 + 1;
}

int tag_group(const std::string& tag) {
  static const char* const kClosed[] = {"pron", "pron-p", "pron-r", "num", "num-p", "in", "aux", "cc", "prp",
                                        "wp", "det", "pps"};
  static const char* const kNames[] = {"surname", "name", "sname"};
  if (std::find(std::begin(kClosed), std::end(kClosed), tag) != std::end(kClosed)) return 3;
  if (std::find(std::begin(kNames), std::end(kNames), tag) != std::end(kNames)) return 5;
  return 4;
}

std::string source_line(const Reading& r) {
  std::string word;
  int vowels = 0;
  for (const std::string& c : chars(r.form)) {
    word += c;
    // The count moves only on vowels and is at least 1 when compared, so stress 0 matches nothing
    // and the word stays unmarked.
    if (is_vowel(c) && ++vowels == r.stress) word += "<";
  }
  const char* kind = r.tag == "adv" ? "adv" : r.tag == "adv-v" ? "form 73" : "inv";
  return word + " " + kind;
}

std::map<std::string, int> authored_forms(std::istream& lexicon) {
  std::map<std::string, int> forms;
  for (std::string line; std::getline(lexicon, line);) {
    std::istringstream words(line);
    std::string word;
    std::string kind;
    if (!(words >> word >> kind) || word[0] == '#') continue;
    if (kind != "form" && kind != "inv" && kind != "adv" && kind != "none") continue;
    std::string bare;
    for (const std::string& c : chars(word)) {
      // Both marks are dropped so that the key compares with the dictionary's bare forms; only "<"
      // counts as the stress.
      if (c != "<" && c != ">") bare += c;
    }
    // emplace keeps the first entry of a form given twice.
    forms.emplace(bare, marked_stress(word));
  }
  return forms;
}

Conversion convert(std::istream& dictionary, const std::map<std::string, int>& authored,
                   const std::set<std::string>& paradigm) {
  Conversion out;
  // The readings of each form, in dictionary order.
  std::vector<std::string> order;
  std::map<std::string, std::vector<Reading>> readings;
  int number = 0;
  for (std::string line; std::getline(dictionary, line);) {
    // Skipped lines count too, so that the numbers in the reports are those of the dictionary
    // file.
    ++number;
    if (line.find("(\"") == std::string::npos) continue;
    Reading r;
    bool fix_yo = false;
    bool letters = parse_line(line, &r, &fix_yo);
    for (const std::string& c : chars(r.form)) letters = letters && is_letter(c);
    // A stress beyond the last vowel could not be marked, so such a reading is reported and
    // dropped, as are forms with other characters than small Russian letters and hyphens.
    if (!letters || r.stress > vowels_of(r.form)) {
      out.reports.push_back("line " + std::to_string(number) + ": not read: " + line);
      continue;
    }
    ++out.read;
    // The ё goes in before the readings are grouped, because the form is the key of all later
    // look-ups. With stress 2, "полет" becomes "полёт"; when the stressed vowel is no е, or the
    // stress is 0, the reading is reported but kept unchanged.
    if (fix_yo) {
      std::string fixed;
      int vowels = 0;
      bool done = false;
      for (const std::string& c : chars(r.form)) {
        if (is_vowel(c) && ++vowels == r.stress && c == "е") {
          fixed += "ё";
          done = true;
        } else {
          fixed += c;
        }
      }
      if (done) {
        r.form = fixed;
      } else {
        out.reports.push_back("line " + std::to_string(number) + ": fix_yo on a stressed vowel that is no е: " +
                              r.form);
      }
    }
    // The map sorts by bytes, so the order of first appearance is kept apart for the final sort.
    if (readings.find(r.form) == readings.end()) order.push_back(r.form);
    readings[r.form].push_back(r);
  }
  struct Group {
    int priority;
    std::string form;
  };
  std::vector<Group> groups;
  for (const std::string& form : order) {
    const std::vector<Reading>& rs = readings[form];
    const auto found = authored.find(form);
    if (found != authored.end()) {
      // The whole form is left out here, whether its readings agree with the authored stress or
      // not; a disagreement is only reported.
      out.authored += rs.size();
      for (const Reading& r : rs) {
        if (r.stress != found->second) {
          out.reports.push_back("the authored lexicon stresses " + form + " on vowel " +
                                std::to_string(found->second) + ", the dictionary on " + std::to_string(r.stress));
        }
      }
      continue;
    }
    // The paradigm forms are written with е, so ё is folded before the look-up.
    if (paradigm.count(without_yo(form)) != 0) {
      out.authored += rs.size();
      continue;
    }
    bool needed = false;
    int priority = 5;
    for (const Reading& r : rs) {
      // One reading that the default misses brings in every reading of the form, including those
      // the default would stress correctly. The form takes the best group among them.
      needed = needed || r.stress == 0 || has_yo(r.form) || r.stress != default_stress(r.form);
      priority = std::min(priority, group_of(r));
    }
    if (!needed) {
      out.default_right += rs.size();
      continue;
    }
    groups.push_back({priority, form});
  }
  // Priority, then shorter forms, then dictionary order.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    // Length is counted in characters, since a hyphen takes one byte and a letter two. Equal forms
    // keep dictionary order because the sort is stable.
    return chars(a.form).size() < chars(b.form).size();
  });
  for (const Group& g : groups) {
    for (const Reading& r : readings[g.form]) {
      out.lines.push_back(source_line(r));
      ++out.kept;
    }
  }
  return out;
}

}  // namespace rudict
