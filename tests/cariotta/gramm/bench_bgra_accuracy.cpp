// bgra_accuracy [-v] [SENTENCES]: the accuracy of bgra's classes (run by
// hand) over hand-tagged sentences (data/accuracy_sentences.txt by default)
// on the project's lexicon: the words whose class is right, overall and by
// class. With -v every word given a wrong class is listed.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cariotta/common/brz_script.h"

namespace {

// Sends each tagged sentence through a fresh chain of bgra alone and compares the class of each
// record that comes out with the tag at the same position. Hits and totals are kept overall and by
// expected class, then printed. A name's index in the list below is its class number, so its order
// and the count of 14 in class_number must stay in step with bgra's classes.
constexpr const char* kClassNames[] = {"noun",   "verb",        "adjective",   "article",      "pronoun",
                                       "numeral", "adverb",     "conjunction", "preposition", "interjection",
                                       "contraction", "punct", "capital", "none"};

// An unknown name gives -1, and its words are then tallied under a question mark.
int class_number(const std::string& name) {
  for (int i = 0; i < 14; ++i) {
    if (name == kClassNames[i]) return i;
  }
  return -1;
}

struct Tagged {
  std::string word;
  int klass;
};

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  std::string path = KVX_TEST_DATA_DIR "/accuracy_sentences.txt";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else {
      path = argv[i];
    }
  }
  std::ifstream in(path);
  int total = 0;
  int right = 0;
  std::map<int, std::pair<int, int>> by_class;  // expected class: right, total
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<Tagged> sentence;
    std::istringstream words(line);
    kvx::test::Script script;
    for (std::string token; words >> token;) {
      // The last slash splits the token, so 1/2/numeral gives the word 1/2 and class 5. Without a
      // slash, npos + 1 wraps to 0 and the whole token serves as both word and class name.
      const size_t slash = token.rfind('/');
      sentence.push_back({token.substr(0, slash), class_number(token.substr(slash + 1))});
      script.push_back(brz_test::word(sentence.back().word));
    }
    script.push_back(kvx::test::Flush());
    const kvx::test::ChainRun run = kvx::test::RunChain(
        {.modules = "bgra", .voice = "br1", .args = {"-r", BGRA_RESOURCES},
         .voices = "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"},
        script);
    const std::vector<brz_test::Brz> out = brz_test::records(run.items);
    // Tags and records are paired by index, so a differing count would shift the comparison; the
    // program stops instead of scoring it.
    if (out.size() != sentence.size()) {
      std::fprintf(stderr, "bgra_accuracy: %zu records for %zu words: %s\n%s", out.size(), sentence.size(),
                   line.c_str(), run.log.c_str());
      return 1;
    }
    for (size_t i = 0; i < out.size(); ++i) {
      const int expected = sentence[i].klass;
      const bool ok = out[i].klass == expected;
      ++total;
      right += ok ? 1 : 0;
      auto& [class_right, class_total] = by_class[expected];
      class_right += ok ? 1 : 0;
      ++class_total;
      if (!ok && verbose) {
        std::printf("%-14s expected %-12s got %s\n", sentence[i].word.c_str(),
                    expected >= 0 ? kClassNames[expected] : "?", kClassNames[out[i].klass]);
      }
    }
  }
  // A file that can't be opened also ends here, as getline fails at once, and the percentage below
  // never divides by zero.
  if (total == 0) {
    std::fprintf(stderr, "bgra_accuracy: no sentences in %s\n", path.c_str());
    return 1;
  }
  std::printf("bgra accuracy: %d of %d words given the right class (%.1f%%)\n", right, total,
              100.0 * right / total);
  // The map is ordered by class number, so the -1 of unknown tags comes first.
  for (const auto& [klass, counts] : by_class) {
    std::printf("  %-12s %3d of %3d\n", klass >= 0 ? kClassNames[klass] : "?", counts.first, counts.second);
  }
  return 0;
}
