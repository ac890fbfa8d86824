// dvf_unitgen durations.csv out.cpp: writes the unit tables of the Dutch
// base durations (lowmarsh/dvf/dvf_units.h) from their readable source.
//
// The source (lines; '#' starts a comment):
//   class,NAME,SYMBOLS        a named set of phoneme codes (blank-separated,
//                             \xNN for a byte)
//   phoneme,SYMBOL,MS         the base duration of a phoneme in ms
//   adjust,LEFT,RIGHT,PERCENT the second half of a phoneme of class LEFT
//                             before one of class RIGHT, in percent
// Each phoneme's duration is split into halves of 4 ms units; the pair
// unit (a, b) carries a's second half (adjusted) and b's first half. Equal
// pairs share an identifier; identifiers start at 22, so that none needs
// the boundary offset. Codes outside the alphabet (stress marks, '+') have
// halves of 0. No candidate contexts are written.
// Exits with status 1 and a message on a bad line or a missing phoneme.
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_units.h"

namespace {

struct Adjust {
  std::string left;
  std::string right;
  int percent;
};

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) out.push_back(field);
  return out;
}

// The bytes of a blank-separated symbol list (\xNN escapes).
std::set<int> symbols(const std::string& text) {
  std::set<int> out;
  std::istringstream in(text);
  for (std::string tok; in >> tok;) {
    if (tok.size() == 4 && tok[0] == '\\' && tok[1] == 'x') {
      out.insert(static_cast<int>(std::stoul(tok.substr(2), nullptr, 16)));
    } else {
      for (unsigned char c : tok) out.insert(c);
    }
  }
  return out;
}

std::string array(const char* type, const char* name, const std::vector<int>& values) {
  std::string out = std::string("const ") + type + " " + name + "[] = {";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % 20 == 0) out += "\n   ";
    out += " " + std::to_string(values[i]) + ",";
  }
  return out + "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dvf_unitgen durations.csv out.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "dvf_unitgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::map<std::string, std::set<int>> classes;
  std::map<int, int> duration;
  std::vector<Adjust> adjusts;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, ',');
    try {
      if (f[0] == "class" && f.size() == 3) {
        classes[f[1]] = symbols(f[2]);
      } else if (f[0] == "phoneme" && f.size() == 3) {
        const std::set<int> s = symbols(f[1]);
        if (s.size() != 1) throw std::invalid_argument("one phoneme");
        duration[*s.begin()] = std::stoi(f[2]);
      } else if (f[0] == "adjust" && f.size() == 4) {
        if (classes.count(f[1]) == 0 || classes.count(f[2]) == 0) throw std::invalid_argument("unknown class");
        adjusts.push_back({f[1], f[2], std::stoi(f[3])});
      } else {
        throw std::invalid_argument("unknown line");
      }
    } catch (const std::exception& e) {
      std::cerr << argv[1] << ": line " << line_number << ": " << e.what() << "\n";
      return 1;
    }
  }
  std::vector<int> class_map(256, 0);
  for (int c = 0; c < DVF_CLASSES - 1; ++c) {
    const int code = dvf_class_symbols[c];
    if (duration.count(code) == 0) {
      std::cerr << argv[1] << ": no duration for phoneme code " << code << "\n";
      return 1;
    }
    class_map[code] = c + 1;
  }
  // Halves in 4 ms units, by class (class 0: nothing).
  std::vector<int> first_half(DVF_CLASSES, 0);
  std::vector<int> second_half(DVF_CLASSES, 0);
  for (int c = 1; c < DVF_CLASSES; ++c) {
    const int units = static_cast<int>(std::lround(duration[dvf_class_symbols[c - 1]] / 4.0));
    first_half[c] = units / 2;
    second_half[c] = units - units / 2;
  }
  std::map<std::pair<int, int>, int> ids;
  std::vector<int> pairs(DVF_CLASSES * DVF_CLASSES, 0);
  std::vector<int> values(2 * (DVF_BOUNDARY_FIRST + 21), 0);
  int next = 22;
  for (int a = 0; a < DVF_CLASSES; ++a) {
    for (int b = 0; b < DVF_CLASSES; ++b) {
      double second = second_half[a];
      for (const Adjust& adj : adjusts) {
        if (a == 0 || b == 0) continue;
        if (classes[adj.left].count(dvf_class_symbols[a - 1]) != 0 && classes[adj.right].count(dvf_class_symbols[b - 1]) != 0)
          second = second * adj.percent / 100.0;
      }
      const std::pair<int, int> v{std::min(255, static_cast<int>(std::lround(second))), std::min(255, first_half[b])};
      auto it = ids.find(v);
      if (it == ids.end()) {
        if (next > DVF_PAIR_LAST) {
          std::cerr << argv[1] << ": more than " << DVF_PAIR_LAST << " distinct pairs\n";
          return 1;
        }
        it = ids.emplace(v, next++).first;
        values[it->second * 2] = v.first;
        values[it->second * 2 + 1] = v.second;
      }
      pairs[a * DVF_CLASSES + b] = it->second;
    }
  }
  std::string out =
      "// Generated by dvf_unitgen from the Dutch duration source; do not edit.\n"
      "#include \"lowmarsh/dvf/dvf_units.h\"\n\nnamespace {\n\n";
  out += array("uint8_t", "kClassMap", class_map);
  out += array("uint16_t", "kPairs", pairs);
  out += array("uint16_t", "kCandidateStart", std::vector<int>(DVF_UNIT_LAST + 2, 0));
  out += "const DvfCandidate kCandidates[] = {{0, 0}};\n";
  out += array("uint8_t", "kPairValues", values);
  out += array("uint8_t", "kExt1", std::vector<int>((DVF_EXT2_FIRST - DVF_EXT1_FIRST) * 3, 0));
  out += array("uint8_t", "kExt2", std::vector<int>((DVF_UNIT_LAST + 1 - DVF_EXT2_FIRST) * 4, 0));
  out += "\n}  // namespace\n\n";
  out += "const DvfUnitTables dvf_dutch_units = {kClassMap, kPairs, kCandidateStart, kCandidates, nullptr, 0,\n"
         "                                      nullptr, 0, kPairValues, kExt1, kExt2};\n";
  std::ofstream file(argv[2]);
  file << out;
  std::cout << "dvf_unitgen: " << next - 22 << " pair units\n";
  return file ? 0 : 1;
}
