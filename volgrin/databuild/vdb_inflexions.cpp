// nonverb.txt, verb.txt -> non_verb1.flx, vverb1.flx and f1.dat.
//
// A paradigm source holds declension sets ("set NAME: endings") and
// classes ("class N type T: comment" and its entries). The tables are 255
// little-endian 16-bit class offsets and the entries as counted strings,
// class by class. The ending table f1.dat lists every ending of every
// class (the particle -sya/-s' added for the verbs) with its pairs (flag,
// class): flag 0 for a non-verb; for a verb 1 (every verb) or 7 (a
// present participle, imperfective verbs only), plus 16 with the particle.
#include <algorithm>
#include <map>
#include <set>

#include "volgrin/databuild/vdb_build.h"

namespace vdb {

namespace {

constexpr int kForms[8] = {7, 8, 6, 26, 4, 1, 14, 113};
constexpr size_t kNonVerbBlock = 10570;
constexpr size_t kVerbBlock = 54728;
constexpr size_t kF1Limit = 48778;
constexpr size_t kMaxEnding = 10;
constexpr size_t kMaxEndInfo = 127;  // EndInfo: a count byte and at most 127 data bytes
constexpr size_t kMaxPart = 40;      // the matcher reads at most 40 characters after a "/"
constexpr size_t kPerLength = 1500;

const std::set<int> kComparativeClasses = {53, 56, 64, 67, 81, 140, 144, 146, 147, 168, 171};

struct Paradigm {
  int type;
  std::vector<std::string> entries;  // code page 866, with "<", "/" and "#"
};

using Classes = std::map<int, Paradigm>;

// Whether class y may hold paradigms of the type (the analysis types that
// the word analysis gives to the stems' classes).
bool class_fits(bool verbs, int y, int type) {
  if (verbs) return type == 6 ? (y >= 1 && y <= 88) : (type == 7 && y >= 89);
  const bool comparative = kComparativeClasses.count(y) != 0;
  switch (type) {
    case 0: return y == 1 || y == 2;
    case 1: return y >= 3 && y <= 99 && !comparative;
    case 2: return y > 99 && !comparative;
    case 3: return y >= 203 && y <= 231;
    case 4: return !comparative && (y < 203 || y > 231);
    case 5: return comparative;
    default: return false;
  }
}

std::string strip_stress(const std::string& alternative) {
  if (alternative == "#") return "";
  std::string plain;
  for (char c : alternative) {
    if (c != '<') plain += c;
  }
  return plain;
}

void check_alternative(const Source& source, int line, const std::string& alt) {
  if (alt == "#") return;
  if (alt.empty()) source.refuse(line, "an empty ending (write # for none)");
  const size_t mark = alt.find('<');
  if (mark != std::string::npos &&
      (alt.find('<', mark + 1) != std::string::npos || mark + 1 >= alt.size() ||
       !is_vowel(static_cast<unsigned char>(alt[mark + 1])))) {
    source.refuse(line, "\"" + shown(alt) + "\": one '<' before a vowel expected");
  }
  for (char c : alt) {
    if (c == '\xF1' || c == '\xF0') source.refuse(line, "\"" + shown(alt) + "\": write e for yo (words are looked up without it)");
    if (c != '<' && !is_letter(static_cast<unsigned char>(c))) {
      source.refuse(line, "\"" + shown(alt) + "\": an ending of letters expected");
    }
  }
  if (strip_stress(alt).size() > kMaxEnding) source.refuse(line, "an ending of more than 10 letters");
}

std::vector<std::string> alternatives(const std::string& entry) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t bar = entry.find('/'); bar != std::string::npos; bar = entry.find('/', from)) {
    out.push_back(entry.substr(from, bar - from));
    from = bar + 1;
  }
  out.push_back(entry.substr(from));
  return out;
}

void check_entry(const Source& source, int line, const std::string& entry) {
  // The matcher tries the part before each "/" and reads at most 40
  // characters of what follows it.
  for (size_t bar = entry.find('/'); bar != std::string::npos; bar = entry.find('/', bar + 1)) {
    if (entry.size() - bar - 1 > kMaxPart) source.refuse(line, "more than 40 characters after a '/'");
  }
  for (const std::string& alt : alternatives(entry)) check_alternative(source, line, alt);
}

// "PREFIX+SET": the forms of the set, each of its endings after PREFIX.
std::vector<std::string> expand(const Source& source, int line, const std::string& token,
                                const std::map<std::string, std::vector<std::string>>& sets) {
  const size_t plus = token.find('+');
  if (plus == std::string::npos) return {token};
  const auto set = sets.find(token.substr(plus + 1));
  if (set == sets.end()) source.refuse(line, "unknown set \"" + shown(token.substr(plus + 1)) + "\"");
  const std::string prefix = token.substr(0, plus);
  std::vector<std::string> out;
  for (const std::string& entry : set->second) {
    std::string joined;
    for (const std::string& alt : alternatives(entry)) joined += (joined.empty() ? "" : "/") + prefix + alt;
    out.push_back(joined);
  }
  return out;
}

Classes read_classes(const Source& source, bool verbs) {
  Classes classes;
  std::map<std::string, std::vector<std::string>> sets;
  Paradigm* current = nullptr;
  int current_class = 0;
  int current_line = 0;
  auto close = [&]() {
    if (current == nullptr) return;
    const int forms = kForms[current->type];
    if (static_cast<int>(current->entries.size()) != forms) {
      source.refuse(current_line, "class " + std::to_string(current_class) + " has " +
                                      std::to_string(current->entries.size()) + " forms, its type " +
                                      std::to_string(forms));
    }
  };
  for (const SourceLine& line : source.content()) {
    std::vector<std::string> w = words(line.text);
    if (w[0] == "set") {
      if (w.size() < 3 || w[1].back() != ':') source.refuse(line.number, "expected \"set NAME: endings\"");
      const std::string name = w[1].substr(0, w[1].size() - 1);
      sets[name].assign(w.begin() + 2, w.end());
      if (sets[name].size() != 26) source.refuse(line.number, "a declension set has 26 forms");
      continue;
    }
    if (w[0] == "class") {
      close();
      long y = 0;
      long type = 0;
      if (w.size() < 4 || !parse_int(w[1], 1, 255, &y) || w[2] != "type" ||
          !parse_int(w[3].substr(0, w[3].find(':')), 0, 7, &type)) {
        source.refuse(line.number, "expected \"class N type T: comment\" (N 1 to 255)");
      }
      if (!class_fits(verbs, static_cast<int>(y), static_cast<int>(type))) {
        source.refuse(line.number, "class " + w[1] + " cannot be of type " + std::to_string(type));
      }
      if (classes.count(static_cast<int>(y)) != 0) source.refuse(line.number, "class " + w[1] + " given twice");
      current = &classes[static_cast<int>(y)];
      current->type = static_cast<int>(type);
      current_class = static_cast<int>(y);
      current_line = line.number;
      continue;
    }
    if (current == nullptr) source.refuse(line.number, "an entry before the first class");
    for (const std::string& token : w) {
      for (const std::string& entry : expand(source, line.number, token, sets)) {
        check_entry(source, line.number, entry);
        if (entry.size() > 255) source.refuse(line.number, "an entry of more than 255 characters");
        current->entries.push_back(entry);
      }
    }
  }
  close();
  return classes;
}

std::string table_bytes(const Source& source, const Classes& classes, size_t block) {
  std::string body;
  uint16_t offsets[256] = {};
  const size_t header = 510;
  for (const auto& [y, paradigm] : classes) {
    offsets[y] = static_cast<uint16_t>(std::min<size_t>(header + body.size(), 0xFFFF));
    for (const std::string& entry : paradigm.entries) {
      body.push_back(static_cast<char>(entry.size()));
      body += entry;
    }
  }
  if (header + body.size() > block) {
    source.refuse(0, "the table takes " + std::to_string(header + body.size()) + " bytes, more than " +
                         std::to_string(block));
  }
  // A class without entries starts where the next one does.
  uint16_t next = static_cast<uint16_t>(header + body.size());
  for (int y = 255; y >= 1; --y) {
    if (classes.count(y) != 0) {
      next = offsets[y];
    } else {
      offsets[y] = next;
    }
  }
  std::string bytes;
  for (int y = 1; y <= 255; ++y) put_le16(&bytes, offsets[y]);
  return bytes + body;
}

// The endings of both tables with their (flag, class) pairs.
using Endings = std::map<std::string, std::vector<std::pair<uint8_t, uint8_t>>>;

void add_pair(Endings* endings, const std::string& ending, uint8_t flag, int y) {
  auto& pairs = (*endings)[ending];
  const std::pair<uint8_t, uint8_t> pair{flag, static_cast<uint8_t>(y)};
  if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
}

std::string reflexive(const std::string& ending, bool participle) {
  static const std::string kSya = "\xE1\xEF";  // sya
  static const std::string kS = "\xE1\xEC";    // s'
  if (participle || ending.empty() || !is_vowel(static_cast<unsigned char>(ending.back()))) return ending + kSya;
  return ending + kS;
}

bool present_participle(size_t entry) {
  return (entry >= 1 && entry <= 26) || (entry >= 53 && entry <= 78) || (entry >= 105 && entry <= 108);
}

void collect_endings(const Classes& classes, bool verbs, Endings* endings) {
  for (const auto& [y, paradigm] : classes) {
    for (size_t e = 1; e <= paradigm.entries.size(); ++e) {
      for (const std::string& alt : alternatives(paradigm.entries[e - 1])) {
        const std::string ending = strip_stress(alt);
        if (!verbs) {
          add_pair(endings, ending, 0, y);
          continue;
        }
        const bool participle = paradigm.type == 7;
        if (participle && e == 113) {
          add_pair(endings, ending, 1, y);  // the past adverbial participle has no reflexive form here
          continue;
        }
        const uint8_t flag = participle && present_participle(e) ? 7 : 1;
        add_pair(endings, ending, flag, y);
        add_pair(endings, reflexive(ending, participle), static_cast<uint8_t>(flag | 16), y);
      }
    }
  }
}

std::string ending_table(const Endings& endings) {
  std::vector<std::string> by_length[kMaxEnding + 1];
  for (const auto& [ending, pairs] : endings) {
    if (ending.size() > kMaxEnding) throw Refusal("f1.dat: the ending \"" + shown(ending) + "\" is longer than 10 letters");
    if (pairs.size() * 2 > kMaxEndInfo) throw Refusal("f1.dat: the ending \"" + shown(ending) + "\" has too many classes");
    std::string record;
    record.push_back(static_cast<char>(1 + ending.size() + 2 * pairs.size()));
    record.push_back(static_cast<char>(ending.size()));
    record += ending;
    for (const auto& [flag, y] : pairs) {
      record.push_back(static_cast<char>(flag));
      record.push_back(static_cast<char>(y));
    }
    by_length[ending.size()].push_back(record);  // the map keeps the endings in byte order
  }
  std::string bytes;
  for (int n = static_cast<int>(kMaxEnding); n >= 0; --n) {
    if (by_length[n].size() > kPerLength) throw Refusal("f1.dat: more than 1500 endings of one length");
    for (const std::string& record : by_length[n]) bytes += record;
  }
  if (bytes.size() > kF1Limit) throw Refusal("f1.dat: more than 48778 bytes");
  return bytes;
}

}  // namespace

ClassEndings class_endings(const std::string& dir) {
  const Classes nonverb_classes = read_classes(Source(dir, "nonverb.txt"), false);
  const Classes verb_classes = read_classes(Source(dir, "verb.txt"), true);
  Endings endings;
  collect_endings(nonverb_classes, false, &endings);
  collect_endings(verb_classes, true, &endings);
  ClassEndings out;
  for (const auto& [ending, pairs] : endings) {
    for (const auto& [flag, y] : pairs) (flag == 0 ? out.nonverb : out.verb)[y].push_back(ending);
  }
  for (const auto& [y, paradigm] : nonverb_classes) out.types.nonverb[y] = paradigm.type;
  for (const auto& [y, paradigm] : verb_classes) out.types.verb[y] = paradigm.type;
  return out;
}

ClassTypes build_inflexions(const std::string& dir, Output* out) {
  const Source nonverb(dir, "nonverb.txt");
  const Source verb(dir, "verb.txt");
  const Classes nonverb_classes = read_classes(nonverb, false);
  const Classes verb_classes = read_classes(verb, true);
  Endings endings;
  collect_endings(nonverb_classes, false, &endings);
  collect_endings(verb_classes, true, &endings);
  out->add("f1.dat", ending_table(endings));
  out->add("f2.dat", "");
  out->add("non_verb1.flx", table_bytes(nonverb, nonverb_classes, kNonVerbBlock));
  out->add("non_verb2.flx", "");
  out->add("vverb1.flx", table_bytes(verb, verb_classes, kVerbBlock));
  out->add("vverb2.flx", "");
  ClassTypes types;
  for (const auto& [y, paradigm] : nonverb_classes) types.nonverb[y] = paradigm.type;
  for (const auto& [y, paradigm] : verb_classes) types.verb[y] = paradigm.type;
  return types;
}

}  // namespace vdb
