// Writes a duration model file of the English prosody module from the
// readable sources: the phone durations (CSV, both dialects) and the weights
// (CSV).
//   durmodelgen DURATIONS_CSV WEIGHTS_CSV british|american OUTPUT_MDL
//
// The statistics tree: a root model over all phones, a level of the five
// kinds (coda, long, onset, open, short) and under each kind a level of its
// phones. A nucleus row gives three kinds: open syllables lengthen it most,
// closed ones with a sonorant or voiced-fricative coda ("long") a little,
// other closed ones ("short") shorten it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Stat {
  double mean;
  double deviation;
};

struct NucleusKind {
  const char* name;
  double factor;
};
constexpr NucleusKind NUCLEUS_KINDS[] = {{"open", 1.15}, {"long", 1.05}, {"short", 0.9}};
constexpr int LOCATIONS = 13;

std::vector<std::string> split_csv(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

// The data lines of a CSV file (comments and the header row left out).
bool read_rows(const char* path, std::vector<std::vector<std::string>>* rows) {
  std::ifstream in(path);
  if (!in) return false;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    rows->push_back(split_csv(line));
  }
  return true;
}

bool to_number(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && *value > 0;
}

// kind -> phone -> statistics (std::map keeps byte order).
using Kinds = std::map<std::string, std::map<std::string, Stat>>;

bool read_durations(const char* path, bool american, Kinds* kinds) {
  std::vector<std::vector<std::string>> rows;
  if (!read_rows(path, &rows)) return false;
  for (const auto& row : rows) {
    double mean = 0;
    double deviation = 0;
    if (row.size() != 6 || !to_number(row[american ? 4 : 2], &mean) || !to_number(row[american ? 5 : 3], &deviation)) {
      std::cerr << "durmodelgen: bad row for " << (row.empty() ? "" : row[0]) << "\n";
      return false;
    }
    if (row[1] == "nucleus") {
      for (const NucleusKind& k : NUCLEUS_KINDS) (*kinds)[k.name][row[0]] = {mean * k.factor, deviation * k.factor};
    } else if (row[1] == "onset" || row[1] == "coda") {
      (*kinds)[row[1]][row[0]] = {mean, deviation};
    } else {
      std::cerr << "durmodelgen: unknown kind " << row[1] << "\n";
      return false;
    }
  }
  return true;
}

// The mean and deviation of a set of models taken together.
Stat pooled(const std::vector<Stat>& stats) {
  double sum = 0;
  double squares = 0;
  for (const Stat& s : stats) {
    sum += s.mean;
    squares += s.deviation * s.deviation + s.mean * s.mean;
  }
  const double n = static_cast<double>(stats.size());
  const double mean = sum / n;
  return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

bool write_weights(const char* path, std::ostream& out) {
  std::vector<std::vector<std::string>> rows;
  if (!read_rows(path, &rows) || rows.size() != 4) return false;
  std::ifstream in(path);
  std::string header;
  while (std::getline(in, header) && (header.empty() || header[0] == '#')) {
  }
  const std::vector<std::string> names = split_csv(header);
  if (names.size() != 2 + LOCATIONS) return false;
  out << ":start duration_weights\n2\n";
  for (const char* position : {"final", "non-final"}) {
    out << position << "\n";
    for (int l = 0; l < LOCATIONS; ++l) out << (l ? " " : "") << names[2 + l];
    out << "\n";
    for (const char* domain : {"0", "1"}) {
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::vector<std::string>& r) {
        return r.size() == names.size() && r[0] == position && r[1] == domain;
      });
      if (row == rows.end()) return false;
      out << domain;
      for (int l = 0; l < LOCATIONS; ++l) out << " " << (*row)[2 + l];
      out << "\n";
    }
  }
  out << ":end\n";
  return true;
}

void write_statistics(const Kinds& kinds, std::ostream& out) {
  std::vector<Stat> all;
  std::vector<Stat> kind_stats;
  for (const auto& [kind, phones] : kinds) {
    std::vector<Stat> stats;
    for (const auto& [phone, stat] : phones) stats.push_back(stat);
    all.insert(all.end(), stats.begin(), stats.end());
    kind_stats.push_back(pooled(stats));
  }
  const Stat root = pooled(all);
  out << ":start duration_phone\n";
  out << "parameter{0}1\n(null) " << number(root.mean) << " " << number(root.deviation) << "\n[\n";
  out << "parameter{0}" << kinds.size() << "\n";
  size_t k = 0;
  for (const auto& [kind, phones] : kinds) {
    const Stat& stat = kind_stats[k++];
    out << kind << " " << number(stat.mean) << " " << number(stat.deviation) << "\n[\n";
    out << "parameter{1}" << phones.size() << "\n";
    for (const auto& [phone, s] : phones) out << phone << " " << number(s.mean) << " " << number(s.deviation) << "\n";
    out << "]\n";
  }
  out << "]\n]\n:end\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dialect = argc == 5 ? argv[3] : "";
  if (dialect != "british" && dialect != "american") {
    std::cerr << "usage: durmodelgen DURATIONS_CSV WEIGHTS_CSV british|american OUTPUT_MDL\n";
    return 2;
  }
  Kinds kinds;
  if (!read_durations(argv[1], dialect == "american", &kinds) || kinds.empty()) return 1;
  std::ostringstream text;
  text << "# " << dialect << " English duration model of the prosody module: the project's own figures,\n"
       << "# generated by durmodelgen from durations.csv and duration_weights.csv.\n";
  if (!write_weights(argv[2], text)) {
    std::cerr << "durmodelgen: bad weights file " << argv[2] << "\n";
    return 1;
  }
  write_statistics(kinds, text);
  std::ofstream out(argv[4], std::ios::trunc);
  out << text.str();
  return out ? 0 : 1;
}
