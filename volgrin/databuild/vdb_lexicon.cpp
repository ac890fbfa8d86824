// lexicon.txt -> d.dat, d.ind, s.dat: the stem dictionary; and the forms
// its stems make with the endings of their classes.
//
// d.dat holds the stems in small letters, s.dat the same records with the
// stems as written (capitals kept), in blocks of 16384 bytes: a table of
// 16-bit record offsets, then the records (length, stem length, stem,
// data bytes), sorted by stem in code page 866 order with yo as e. d.ind
// names each block but the last by its greatest stem and its last record
// number; its final value is the last record number of the last block.
#include <algorithm>
#include <filesystem>
#include <set>

#include "volgrin/databuild/vdb_build.h"

namespace vdb {

namespace {

constexpr size_t kBlock = 16384;
constexpr size_t kMaxBlocks = 80;  // d.ind: 79 entries and the end record
constexpr size_t kMaxKey = 39;
constexpr size_t kMaxStem = 99;
constexpr size_t kIndexBytes = 2048;

struct Stem {
  std::string written;  // as written, marks removed
  std::string key;      // small letters
  std::string data;     // the data bytes
};

unsigned char sort_byte(unsigned char c) { return c == 0xF1 ? 0xA5 : c; }  // yo sorts as e

bool before(const Stem& a, const Stem& b) {
  return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(), [](char x, char y) {
    return sort_byte(static_cast<unsigned char>(x)) < sort_byte(static_cast<unsigned char>(y));
  });
}

class LexiconReader {
 public:
  LexiconReader(const Source& source, const ClassTypes& classes) : m_source(source), m_classes(classes) {}

  Stem read(const SourceLine& line) {
    m_line = line.number;
    const std::vector<std::string> w = words(line.text);
    if (w.size() < 2) refuse("a stem and its kind expected");
    Stem stem;
    int stress = 0;
    int stress2 = 0;
    int vowels = 0;
    for (size_t i = 0; i < w[0].size(); ++i) {
      const char c = w[0][i];
      if (c == '<' || c == '>') {
        if (i == 0 || !is_vowel(static_cast<unsigned char>(w[0][i - 1]))) refuse("a stress mark follows a vowel");
        (c == '<' ? stress : stress2) = vowels;
        continue;
      }
      if (!is_letter(static_cast<unsigned char>(c)) && c != '-') refuse("a stem of letters expected");
      stem.written += c;
      if (is_vowel(static_cast<unsigned char>(c))) ++vowels;
    }
    if (stem.written.empty() || stem.written.size() > kMaxStem) refuse("a stem of 1 to 99 letters expected");
    for (char c : stem.written) stem.key += static_cast<char>(lower(static_cast<unsigned char>(c)));
    m_args.assign(w.begin() + 2, w.end());
    stem.data = data(w[1], stress, stress2);
    return stem;
  }

 private:
  [[noreturn]] void refuse(const std::string& reason) const { m_source.refuse(m_line, reason); }

  long arg(size_t i, long low, long high, const char* what) const {
    long value = 0;
    if (i >= m_args.size() || !parse_int(m_args[i], low, high, &value)) {
      refuse(std::string(what) + " of " + std::to_string(low) + " to " + std::to_string(high) + " expected");
    }
    return value;
  }

  void count(size_t n) const {
    if (m_args.size() != n) refuse("this kind takes " + std::to_string(n) + " fields");
  }

  long nonverb_class(size_t i, std::initializer_list<int> types, bool may_be_none) const {
    const long y = arg(i, 0, 255, "a class");
    if (y == 0 && may_be_none) return 0;
    const auto found = m_classes.nonverb.find(static_cast<int>(y));
    if (found == m_classes.nonverb.end() || std::find(types.begin(), types.end(), found->second) == types.end()) {
      refuse("class " + std::to_string(y) + " is not a non-verb class of the kind's type");
    }
    return y;
  }

  long verb_class(size_t i, int type, bool may_be_none) const {
    const long y = arg(i, 0, 255, "a class");
    if (y == 0 && may_be_none) return 0;
    const auto found = m_classes.verb.find(static_cast<int>(y));
    if (found == m_classes.verb.end() || found->second != type) {
      refuse("class " + std::to_string(y) + " is not a verb class of type " + std::to_string(type));
    }
    return y;
  }

  static bool direct_code(long c) {
    return (c >= 1 && c <= 14) || (c >= 20 && c <= 50) || (c >= 60 && c <= 88) || (c >= 100 && c <= 105);
  }

  std::string data(const std::string& kind, int stress, int stress2) const {
    auto bytes = [](std::initializer_list<long> values) {
      std::string out;
      for (long v : values) out.push_back(static_cast<char>(v));
      return out;
    };
    if (kind == "noun") {
      count(4);
      const long singular = nonverb_class(0, {1}, false);
      const long plural = nonverb_class(1, {2}, false);
      return bytes({singular, plural, stress, stress2, arg(2, 1, 19, "an accent line"), 247 + arg(3, 0, 8, "a gender")});
    }
    if (kind == "adj") {
      count(4);
      const long full = nonverb_class(0, {3}, false);
      const long short_forms = nonverb_class(1, {4}, true);
      const long comparative = nonverb_class(2, {5}, true);
      return bytes({full, short_forms, comparative, stress, stress2, arg(3, 1, 11, "an accent line")});
    }
    if (kind == "verb") {
      count(5);
      const long conjugation = verb_class(0, 6, false);
      const long participles = verb_class(1, 7, true);
      return bytes({conjugation, participles, arg(2, 0, 255, "feature bits"), arg(3, 0, 5, "an aspect"), stress, stress2,
                    arg(4, 1, 15, "an accent line")});
    }
    if (kind == "quant") {
      count(2);
      return bytes({253 + nonverb_class(0, {0}, false), stress, stress2, arg(1, 1, 2, "an accent line")});
    }
    if (kind == "form") {
      if (m_args.empty() || m_args.size() > 2) refuse("form takes a code and perhaps a gender");
      const long code = arg(0, 1, 253, "a form code");
      if (!direct_code(code)) refuse("form code " + std::to_string(code) + " has no part of speech");
      if (m_args.size() == 1) return bytes({code, stress, stress2, 0});
      if (code > 14 && code < 100) refuse("a gender goes with the noun codes 1-14 and 100-105");
      return bytes({code, stress, stress2, arg(1, 0, 8, "a gender"), 0});
    }
    if (kind == "inv") {
      count(0);
      return bytes({stress, stress2, 0});
    }
    if (kind == "adv") {
      count(0);
      return bytes({0, stress, stress2, 0});
    }
    if (kind == "none") {
      count(0);
      return "";
    }
    refuse("unknown kind \"" + kind + "\"");
  }

  const Source& m_source;
  const ClassTypes& m_classes;
  int m_line = 0;
  std::vector<std::string> m_args;
};

std::string record(const Stem& stem, const std::string& text) {
  std::string out;
  out.push_back(static_cast<char>(1 + text.size() + stem.data.size()));
  out.push_back(static_cast<char>(text.size()));
  return out + text + stem.data;
}

// The records of one block written into its 16384 bytes.
std::string block_bytes(const std::vector<std::string>& records) {
  std::string bytes(kBlock, '\0');
  size_t at = 2 * records.size() + 2;
  for (size_t r = 0; r < records.size(); ++r) {
    bytes[2 * r] = static_cast<char>(at & 0xFF);
    bytes[2 * r + 1] = static_cast<char>(at >> 8);
    bytes.replace(at, records[r].size(), records[r]);
    at += records[r].size();
  }
  // An offset above 16383 ends the usable entries.
  bytes[2 * records.size()] = '\xFF';
  bytes[2 * records.size() + 1] = '\xFF';
  return bytes;
}

// The three files of the stems (sorted); false with the reason when they
// break the limits of d.dat and d.ind.
bool lay_out(const std::vector<Stem>& stems, std::string* d_dat, std::string* s_dat, std::string* d_ind,
             std::string* reason) {
  d_dat->clear();
  s_dat->clear();
  d_ind->clear();
  std::vector<const Stem*> block;
  size_t used = 2;
  auto flush = [&](bool last) {
    std::vector<std::string> d_records;
    std::vector<std::string> s_records;
    for (const Stem* stem : block) {
      d_records.push_back(record(*stem, stem->key));
      s_records.push_back(record(*stem, stem->written));
    }
    *d_dat += block_bytes(d_records);
    *s_dat += block_bytes(s_records);
    if (!last) {
      // The key is the block's greatest stem (as d.dat holds it).
      const std::string& key = block.back()->key;
      d_ind->push_back(static_cast<char>(key.size()));
      *d_ind += key;
    }
    put_le16(d_ind, static_cast<uint16_t>(block.size() - 1));
    block.clear();
    used = 2;
  };
  for (const Stem& stem : stems) {
    const size_t size = 2 + 2 + stem.key.size() + stem.data.size();  // its offset, then the record
    if (used + size > kBlock) {
      // A block ends at a stem short enough to be its key; the longer ones
      // after it open the next block.
      std::vector<const Stem*> carried;
      while (!block.empty() && block.back()->key.size() > kMaxKey) {
        carried.insert(carried.begin(), block.back());
        block.pop_back();
      }
      if (block.empty()) {
        *reason = "a block of stems longer than 39 letters: " + shown(carried.back()->key);
        return false;
      }
      flush(false);
      for (const Stem* c : carried) {
        block.push_back(c);
        used += 2 + 2 + c->key.size() + c->data.size();
      }
    }
    block.push_back(&stem);
    used += size;
  }
  flush(true);
  if (d_dat->size() / kBlock > kMaxBlocks) {
    *reason = "more than 80 blocks of stems";
    return false;
  }
  if (d_ind->size() > kIndexBytes) {
    *reason = "the block index takes more than 2048 bytes";
    return false;
  }
  return true;
}

}  // namespace

size_t build_lexicon(const std::string& dir, const ClassTypes& classes, Output* out, const std::string& name,
                     size_t* left_out) {
  const Source source(dir, name);
  LexiconReader reader(source, classes);
  std::vector<Stem> stems;
  for (const SourceLine& line : source.content()) stems.push_back(reader.read(line));
  if (stems.empty()) source.refuse(0, "no stems");
  // The groups of the source: the lines of one stem that follow each other
  // go in together or not at all.
  std::vector<size_t> group_ends;
  for (size_t i = 1; i <= stems.size(); ++i) {
    if (i == stems.size() || stems[i].key != stems[i - 1].key) group_ends.push_back(i);
  }
  auto sorted_prefix = [&](size_t n) {
    std::vector<Stem> prefix(stems.begin(), stems.begin() + static_cast<long>(n));
    std::stable_sort(prefix.begin(), prefix.end(), before);
    return prefix;
  };
  std::string d_dat;
  std::string s_dat;
  std::string d_ind;
  std::string reason;
  size_t kept = stems.size();
  if (!lay_out(sorted_prefix(kept), &d_dat, &s_dat, &d_ind, &reason)) {
    if (left_out == nullptr) source.refuse(0, reason);
    // The source is in priority order: the most groups from its start that
    // fit.
    size_t low = 0;
    size_t high = group_ends.size();
    while (low + 1 < high) {
      const size_t mid = (low + high) / 2;
      std::string a, b, c, why;
      if (lay_out(sorted_prefix(group_ends[mid - 1]), &a, &b, &c, &why)) {
        low = mid;
      } else {
        high = mid;
      }
    }
    if (low == 0) source.refuse(0, reason);
    kept = group_ends[low - 1];
    lay_out(sorted_prefix(kept), &d_dat, &s_dat, &d_ind, &reason);
  }
  if (left_out != nullptr) *left_out = stems.size() - kept;
  out->add("d.dat", d_dat);
  out->add("d.ind", d_ind);
  out->add("s.dat", s_dat);
  return kept;
}

std::vector<std::string> paradigm_forms(const std::string& dir, const std::string& lexicon_path) {
  const ClassEndings classes = class_endings(dir);
  const std::filesystem::path path(lexicon_path);
  const Source source(path.has_parent_path() ? path.parent_path().string() : ".", path.filename().string());
  LexiconReader reader(source, classes.types);
  std::set<std::string> forms;
  auto add = [&](const std::string& stem, const std::map<int, std::vector<std::string>>& endings, int y) {
    const auto found = endings.find(y);
    if (y == 0 || found == endings.end()) return;
    for (const std::string& ending : found->second) forms.insert(stem + ending);
  };
  for (const SourceLine& line : source.content()) {
    const Stem stem = reader.read(line);
    std::string key = stem.key;
    std::replace(key.begin(), key.end(), '\xF1', '\xA5');  // ё as е, as the lookup reads words
    const auto d = [&](size_t i) { return static_cast<unsigned char>(stem.data[i]); };
    // The stem types of the word analysis: a noun's last byte is 247 and
    // more, an adjective's its accent line; a verb has 7 bytes; a
    // quantifier 4 with the class in its first.
    if (stem.data.size() == 6 && d(5) >= 247) {
      add(key, classes.nonverb, d(0));
      add(key, classes.nonverb, d(1));
    } else if (stem.data.size() == 6) {
      for (size_t i = 0; i < 3; ++i) add(key, classes.nonverb, d(i));
    } else if (stem.data.size() == 7) {
      add(key, classes.verb, d(0));
      add(key, classes.verb, d(1));
    } else if (stem.data.size() == 4 && d(0) >= 254) {
      add(key, classes.nonverb, d(0) - 253);
    }
  }
  std::vector<std::string> out;
  for (const std::string& form : forms) out.push_back(shown(form));
  return out;
}

}  // namespace vdb
