// dg2p_freedict DICT IMAGE OUT [WORDS ...]: the set-up's seed of the Dutch
// word lexicon (freedict_seed.h) from the text of FreeDict's Dutch-English
// dictionary (DICT, the decompressed .dict of dict-freedict-nld-eng): the
// rules read each headword with the lexicon image IMAGE (the project's
// own), the rows go to OUT in the word lexicon's source notation. The
// words of the WORDS files (the project's lexicon sources, "word | ...",
// and the accuracy lists, "word<TAB>...") are left out. Prints what it
// took and why it left the rest out; status 1 when a file cannot be read
// or written.
#include <array>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "lowmarsh/dg2p/g2p_engine.h"
#include "lowmarsh/dg2p/g2p_lexicon_image.h"
#include "lowmarsh/dg2p/g2p_lexicons.h"
#include "tools/dg2p_lexpack/freedict_seed.h"
#include "tools/dg2p_lexpack/lexpack.h"

namespace {

// The first field of each row of a word file.
void add_words(const std::string& text, std::set<std::string>* words) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '[') continue;
    const size_t end = std::min(line.find(" | "), line.find('\t'));
    if (end != std::string::npos) words->insert(line.substr(0, end));
  }
}

// Tier 0 of the rules' reading of a word sent alone.
std::string reading(const std::string& symbols) {
  auto s = std::make_unique<G2pSentence>();
  g2p_clear(*s);
  const std::string text = symbols + " . ";
  std::memcpy(s->tiers.tier[0], text.data(), text.size());
  int16_t length = static_cast<int16_t>(text.size());
  g2p_run(*s, g2p_dutch_rules, 1, length);
  return std::string(reinterpret_cast<const char*>(s->tiers.tier[0]), static_cast<size_t>(std::max<int16_t>(length, 0)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: dg2p_freedict DICT IMAGE OUT [WORDS ...]\n";
    return 2;
  }
  std::string dict;
  std::string image_bytes;
  if (!lexpack_read_file(argv[1], &dict) || !lexpack_read_file(argv[2], &image_bytes)) {
    std::cerr << "dg2p_freedict: cannot read " << argv[1] << " or " << argv[2] << "\n";
    return 1;
  }
  G2pLexiconImage image{};
  if (!g2p_lexicon_check(reinterpret_cast<const uint8_t*>(image_bytes.data()), image_bytes.size(), &image)) {
    std::cerr << "dg2p_freedict: " << argv[2] << " is no lexicon image\n";
    return 1;
  }
  g2p_lexicons_use(&image);
  std::set<std::string> left_out;
  for (int i = 4; i < argc; ++i) {
    std::string text;
    if (!lexpack_read_file(argv[i], &text)) {
      std::cerr << "dg2p_freedict: cannot read " << argv[i] << "\n";
      return 1;
    }
    add_words(text, &left_out);
  }
  std::ofstream out(argv[3]);
  out << "# The set-up's seed of the Dutch word lexicon (scripts/dutch_lexicons.sh):\n"
         "# FreeDict's headwords whose transcription differs from the rules' reading\n"
         "# by one or two sounds the rules often miss, with the rules' syllables and\n"
         "# stress.\n";
  std::array<int, 8> counts{};
  const std::vector<FreedictEntry> entries = freedict_entries(dict);
  for (const FreedictEntry& e : entries) {
    std::string symbols;
    std::string row;
    const std::string rules = freedict_word(e.word, &symbols) ? reading(symbols) : std::string();
    const SeedVerdict v = freedict_row(e, rules, left_out, &row);
    ++counts[static_cast<size_t>(v)];
    if (v == SeedVerdict::kRow) out << row << "\n";
  }
  g2p_lexicons_use(nullptr);
  std::cout << "dg2p_freedict: " << entries.size() << " headwords with a transcription, "
            << counts[static_cast<size_t>(SeedVerdict::kRow)] << " rows; left out: "
            << counts[static_cast<size_t>(SeedVerdict::kNotAWord)] << " no plain word, "
            << counts[static_cast<size_t>(SeedVerdict::kKnown)] << " the project's or the accuracy lists', "
            << counts[static_cast<size_t>(SeedVerdict::kSymbol)] << " a symbol without a phoneme, "
            << counts[static_cast<size_t>(SeedVerdict::kSame)] << " as the rules read them, "
            << counts[static_cast<size_t>(SeedVerdict::kLength)] << " another number of sounds, "
            << counts[static_cast<size_t>(SeedVerdict::kTooFar)] << " three sounds or more apart, "
            << counts[static_cast<size_t>(SeedVerdict::kDoubtful)] << " a difference the dictionary is not trusted with\n";
  return out ? 0 : 1;
}
