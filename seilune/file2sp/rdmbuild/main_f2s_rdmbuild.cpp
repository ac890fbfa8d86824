// f2s_rdmbuild: the French analysis table files from their readable
// sources.
//
//   f2s_rdmbuild SET OUTDIR SOURCE...   writes SETglofic.rdm, SETsen1.rdm,
//                                       SETsen2.rdm, SETsen3.rdm and
//                                       SETambirl.rdm (SET: a or n)
//   f2s_rdmbuild --dump FILE            writes a glofic file back as source
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_wordtables.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmsource.h"

namespace {

bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int usage() {
  std::cerr << "usage: f2s_rdmbuild a|n OUTDIR SOURCE...\n       f2s_rdmbuild --dump FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--dump") {
    std::string text;
    if (!read_file(argv[2], &text)) {
      std::cerr << "f2s_rdmbuild: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::string source;
    if (!rdm_dump_glofic(std::vector<uint8_t>(text.begin(), text.end()), &source)) {
      std::cerr << "f2s_rdmbuild: " << argv[2] << " is not a glofic file\n";
      return 1;
    }
    std::cout << source;
    return 0;
  }
  if (argc < 4) return usage();
  const std::string set = argv[1];
  if (set != "a" && set != "n") return usage();
  const std::string out = argv[2];
  std::vector<std::pair<std::string, std::string>> sources;
  for (int i = 3; i < argc; ++i) {
    std::string text;
    if (!read_file(argv[i], &text)) {
      std::cerr << "f2s_rdmbuild: cannot read " << argv[i] << "\n";
      return 1;
    }
    sources.emplace_back(argv[i], text);
  }
  RdmTableFiles files;
  RdmSourceError error;
  if (!rdm_compile_files(sources, set[0], &files, &error)) {
    std::cerr << error.file << ":" << error.line << ": " << error.what << "\n";
    return 1;
  }
  // Every word the text passes write must be a key of the word lexicon.
  const std::vector<std::string> missing = rdm_missing_keys(files, set[0], f2s_text_keys(set[0] == 'n'));
  if (!missing.empty()) {
    std::cerr << "f2s_rdmbuild: keys the text passes write are missing from the word lexicon:";
    for (const std::string& key : missing) std::cerr << " " << key;
    std::cerr << "\n";
    return 1;
  }
  // Every condition set a pass tests must be in the table set.
  const std::vector<int> absent = rdm_absent_tested_sets(files, set[0]);
  if (!absent.empty()) {
    std::cerr << "f2s_rdmbuild: condition sets the analysis, the breath groups or the marking test are missing "
                 "from table set "
              << set << ":";
    for (int c : absent) std::cerr << " " << c;
    std::cerr << "\n";
    return 1;
  }
  bool ok = write_file(out + "/" + set + "glofic.rdm", files.glofic) && write_file(out + "/" + set + "sen1.rdm", files.sen1) &&
            write_file(out + "/" + set + "sen2.rdm", files.sen2) && write_file(out + "/" + set + "sen3.rdm", files.sen3) &&
            write_file(out + "/" + set + "ambirl.rdm", files.ambirl);
  if (!ok) {
    std::cerr << "f2s_rdmbuild: cannot write into " << out << "\n";
    return 1;
  }
  return 0;
}
