// volgrin_stress_bench DICT: stress and ё of the module against festvox-ru's
// stress dictionary (dict/msu_ru_nsh_dict.scm, read through tools/rudict's
// reader), each form alone through rppr and volgrin. Prints (run by hand):
//  - every stressed form of the list on the set-up data set
//    (KORVEX_BENCH_DATA_ROOT/volgrin, by default out/synth): the share with
//    the stress and the ё right (goal 90 %);
//  - a held-out slice (every 20th form) on a data set built for the run
//    from the authored lexicon and the dictionary without the slice, with
//    the middle-vowel default's rate on the same slice beside it;
//  - lookups per second (forms through the chain per CPU second).
// A form is right when the module's stressed vowel (the first vowel code
// ending in 0) is the dictionary's, and, for a dictionary ё, is sent as an
// o (O0 or o0).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"
#include "tests/volgrin/volgrin_run.h"
#include "tools/rudict/rudict.h"
#include "volgrin/databuild/vdb_build.h"

namespace {

struct Form {
  std::string word;
  std::vector<int> stresses;  // every reading's stressed vowel
  bool yo = false;
};

std::vector<Form> read_forms(const std::string& path, std::vector<std::string>* lines) {
  std::ifstream in(path);
  std::vector<Form> forms;
  std::map<std::string, size_t> index;
  for (std::string line; std::getline(in, line);) {
    rudict::Reading r;
    bool fix_yo = false;
    if (!rudict::parse_line(line, &r, &fix_yo) || r.stress == 0) continue;
    if (lines != nullptr) lines->push_back(line);
    const auto found = index.find(r.form);
    if (found != index.end()) {
      forms[found->second].stresses.push_back(r.stress);
      continue;
    }
    index.emplace(r.form, forms.size());
    forms.push_back({r.form, {r.stress}, fix_yo || r.form.find("ё") != std::string::npos});
  }
  return forms;
}

// The codes of each form said alone (sentences cut at their "# "),
// through predoc, ini, rppr and volgrin.
std::vector<std::vector<std::string>> speak(const std::string& resources, const std::vector<Form>& forms,
                                            double* seconds) {
  // Text items of about 2 KB, as a client sends them.
  volgrin_test::Script script;
  std::string text;
  for (const Form& f : forms) {
    text += f.word + "! ";
    if (text.size() > 2000 || &f == &forms.back()) {
      std::string cp1251;
      ucs_utf8_to_cp1251(text, &cp1251);
      script.push_back({SYC_TXT, 0, cp1251});
      text.clear();
    }
  }
  script.push_back(kvx::test::Flush());
  const char* voices = "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
  const kvx::test::ChainSetup setup{.modules = "predoc ini", .voice = "ru1", .options = "-c i",
                                    .args = {"-r", resources}, .synthesis = "rppr volgrin kvxrec", .voices = voices};
  std::vector<std::vector<std::string>> out(1);
  const std::clock_t start = std::clock();
  const std::vector<std::string> items = kvx::test::RunChain(setup, script).items;
  *seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  for (const std::string& item : items) {
    if (item.rfind("SYC_PHO ", 0) != 0) continue;
    std::istringstream words(item);
    std::string kind;
    std::string code;
    words >> kind >> code;
    if (code == "#") {
      out.emplace_back();
    } else {
      out.back().push_back(code);
    }
  }
  return out;
}

bool right(const Form& f, const std::vector<std::string>& codes) {
  int vowel = 0;
  for (const std::string& c : codes) {
    if (c.size() != 2 || c[1] < '0' || c[1] > '9') continue;
    ++vowel;
    if (c[1] != '0') continue;
    if (std::find(f.stresses.begin(), f.stresses.end(), vowel) == f.stresses.end()) return false;
    return !f.yo || c[0] == 'o' || c[0] == 'O';
  }
  return false;
}

double rate(const std::vector<Form>& forms, const std::vector<std::vector<std::string>>& said) {
  size_t ok = 0;
  for (size_t i = 0; i < forms.size() && i < said.size(); ++i) {
    ok += right(forms[i], said[i]) ? 1 : 0;
    if (std::getenv("VOLGRIN_STRESS_SHOW") != nullptr && !right(forms[i], said[i])) {
      std::string codes;
      for (const std::string& c : said[i]) codes += c + " ";
      std::printf("%s (%d): %s\n", forms[i].word.c_str(), forms[i].stresses[0], codes.c_str());
    }
  }
  return forms.empty() ? 0.0 : 100.0 * static_cast<double>(ok) / static_cast<double>(forms.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: volgrin_stress_bench DICT\n");
    return 2;
  }
  std::vector<std::string> lines;
  const std::vector<Form> forms = read_forms(argv[1], &lines);
  if (forms.empty()) {
    std::fprintf(stderr, "volgrin_stress_bench: no stressed forms in %s\n", argv[1]);
    return 1;
  }
  const char* root = std::getenv("KORVEX_BENCH_DATA_ROOT");
  const std::string setup = std::string(root != nullptr ? root : KVX_SOURCE_DIR "/out/synth") + "/volgrin/rsrc.dsc";
  double seconds = 0;
  if (std::filesystem::exists(setup)) {
    const auto said = speak(setup, forms, &seconds);
    std::printf("%zu stressed forms on %s: stress and yo right %.1f %%; %.0f forms per second\n", forms.size(),
                setup.c_str(), rate(forms, said), static_cast<double>(forms.size()) / std::max(seconds, 1e-9));
  } else {
    std::printf("no set-up data set (%s): run scripts/russian.sh\n", setup.c_str());
  }
  // The held-out slice: every 20th form, left out of a lexicon built for
  // the run.
  std::vector<Form> slice;
  std::string kept;
  std::map<std::string, bool> in_slice;
  for (size_t i = 0; i < forms.size(); ++i) {
    if (i % 20 == 19) {
      slice.push_back(forms[i]);
      in_slice[forms[i].word] = true;
    }
  }
  for (const std::string& line : lines) {
    rudict::Reading r;
    bool fix_yo = false;
    rudict::parse_line(line, &r, &fix_yo);
    if (!in_slice.count(r.form)) kept += line + "\n";
  }
  kvx::test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "out");
  std::string error;
  if (!vdb::build_data_set(KVX_SOURCE_DIR "/volgrin/data", dir.file("out"), &error)) {
    std::fprintf(stderr, "volgrin_stress_bench: %s\n", error.c_str());
    return 1;
  }
  std::istringstream dictionary(kept);
  std::ifstream authored(KVX_SOURCE_DIR "/volgrin/data/lexicon.txt");
  std::set<std::string> paradigm;
  for (const std::string& form : vdb::paradigm_forms(KVX_SOURCE_DIR "/volgrin/data", KVX_SOURCE_DIR "/volgrin/data/lexicon.txt")) {
    paradigm.insert(form);
  }
  const rudict::Conversion c = rudict::convert(dictionary, rudict::authored_forms(authored), paradigm);
  std::string source = kvx::test::read_file(KVX_SOURCE_DIR "/volgrin/data/lexicon.txt");
  for (const std::string& line : c.lines) source += line + "\n";
  dir.write("lexicon.txt", source);
  size_t left_out = 0;
  if (vdb::build_lexicon_files(KVX_SOURCE_DIR "/volgrin/data", dir.file("lexicon.txt"), dir.file("out"), true,
                               &left_out, &error) < 0) {
    std::fprintf(stderr, "volgrin_stress_bench: %s\n", error.c_str());
    return 1;
  }
  const auto said = speak(dir.file("out/rsrc.dsc"), slice, &seconds);
  size_t by_default = 0;
  for (const Form& f : slice) {
    const int d = rudict::default_stress(f.word);
    by_default += !f.yo && std::find(f.stresses.begin(), f.stresses.end(), d) != f.stresses.end() ? 1 : 0;
  }
  std::printf("held-out slice of %zu forms (every 20th): right %.1f %%; the middle-vowel default %.1f %%\n",
              slice.size(), rate(slice, said), 100.0 * static_cast<double>(by_default) / static_cast<double>(slice.size()));
  return 0;
}
