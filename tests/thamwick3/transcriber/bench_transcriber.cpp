// Letter-to-sound figures over the converted lexicon (run by hand, not by
// CTest):
//   thamwick3_transcriber_bench [lexicon folder] [rule file] [rounds] [misses]
// Every word of the folder's lexicon_source.txt made of letters is
// transcribed by the rules: words per second, and the phonemes (and whole
// words) right against the lexicon's first pronunciation, stress marks and
// boundaries ignored. With misses, that many words the rules get wrong are
// listed (every so many, across the lexicon), for the rules' author.
//   thamwick3_transcriber_bench -w [rule file] WORD...
// shows the road the matcher takes through each word: every grapheme with
// its phonemes, the rule's weight and whether it was a default rule.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/bench/setup_data.h"
#include "tests/thamwick3/transcriber/lexicon_words.h"
#include "tests/thamwick3/transcriber/rules_fixture.h"
#include "thamwick3/transcriber/phoneme_lattice.h"

namespace {

int show_roads(const std::string& rules, int count, char** words) {
  xsctest::RuleEngine engine;
  if (!engine.load(rules)) {
    std::fprintf(stderr, "cannot load %s\n%s", rules.c_str(), engine.messages().c_str());
    return 1;
  }
  const XscRuleAddresses& tables = engine.context()->rules;
  const uint8_t* base = SycStaticDataBase(engine.engine(), XSC_RULES_SEGMENT);
  for (int i = 0; i < count; ++i) {
    const std::string word = " " + std::string(words[i]) + " ";
    PhonemeLattice lattice(engine.engine(), *engine.context(), word.c_str());
    lattice.build();
    lattice.prune_all();
    std::printf("%s\t%s\n", words[i], engine.transcribe(word).c_str());
    for (const LatticeNode* node = lattice.best_path(); node != nullptr; node = node->continuation) {
      const Correspondence& c = tables.correspondences[node->correspondence];
      std::printf("\t[%s] = %s\tweight %d%s\n", reinterpret_cast<const char*>(base + c.grapheme),
                  reinterpret_cast<const char*>(base + c.phonemes), node->rule != nullptr ? node->rule->weight : 0,
                  node->rule == nullptr || node->rule->weight == 0 ? " (default)" : "");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "-w") return show_roads(argv[2], argc - 3, argv + 3);
  const std::string folder = argc > 1 ? argv[1] : kvx::test::converted_lexicon_folder();
  const std::string rules = argc > 2 ? argv[2] : xsctest::authored_rules();
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  const size_t misses = argc > 4 ? static_cast<size_t>(std::max(0, std::atoi(argv[4]))) : 0;
  const std::vector<xsctest::LexiconWord> words = xsctest::lexicon_words(folder + "/lexicon_source.txt");
  if (words.empty()) {
    std::fprintf(stderr, "no words in %s/lexicon_source.txt: run scripts/lexicon.sh\n", folder.c_str());
    return 1;
  }
  xsctest::RuleEngine engine;
  const auto load_start = std::chrono::steady_clock::now();
  if (!engine.load(rules)) {
    std::fprintf(stderr, "cannot load %s\n%s", rules.c_str(), engine.messages().c_str());
    return 1;
  }
  const double load_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - load_start).count();

  std::vector<std::string> padded;
  padded.reserve(words.size());
  for (const auto& w : words) padded.push_back(" " + w.word + " ");
  char out[1024];
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (const std::string& word : padded) {
      phoneme_transcribe_word(engine.engine(), engine.context(), word.c_str(), nullptr, out, out + sizeof out - 1);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  xsctest::Accuracy accuracy;
  std::vector<std::string> missed;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string text = engine.transcribe(padded[i]);
    const size_t before = accuracy.words_right;
    accuracy.add(words[i].phonemes, xsctest::phoneme_symbols(text));
    if (accuracy.words_right == before) {
      std::string expected;
      for (const std::string& p : words[i].phonemes) expected += p + " ";
      missed.push_back(words[i].word + "\t" + expected + "\t" + text);
    }
  }
  for (size_t i = 0; misses > 0 && i < missed.size(); i += std::max<size_t>(1, missed.size() / misses)) {
    std::printf("%s\n", missed[i].c_str());
  }
  std::printf("rule file %s loaded in %.3f s\n", rules.c_str(), load_seconds);
  std::printf("%zu words x %d rounds in %.3f s: %.0f words/s\n", words.size(), rounds, seconds,
              static_cast<double>(words.size()) * rounds / seconds);
  std::printf("phonemes right %.4f (%zu edits over %zu phonemes), words right %.4f\n", accuracy.phonemes_right(),
              accuracy.edits, accuracy.reference, accuracy.words_correct());
  const std::string messages = engine.messages();
  size_t uncovered = 0;
  for (size_t at = messages.find("can't find rule"); at != std::string::npos; at = messages.find("can't find rule", at + 1)) {
    ++uncovered;
  }
  std::printf("characters without rule: %zu\n", uncovered);
  return 0;
}
