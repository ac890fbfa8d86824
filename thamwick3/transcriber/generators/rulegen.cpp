// The generator of the English letter-to-sound rule file.
#include "thamwick3/transcriber/generators/rulegen.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace xscgen {

namespace {

constexpr int16_t kWordStart = 1;
constexpr int16_t kWordEnd = 2;
constexpr size_t kMaxContext = 15;        // numbers a context can hold
constexpr size_t kMaxExpansions = 3000;   // rules one source rule may become
constexpr int kGraphemeTables = 27;
constexpr const char* kVersion = "korvex English letter-to-sound rules 1, from trans_rules.txt";

constexpr const char* kConsonants = "bcdfghjklmnpqrstvwxz";
constexpr const char* kVowels = "aeiouy";
constexpr const char* kFrontVowels = "eiy";

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// The table of a grapheme: its first letter's (1 to 26), else 0.
int table_of(const std::string& grapheme) { return is_lower(grapheme[0]) ? grapheme[0] - 'a' + 1 : 0; }

// One letter place of a context: the letters it allows, or a word boundary.
// A class (C, V, F) is met by a grapheme of one letter; C and F, as the far
// end of their context, also by one made of the class's letters only (ck,
// tt, ei). A context of classes thus stays a few hundred rules.
struct Place {
  bool boundary = false;
  bool class_sign = false;
  bool clusters = false;  // a grapheme of several of the class's letters meets it at the far end
  std::string letters;
};

bool parse_context(const std::string& text, bool left, std::vector<Place>* places, std::string* error) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    Place place;
    if (c == '#') {
      if (left ? i != 0 : i + 1 != text.size()) {
        *error = "# must be the outermost sign of a context";
        return false;
      }
      place.boundary = true;
    } else if (is_lower(c)) {
      place.letters = std::string(1, c);
    } else if (c == 'C' || c == 'V' || c == 'F') {
      place.class_sign = true;
      place.clusters = c != 'V';
      place.letters = c == 'C' ? kConsonants : c == 'V' ? kVowels : kFrontVowels;
    } else {
      *error = std::string("unknown context sign '") + c + "'";
      return false;
    }
    places->push_back(place);
  }
  return true;
}

// Whether two places can hold the same letter (or both the word's edge).
bool places_meet(const Place& a, const Place& b) {
  if (a.boundary || b.boundary) return a.boundary && b.boundary;
  return a.letters.find_first_of(b.letters) != std::string::npos;
}

// A rule's whole frame in reading order: its left context, its grapheme's
// letters and its right context.
std::vector<Place> frame_of(const std::vector<Place>& left, const std::string& grapheme,
                            const std::vector<Place>& right) {
  std::vector<Place> frame = left;
  for (char c : grapheme) frame.push_back(Place{false, false, false, std::string(1, c)});
  frame.insert(frame.end(), right.begin(), right.end());
  return frame;
}

// Whether the places, laid from position `from` of a frame on, can hold
// where they fall in it (places beyond the frame are not known there).
bool meets(const std::vector<Place>& frame, long from, const std::vector<Place>& places) {
  for (size_t k = 0; k < places.size(); ++k) {
    const long at = from + static_cast<long>(k);
    if (at >= 0 && at < static_cast<long>(frame.size()) && !places_meet(frame[static_cast<size_t>(at)], places[k])) {
      return false;
    }
  }
  return true;
}

// The contexts of a narrow rule (in reading order).
struct NarrowRule {
  std::vector<Place> left;
  std::vector<Place> right;
};

// What the contexts of one rule are spelled with: the readings allowed
// (null for every one) and the rule's frame, where narrow readings must
// meet one of their own contexts.
struct Spelling {
  const std::set<int16_t>* readings = nullptr;
  std::vector<Place> frame;
  size_t grapheme_at = 0;
  size_t grapheme_size = 0;
};

struct Correspondence {
  std::string grapheme;
  std::string phonemes;  // as written to the file: the symbols and a blank, or empty
};

struct Rule {
  std::vector<int16_t> left;
  std::vector<int16_t> right;
  int32_t weight = 0;
};

// The correspondences, their rules and their grapheme tables.
class RuleFile {
 public:
  RuleFile() {
    add_correspondence(" ", "");
    add_correspondence(" ", "| ");
    m_tables[0].push_back(kWordEnd);
  }

  // Makes the rule's correspondence known (before any context is spelled,
  // so that contexts can name every correspondence); a "context" line only
  // marks a known correspondence as one that learned contexts are spelled
  // with (call after every rule is declared).
  void declare(const SourceRule& source) {
    if (source.context_only) return;
    const int16_t id = correspondence(source.grapheme, phonemes_of(source));
    if (source.learned) return;
    m_written_readings.insert(id);
    if (!source.narrow) {
      m_broad_readings.insert(id);
      return;
    }
    std::string error;
    NarrowRule rule;
    if (parse_context(source.left, true, &rule.left, &error) && parse_context(source.right, false, &rule.right, &error)) {
      m_narrow_rules[id].push_back(std::move(rule));
    }
  }
  void declare_context_reading(const SourceRule& source) {
    const auto found = m_ids.find({source.grapheme, phonemes_of(source)});
    if (source.context_only && found != m_ids.end()) m_context_readings.insert(found->second);
  }

  // The correspondence sequences of a rule's contexts (left nearest first).
  bool expand(const SourceRule& source, std::vector<std::vector<int16_t>>* lefts,
              std::vector<std::vector<int16_t>>* rights, std::string* error) const {
    std::vector<Place> left;
    std::vector<Place> right;
    if (!parse_context(source.left, true, &left, error) || !parse_context(source.right, false, &right, error)) {
      return false;
    }
    std::vector<Place> nearest_first(left.rbegin(), left.rend());
    std::vector<int16_t> sequence;
    const Spelling spelling = spelling_of(source, left, right);
    if (!spell(nearest_first, 0, true, spelling, &sequence, lefts, error) ||
        !spell(right, 0, false, spelling, &sequence, rights, error)) {
      return false;
    }
    if (lefts->size() * rights->size() > kMaxExpansions) {
      *error = "the contexts expand to " + std::to_string(lefts->size() * rights->size()) + " rules; keep them short";
      return false;
    }
    return true;
  }

  // How many rules expand() makes of a rule, counted without spelling them
  // out (0 where expand() fails).
  size_t count_expansions(const SourceRule& source) const {
    std::vector<Place> left;
    std::vector<Place> right;
    std::string error;
    if (source.context_only || !parse_context(source.left, true, &left, &error) ||
        !parse_context(source.right, false, &right, &error) || left.size() > kMaxContext ||
        right.size() > kMaxContext) {
      return 0;
    }
    std::vector<Place> nearest_first(left.rbegin(), left.rend());
    const Spelling spelling = spelling_of(source, left, right);
    const size_t lefts = count_spellings(nearest_first, true, spelling);
    const size_t rights = count_spellings(right, false, spelling);
    return lefts > kMaxExpansions || rights > kMaxExpansions || lefts * rights > kMaxExpansions ? 0 : lefts * rights;
  }

  bool add(const SourceRule& source, int32_t weight, std::string* error) {
    if (source.context_only) {
      m_expansions.push_back(0);
      return true;
    }
    std::vector<std::vector<int16_t>> lefts;
    std::vector<std::vector<int16_t>> rights;
    if (!expand(source, &lefts, &rights, error)) return false;
    m_expansions.push_back(static_cast<int>(lefts.size() * rights.size()));
    const int16_t id = correspondence(source.grapheme, phonemes_of(source));
    std::vector<Rule>& list = m_rules[id];
    if (source.left.empty() && source.right.empty()) {
      list.insert(list.begin() + m_context_free[id]++, Rule{{}, {}, weight});
      return true;
    }
    for (const auto& l : lefts) {
      for (const auto& r : rights) list.push_back(Rule{l, r, weight});
    }
    return true;
  }

  std::string text(RuleFileFigures* figures) const {
    std::vector<int> counts(kGraphemeTables);
    int32_t text_bytes = 0;
    for (size_t i = 1; i < m_correspondences.size(); ++i) {
      text_bytes += static_cast<int32_t>(m_correspondences[i].grapheme.size() + m_correspondences[i].phonemes.size() + 2);
    }
    // Rules in table order, each entry's rules then its default rule.
    std::vector<Rule> rules;
    std::vector<std::vector<std::pair<int, std::pair<size_t, size_t>>>> entries(kGraphemeTables);
    int32_t context_units = 0;
    for (int t = 0; t < kGraphemeTables; ++t) {
      std::vector<int16_t> order = m_tables[t];
      std::stable_partition(order.begin(), order.end(), [this](int16_t id) { return m_context_free.count(id) != 0; });
      for (int16_t id : order) {
        const size_t first = rules.size();
        if (auto found = m_rules.find(id); found != m_rules.end()) {
          rules.insert(rules.end(), found->second.begin(), found->second.end());
        }
        rules.push_back(Rule{{}, {}, 0});
        entries[t].push_back({id, {first, rules.size()}});
      }
    }
    for (const Rule& r : rules) context_units += static_cast<int32_t>(r.left.size() + r.right.size() + 2);

    std::ostringstream out;
    // The format has no comments: the version names the file's origin.
    out << "Trans_Rules_Version = { \"" << kVersion << "\" } ;\n";
    out << "Num_Correspondences = { " << m_correspondences.size() - 1 << " } ;\n";
    out << "Num_Graphemes = {";
    for (int t = 0; t < kGraphemeTables; ++t) out << ' ' << m_tables[t].size();
    out << " } ;\n";
    out << "Num_Trans_Rules = { " << rules.size() << " } ;\n";
    out << "Memory_size_Correspondences = { " << text_bytes << " } ;\n";
    out << "Memory_size_Rules = { " << context_units << " } ;\n";
    out << "Correspondences = {\n";
    for (size_t i = 1; i < m_correspondences.size(); ++i) {
      out << "  { " << i << " \"" << m_correspondences[i].grapheme << "\" \"" << m_correspondences[i].phonemes
          << "\" }\n";
    }
    out << "} ;\n";
    for (int t = 0; t < kGraphemeTables; ++t) {
      out << (t == 0 ? std::string("punct") : std::string(1, static_cast<char>('A' + t - 1))) << "_graphemes = {\n";
      for (const auto& [id, range] : entries[t]) {
        out << "  { " << id << ' ' << range.first << ' ' << range.second << " }\n";
      }
      out << "} ;\n";
    }
    out << "Rules = {\n";
    for (const Rule& r : rules) {
      out << "  { left";
      for (int16_t n : r.left) out << ' ' << n;
      out << " 0 right";
      for (int16_t n : r.right) out << ' ' << n;
      out << " 0 weight " << r.weight << " }\n";
    }
    out << "} ;\n";
    if (figures != nullptr) {
      *figures = RuleFileFigures{static_cast<int>(m_correspondences.size() - 1), static_cast<int>(rules.size()),
                                 text_bytes, context_units, m_expansions};
    }
    return out.str();
  }

 private:
  static std::string phonemes_of(const SourceRule& source) {
    return source.phonemes.empty() ? "" : source.phonemes + " ";
  }

  int16_t add_correspondence(const std::string& grapheme, const std::string& phonemes) {
    m_correspondences.push_back({grapheme, phonemes});
    return static_cast<int16_t>(m_correspondences.size() - 1);
  }

  int16_t correspondence(const std::string& grapheme, const std::string& phonemes) {
    const auto key = std::make_pair(grapheme, phonemes);
    if (auto found = m_ids.find(key); found != m_ids.end()) return found->second;
    const int16_t id = add_correspondence(grapheme, phonemes);
    m_ids[key] = id;
    m_tables[table_of(grapheme)].push_back(id);
    return id;
  }

  // The readings a rule's contexts are spelled with: a written rule's with
  // those of the written rules (a reading that only learned rules have
  // leaves them as they are without it), a learned rule's with the context
  // readings when there are any, else with every one (null).
  const std::set<int16_t>* context_spelling(const SourceRule& source) const {
    if (!source.learned) return &m_written_readings;
    return m_context_readings.empty() ? nullptr : &m_context_readings;
  }

  // What the contexts (in reading order) of a rule are spelled with.
  Spelling spelling_of(const SourceRule& source, const std::vector<Place>& left,
                       const std::vector<Place>& right) const {
    return Spelling{context_spelling(source), frame_of(left, source.grapheme, right), left.size(),
                    source.grapheme.size()};
  }

  // Every sequence of correspondences (of `readings` only, when given) whose
  // graphemes spell the places from `at` on (left contexts: nearest first,
  // graphemes read backwards).
  bool spell(const std::vector<Place>& places, size_t at, bool left, const Spelling& spelling,
             std::vector<int16_t>* sequence, std::vector<std::vector<int16_t>>* out, std::string* error) const {
    if (sequence->size() > kMaxContext) {
      *error = "a context spells more than 15 correspondences";
      return false;
    }
    if (at >= places.size()) {
      out->push_back(*sequence);
      if (out->size() > kMaxExpansions) {
        *error = "a context expands too far";
        return false;
      }
      return true;
    }
    if (places[at].boundary) {
      sequence->push_back(left ? kWordStart : kWordEnd);
      const bool ok = spell(places, places.size(), left, spelling, sequence, out, error);
      sequence->pop_back();
      return ok;
    }
    for (size_t id = kWordEnd + 1; id < m_correspondences.size(); ++id) {
      const std::string& g = m_correspondences[id].grapheme;
      if (!fits(places, at, left, spelling, id)) continue;
      sequence->push_back(static_cast<int16_t>(id));
      const bool ok = spell(places, at + g.size(), left, spelling, sequence, out, error);
      sequence->pop_back();
      if (!ok) return false;
    }
    return true;
  }

  // How many sequences spell() makes of the places: from each place on, the
  // sum over the graphemes that fit there of the count after them.
  size_t count_spellings(const std::vector<Place>& places, bool left, const Spelling& spelling) const {
    std::vector<size_t> from(places.size() + 1, 0);
    from[places.size()] = 1;
    for (size_t at = places.size(); at-- > 0;) {
      if (places[at].boundary) {
        from[at] = 1;
        continue;
      }
      for (size_t id = kWordEnd + 1; id < m_correspondences.size(); ++id) {
        if (!fits(places, at, left, spelling, id)) continue;
        from[at] += from[std::min(at + m_correspondences[id].grapheme.size(), places.size())];
      }
    }
    return from[0];
  }

  // Whether correspondence id (of the spelling's readings, when given) can
  // spell the places from `at` on (left contexts: its grapheme read
  // backwards; at the far end it may reach beyond). A narrow reading must
  // also meet one of its own rules' contexts in the spelled rule's frame.
  bool fits(const std::vector<Place>& places, size_t at, bool left, const Spelling& spelling, size_t id) const {
    const std::string& g = m_correspondences[id].grapheme;
    if (!is_lower(g[0]) || !class_fits(places, at, g)) return false;
    if (spelling.readings != nullptr && spelling.readings->count(static_cast<int16_t>(id)) == 0) return false;
    for (size_t j = 0; j < g.size() && at + j < places.size(); ++j) {
      const char letter = left ? g[g.size() - 1 - j] : g[j];
      if (places[at + j].boundary || places[at + j].letters.find(letter) == std::string::npos) return false;
    }
    const auto narrow = narrow_rules(static_cast<int16_t>(id));
    if (narrow == nullptr) return true;
    // Where the grapheme starts in the frame (left contexts run nearest first).
    const long start = left ? static_cast<long>(spelling.grapheme_at) - static_cast<long>(at + g.size())
                            : static_cast<long>(spelling.grapheme_at + spelling.grapheme_size + at);
    return std::any_of(narrow->begin(), narrow->end(), [&](const NarrowRule& rule) {
      return meets(spelling.frame, start - static_cast<long>(rule.left.size()), rule.left) &&
             meets(spelling.frame, start + static_cast<long>(g.size()), rule.right);
    });
  }

  // The rules of a narrow reading (null for any other reading).
  const std::vector<NarrowRule>* narrow_rules(int16_t id) const {
    if (m_broad_readings.count(id) != 0) return nullptr;
    const auto found = m_narrow_rules.find(id);
    return found == m_narrow_rules.end() ? nullptr : &found->second;
  }

  static bool class_fits(const std::vector<Place>& places, size_t at, const std::string& g) {
    if (!places[at].class_sign || g.size() == 1) return true;
    return places[at].clusters && at + 1 == places.size() &&
           g.find_first_not_of(places[at].letters) == std::string::npos;
  }

  std::vector<Correspondence> m_correspondences{{"", ""}};  // entry 0 is the loader's
  std::map<std::pair<std::string, std::string>, int16_t> m_ids;
  std::vector<int16_t> m_tables[kGraphemeTables];
  std::map<int16_t, std::vector<Rule>> m_rules;
  std::map<int16_t, size_t> m_context_free;
  std::set<int16_t> m_context_readings;  // the readings learned contexts are spelled with
  std::set<int16_t> m_written_readings;  // the readings of the written rules
  std::set<int16_t> m_broad_readings;    // readings of written rules that are not narrow
  std::map<int16_t, std::vector<NarrowRule>> m_narrow_rules;  // the contexts of the narrow rules of a reading
  std::vector<int> m_expansions;  // rules without context of an entry, listed first
};

void declare_all(const std::vector<SourceRule>& rules, RuleFile* file) {
  for (const SourceRule& rule : rules) file->declare(rule);
  for (const SourceRule& rule : rules) file->declare_context_reading(rule);
}

}  // namespace

std::vector<size_t> expansion_counts(const std::vector<SourceRule>& rules) {
  RuleFile file;
  declare_all(rules, &file);
  std::vector<size_t> counts;
  counts.reserve(rules.size());
  for (const SourceRule& rule : rules) counts.push_back(file.count_expansions(rule));
  return counts;
}

std::string source_line(const SourceRule& rule) {
  return std::string(rule.context_only ? "context " : rule.narrow ? "narrow " : "") + rule.left + "[" + rule.grapheme + "]" + rule.right + " = " +
         (rule.phonemes.empty() ? "-" : rule.phonemes);
}

int32_t rule_weight(size_t grapheme_length, size_t place, size_t count) {
  const size_t span = count > 1 ? count - 1 : 1;
  const size_t rank = 1 + (999 * (count - 1 - place)) / span;
  return static_cast<int32_t>(grapheme_length * rank);
}

bool read_source(std::istream& in, std::vector<SourceRule>* rules, std::string* error) {
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (const size_t comment = line.find("//"); comment != std::string::npos) line.erase(comment);
    line = trimmed(line);
    if (line.empty()) continue;
    const bool context_only = line.rfind("context ", 0) == 0;
    if (context_only) line = trimmed(line.substr(8));
    const bool narrow = !context_only && line.rfind("narrow ", 0) == 0;
    if (narrow) line = trimmed(line.substr(7));
    const size_t open = line.find('[');
    const size_t close = line.find(']', open == std::string::npos ? 0 : open);
    const size_t equals = line.find('=', close == std::string::npos ? 0 : close);
    if (open == std::string::npos || close == std::string::npos || equals == std::string::npos || close == open + 1) {
      *error = "line " + std::to_string(number) + ": not LEFT[GRAPHEME]RIGHT = PHONEMES";
      return false;
    }
    SourceRule rule;
    rule.line = number;
    rule.context_only = context_only;
    rule.narrow = narrow;
    rule.left = trimmed(line.substr(0, open));
    rule.grapheme = line.substr(open + 1, close - open - 1);
    rule.right = trimmed(line.substr(close + 1, equals - close - 1));
    if (context_only && !(rule.left.empty() && rule.right.empty())) {
      *error = "line " + std::to_string(number) + ": a context line names a reading without context";
      return false;
    }
    std::istringstream symbols(line.substr(equals + 1));
    for (std::string symbol; symbols >> symbol;) {
      if (symbol == "-") continue;
      if (!rule.phonemes.empty()) rule.phonemes += ' ';
      rule.phonemes += symbol;
    }
    for (char c : rule.grapheme) {
      if (!is_lower(c) && c != '\'' && c != '-') {
        *error = "line " + std::to_string(number) + ": a grapheme holds letters a to z, ' or -";
        return false;
      }
    }
    if (rule.phonemes.find('"') != std::string::npos || rule.phonemes.size() > 100) {
      *error = "line " + std::to_string(number) + ": phonemes cannot be written to the file";
      return false;
    }
    rules->push_back(rule);
  }
  return true;
}

bool write_rule_file(const std::vector<SourceRule>& rules, std::string* text, RuleFileFigures* figures,
                     std::string* error) {
  // Rules by the first character of their grapheme, in source order; the
  // learned ones apart, above the written ones.
  std::map<std::pair<bool, char>, std::vector<const SourceRule*>> by_letter;
  for (const SourceRule& rule : rules) {
    if (!rule.context_only) by_letter[{rule.learned, rule.grapheme[0]}].push_back(&rule);
  }
  std::map<const SourceRule*, int32_t> weights;
  for (const auto& [key, list] : by_letter) {
    for (size_t i = 0; i < list.size(); ++i) {
      const size_t length = list[i]->grapheme.size();
      weights[list[i]] = rule_weight(length, i, list.size()) + (key.first ? static_cast<int32_t>(length) * 1000 : 0);
    }
  }
  RuleFile file;
  declare_all(rules, &file);
  for (const SourceRule& rule : rules) {
    if (!file.add(rule, weights[&rule], error)) {
      *error = "line " + std::to_string(rule.line) + ": " + *error;
      return false;
    }
  }
  *text = file.text(figures);
  return true;
}

}  // namespace xscgen
