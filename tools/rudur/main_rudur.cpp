// rudur: writes the Russian module's allophone duration source from a
// labelled corpus (see durations.h).
//
//   rudur LAB_DIR LABEL_TABLE RULE_FILE AUTHORED ACCENT_PERCENT OUT
//
// LAB_DIR's *.lab files are read in name order; LABEL_TABLE maps their
// phones onto the module's codes (tools/festvox/ru_phones.csv); RULE_FILE's
// PHONEMES rules give the codes without a phone their stand-in
// (demo/rustxt16.rgl); AUTHORED is the build's table
// (volgrin/data/duration.txt), whose layout and codes are kept. The counts
// and the codes kept as authored go to the standard error.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/rudur/durations.h"
#include "tools/rudur/rule_stand_ins.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: rudur LAB_DIR LABEL_TABLE RULE_FILE AUTHORED ACCENT_PERCENT OUT\n";
    return 2;
  }
  std::string error;
  std::ifstream table(argv[2]);
  kvx::festvox::LabelTable labels;
  if (!table || !labels.read(table, &error)) {
    std::cerr << "rudur: " << argv[2] << ": " << (table ? error : "cannot read") << "\n";
    return 1;
  }
  std::ifstream rule_file(argv[3]);
  std::ifstream authored(argv[4]);
  if (!rule_file || !authored) {
    std::cerr << "rudur: cannot read " << (!rule_file ? argv[3] : argv[4]) << "\n";
    return 1;
  }
  const std::map<std::string, std::string> stand_ins = rudur::rule_stand_ins(rule_file);
  char* end = nullptr;
  const double accent = std::strtod(argv[5], &end);
  if (end == argv[5] || *end != '\0' || accent < 0 || accent > 500) {
    std::cerr << "rudur: accent level '" << argv[5] << "' is not a percentage from 0 to 500\n";
    return 1;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(argv[1], ec)) {
    if (e.path().extension() == ".lab") files.push_back(e.path());
  }
  if (ec || files.empty()) {
    std::cerr << "rudur: no label files in " << argv[1] << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end());
  rudur::PhoneDurations durations;
  size_t phones = 0;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || !rudur::add_labels(text.str(), &durations, &error)) {
      std::cerr << "rudur: " << f.string() << ": " << (in ? error : "cannot read") << "\n";
      return 1;
    }
  }
  for (const auto& [phone, values] : durations) phones += values.size();
  // The corpus named by its label folder's last two parts (voice/lab).
  fs::path folder = fs::path(argv[1]).lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();
  const std::string name = (folder.parent_path().filename() / folder.filename()).string();
  rudur::Conversion c;
  const rudur::CorpusPhones corpus{&labels, &stand_ins, &durations, accent};
  if (!rudur::convert(authored, corpus, "the phone labels " + name, &c,
                      &error)) {
    std::cerr << "rudur: " << argv[4] << ": " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[6], std::ios::trunc);
  for (const std::string& line : c.lines) out << line << "\n";
  if (!out) {
    std::cerr << "rudur: cannot write " << argv[6] << "\n";
    return 1;
  }
  for (const std::string& report : c.reports) std::cerr << "rudur: " << report << "\n";
  std::cerr << "rudur: " << files.size() << " label files, " << phones << " phones; " << c.measured
            << " codes from their phone, " << c.by_stand_in << " from a stand-in, " << c.reports.size()
            << " kept as authored\n";
  return 0;
}
