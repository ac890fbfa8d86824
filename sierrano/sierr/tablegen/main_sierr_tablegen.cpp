// Build step of the Spanish module's tables: reads the readable rule
// sources (UTF-8) and the vowel prosody CSV and writes them as constant
// data: each rule table as sorted rows of code page 437 codes with its
// index pairs, the vowel prosody as its 405 records.
//
//   sierr_tablegen OUT.cpp vowel_prosody.csv table.txt ...
//
// A rule source holds "%table NAME KIND" (KIND: codes, letters, phones or
// lexicon), optionally "%index C ...", comments (#) and rules; see the
// sources in sierrano/sierr/data. Errors name the file and line and end
// the build.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSeparator = 3000;
constexpr int kEnd = 3002;
constexpr int kWordBegin = 2002;
constexpr int kWordEnd = 2003;
constexpr int kSentenceStart = 2009;
constexpr int kEllipsis = 2000;
constexpr int kIndexPairs = 8;

using Codes = std::vector<int>;

struct Rule {
  Codes lhs;
  Codes rhs;
};

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Phone symbols of the rule sources and their codes.
const std::map<std::string, int>& phone_symbols() {
  static const std::map<std::string, int> symbols = {
      {"#", 5000},  {"P", 5001},  {"B", 5002},  {"BB", 5003}, {"T", 5004},  {"D", 5005},  {"DD", 5006},
      {"K", 5007},  {"G", 5008},  {"GG", 5009}, {"GV", 5010}, {"F", 5011},  {"Z", 5012},  {"S", 5013},
      {"SS", 5014}, {"X", 5015},  {"CH", 5016}, {"R", 5017},  {"RR", 5018}, {"L", 5019},  {"LL", 5020},
      {"Y", 5021},  {"M", 5022},  {"N", 5023},  {"NN", 5024}, {"SH", 5025}, {"A", 5026},  {"E", 5027},
      {"I", 5028},  {"O", 5029},  {"U", 5030},  {"NG", 5031}, {"J", 5032},  {"W", 5033},  {"GH", 5034},
      {"A:", 5035}, {"E:", 5036}, {"I:", 5037}, {"O:", 5038}, {"U:", 5039}, {"PA", 5040}, {"^", 5041},
      {"?", 5061}};
  return symbols;
}

// UTF-8 text to code page 437 codes (ASCII and the letters and marks of
// Spanish text: the upper half 0x80-0xAF of the code page).
Codes cp437(const std::string& utf8) {
  static const char32_t kUpper[48] = {
      U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
      U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
      U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
      U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
      U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
      U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB'};
  Codes out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      n = 2;
    } else if ((c & 0xF0) == 0xE0) {
      n = 3;
    } else {
      throw SourceError("unsupported UTF-8 in \"" + utf8 + "\"");
    }
    if (n > 1) {
      if (i + n > utf8.size()) throw SourceError("truncated UTF-8 in \"" + utf8 + "\"");
      cp = c & (n == 2 ? 0x1F : 0x0F);
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += n;
    if (cp < 0x80) {
      out.push_back(static_cast<int>(cp));
      continue;
    }
    const char32_t* hit = std::find(std::begin(kUpper), std::end(kUpper), cp);
    if (hit == std::end(kUpper)) throw SourceError("no code page 437 byte for a character of \"" + utf8 + "\"");
    out.push_back(0x80 + static_cast<int>(hit - std::begin(kUpper)));
  }
  return out;
}

bool is_number(const std::string& token) {
  return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> split(const std::string& text, char by = ' ') {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(text);
  if (by == ' ') {
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  }
  for (std::string part; std::getline(in, part, by);) out.push_back(part);
  return out;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

enum class Kind { codes, letters, phones, lexicon };

// One rule table read from its source.
class TableSource {
 public:
  explicit TableSource(const std::string& path) : m_path(path) {}

  void read() {
    std::ifstream in(m_path);
    if (!in) throw SourceError("cannot read " + m_path);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      try {
        parse_line(trim(line));
      } catch (const SourceError& e) {
        throw SourceError(m_path + ":" + std::to_string(number) + ": " + e.what());
      }
    }
    if (m_name.empty()) throw SourceError(m_path + ": no %table line");
  }

  // The rules sorted by their left-hand codes (a prefix first); a left-hand
  // side given twice keeps its last rule.
  std::vector<Rule> sorted() const {
    std::map<Codes, Codes> unique;
    for (const Rule& r : m_rules) unique[r.lhs] = r.rhs;
    std::vector<Rule> out;
    for (const auto& [lhs, rhs] : unique) out.push_back({lhs, rhs});
    return out;
  }
  const std::string& name() const { return m_name; }
  const Codes& index_codes() const { return m_index; }

 private:
  void parse_line(const std::string& line) {
    if (line.empty() || line[0] == '#') return;
    if (line[0] == '%') return directive(split(line));
    if (m_name.empty()) throw SourceError("a rule before the %table line");
    if (m_kind == Kind::lexicon) return lexicon_line(line);
    const std::vector<std::string> words = split(line);
    if (words[0] == "let") return let(line);
    if (words[0] == "same") {
      for (size_t i = 1; i < words.size(); ++i) add(words[i], words[i]);
      return;
    }
    if (words[0] == "each") {
      const size_t arrow = line.find("->");
      if (arrow == std::string::npos) throw SourceError("each without ->");
      for (const std::string& w : split(line.substr(4, arrow - 4))) add(w, line.substr(arrow + 2));
      return;
    }
    const size_t colon = line.find(':');
    if (m_kind == Kind::codes && colon != std::string::npos) {
      const std::string first = trim(line.substr(0, colon));
      for (const std::string& part : split(line.substr(colon + 1), ';')) {
        const size_t arrow = part.find("->");
        if (arrow == std::string::npos) throw SourceError("rule without ->");
        add(first + " " + part.substr(0, arrow), part.substr(arrow + 2));
      }
      return;
    }
    const size_t arrow = line.find("->");
    if (arrow == std::string::npos) throw SourceError("rule without ->");
    add(line.substr(0, arrow), line.substr(arrow + 2));
  }

  void directive(const std::vector<std::string>& words) {
    if (words[0] == "%table" && words.size() == 3) {
      m_name = words[1];
      static const std::map<std::string, Kind> kinds = {
          {"codes", Kind::codes}, {"letters", Kind::letters}, {"phones", Kind::phones}, {"lexicon", Kind::lexicon}};
      const auto kind = kinds.find(words[2]);
      if (kind == kinds.end()) throw SourceError("unknown table kind " + words[2]);
      m_kind = kind->second;
    } else if (words[0] == "%index" && words.size() <= kIndexPairs + 1) {
      for (size_t i = 1; i < words.size(); ++i) m_index.push_back(std::stoi(words[i]));
    } else {
      throw SourceError("bad directive " + words[0]);
    }
  }

  // let NAME = member ...: a member X/Y reads X on the left, Y through $NAME'.
  void let(const std::string& line) {
    const std::vector<std::string> words = split(line);
    if (words.size() < 4 || words[2] != "=") throw SourceError("let NAME = members");
    std::vector<std::pair<std::string, std::string>> members;
    for (size_t i = 3; i < words.size(); ++i) {
      const size_t slash = words[i].find('/');
      if (slash == std::string::npos) {
        members.emplace_back(words[i], words[i]);
      } else {
        members.emplace_back(words[i].substr(0, slash), words[i].substr(slash + 1));
      }
    }
    m_families[words[1]] = members;
  }

  // Adds the rule lhs -> rhs, one rule per member of every family it names.
  void add(const std::string& lhs, const std::string& rhs) {
    const std::vector<std::string> left = split(lhs);
    const std::vector<std::string> right = split(rhs);
    std::vector<std::string> names;
    for (const std::vector<std::string>* side : {&left, &right}) {
      for (const std::string& t : *side) {
        if (t[0] != '$') continue;
        std::string name = t.substr(1);
        if (!name.empty() && name.back() == '\'') name.pop_back();
        if (!m_families.count(name)) throw SourceError("unknown family " + name);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
    std::map<std::string, size_t> choice;
    expand(left, right, names, 0, &choice);
  }

  void expand(const std::vector<std::string>& left, const std::vector<std::string>& right,
              const std::vector<std::string>& names, size_t at, std::map<std::string, size_t>* choice) {
    if (at < names.size()) {
      const size_t n = m_families.at(names[at]).size();
      for (size_t k = 0; k < n; ++k) {
        (*choice)[names[at]] = k;
        expand(left, right, names, at + 1, choice);
      }
      return;
    }
    auto resolve = [&](const std::vector<std::string>& side) {
      std::vector<std::string> out;
      for (const std::string& t : side) {
        if (t[0] != '$') {
          out.push_back(t);
          continue;
        }
        const bool primed = t.back() == '\'';
        const std::string name = t.substr(1, t.size() - (primed ? 2 : 1));
        const auto& member = m_families.at(name)[choice->at(name)];
        out.push_back(primed ? member.second : member.first);
      }
      return out;
    };
    Rule rule{codes_of(resolve(left), true), codes_of(resolve(right), false)};
    if (rule.lhs.empty()) throw SourceError("empty left-hand side");
    m_rules.push_back(rule);
  }

  Codes codes_of(const std::vector<std::string>& tokens, bool left) const {
    Codes out;
    for (const std::string& t : tokens) {
      if (t == "[") {
        out.push_back(kWordBegin);
      } else if (t == "]") {
        out.push_back(kWordEnd);
      } else if (is_number(t) && (m_kind == Kind::codes || t.size() >= 4)) {
        out.push_back(std::stoi(t));
      } else if (m_kind == Kind::letters && left && t == "start") {
        out.push_back(kSentenceStart);
      } else if (m_kind == Kind::letters && left) {
        for (int c : cp437(t)) out.push_back(c);
      } else if (m_kind != Kind::codes && phone_symbols().count(t)) {
        out.push_back(phone_symbols().at(t));
      } else {
        throw SourceError("bad token " + t);
      }
    }
    return out;
  }

  // word CLASS NAME: "w", ... | phrase CLASS ...: "w w", ... | ending CLASS NAME: "e", ...
  void lexicon_line(const std::string& line) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) throw SourceError("lexicon line without \": \"");
    const std::vector<std::string> head = split(line.substr(0, colon));
    std::vector<std::string> entries;
    for (size_t q = line.find('"', colon); q != std::string::npos; q = line.find('"', q)) {
      const size_t close = line.find('"', q + 1);
      if (close == std::string::npos) throw SourceError("unclosed quote");
      entries.push_back(line.substr(q + 1, close - q - 1));
      q = close + 1;
    }
    if (head.size() < 2 || entries.empty()) throw SourceError("lexicon line without class or entries");
    Codes classes;
    const size_t class_count = head[0] == "phrase" ? head.size() - 1 : 1;
    for (size_t i = 1; i <= class_count; ++i) classes.push_back(std::stoi(head[i]));
    for (const std::string& entry : entries) {
      Codes lhs;
      if (head[0] == "ending") {
        lhs = cp437(entry);
        lhs.push_back(kWordEnd);
      } else if (head[0] == "word" || head[0] == "phrase") {
        const std::vector<std::string> words = split(entry);
        if (words.size() != classes.size()) throw SourceError("\"" + entry + "\" does not have one class per word");
        for (const std::string& w : words) {
          lhs.push_back(kWordBegin);
          if (w == "...") {
            lhs.push_back(kEllipsis);
          } else {
            for (int c : cp437(w)) lhs.push_back(c);
          }
          lhs.push_back(kWordEnd);
        }
      } else {
        throw SourceError("unknown lexicon line " + head[0]);
      }
      m_rules.push_back({lhs, classes});
    }
  }

  std::string m_path;
  std::string m_name;
  Kind m_kind = Kind::codes;
  Codes m_index;
  std::vector<Rule> m_rules;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_families;
};

void write_table(std::ostream& out, const TableSource& table) {
  const std::vector<Rule> rules = table.sorted();
  Codes rows;
  std::vector<std::pair<int, size_t>> starts;  // first code, offset of its first rule
  for (const Rule& r : rules) {
    starts.emplace_back(r.lhs[0], rows.size());
    rows.insert(rows.end(), r.lhs.begin(), r.lhs.end());
    rows.push_back(kSeparator);
    rows.insert(rows.end(), r.rhs.begin(), r.rhs.end());
    rows.push_back(kSeparator);
  }
  rows.push_back(kEnd);
  // Index pairs from the largest first code down; each points at the first
  // rule whose first code is not below it.
  Codes chosen = table.index_codes();
  std::sort(chosen.rbegin(), chosen.rend());
  std::vector<std::pair<int, size_t>> pairs;
  for (int code : chosen) {
    const auto at = std::find_if(starts.begin(), starts.end(), [&](const auto& s) { return s.first >= code; });
    pairs.emplace_back(code, at == starts.end() ? rows.size() - 1 : at->second);
  }
  pairs.resize(kIndexPairs, {0, 0});

  out << "\n// " << table.name() << ": " << rules.size() << " rules.\n";
  out << "static const int32_t " << table.name() << "_rows[" << rows.size() << "] = {";
  for (size_t i = 0; i < rows.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << rows[i] << ",";
  out << "\n};\n";
  out << "const SierrRuleTable " << table.name() << " = {" << table.name() << "_rows, "
      << rows.size() << ", " << rules.size() << ", {{";
  for (size_t i = 0; i < pairs.size(); ++i) {
    out << (i ? ", " : "") << "{" << pairs[i].first << ", " << pairs[i].second << "}";
  }
  out << "}}};\n";
}

// P,W,S,k,first half,second half,pitch start,middle,end,origin: one row
// per record, 405 in all.
void write_vowel_prosody(std::ostream& out, const std::string& path) {
  std::ifstream in(path);
  if (!in) throw SourceError("cannot read " + path);
  std::vector<std::vector<int>> records(405);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    if (line.empty() || line[0] == '#' || line[0] == 'P') continue;
    const std::vector<std::string> cells = split(line, ',');
    if (cells.size() != 10) throw SourceError(path + ":" + std::to_string(number) + ": ten cells expected");
    std::vector<int> v;
    for (size_t i = 0; i < 9; ++i) v.push_back(std::stoi(cells[i]));
    const int p = v[0] - 15000, w = v[1] - 10000, s = v[2] - 10100, k = v[3];
    if (p < 1 || p > 9 || w < 1 || w > 3 || s < 1 || s > 3 || k < 1 || k > 5) {
      throw SourceError(path + ":" + std::to_string(number) + ": index out of range");
    }
    std::vector<int>& record = records[(p - 1) * 45 + (w - 1) * 15 + (s - 1) * 5 + (k - 1)];
    if (!record.empty()) throw SourceError(path + ":" + std::to_string(number) + ": record given twice");
    record.assign(v.begin() + 4, v.end());
  }
  out << "\nconst SierrVowelProsody sierr_vowel_prosody[405] = {";
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].empty()) throw SourceError(path + ": record " + std::to_string(i) + " missing");
    out << (i % 4 == 0 ? "\n    " : " ") << "{" << records[i][0] << ", " << records[i][1] << ", " << records[i][2]
        << ", " << records[i][3] << ", " << records[i][4] << "},";
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: sierr_tablegen OUT.cpp vowel_prosody.csv table.txt ...\n";
    return 2;
  }
  try {
    std::ostringstream out;
    out << "// Generated by sierr_tablegen from sierrano/sierr/data; do not edit.\n"
        << "#include \"sierrano/sierr/sierr_tables.h\"\n";
    for (int i = 3; i < argc; ++i) {
      TableSource table(argv[i]);
      table.read();
      write_table(out, table);
    }
    write_vowel_prosody(out, argv[2]);
    std::ofstream file(argv[1]);
    file << out.str();
    if (!file) throw SourceError(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "sierr_tablegen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
