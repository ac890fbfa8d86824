// pprp on an engine instance behind pppp and pphp (with the project's
// dictionaries): the phonemes of a sentence in order with their pause,
// held items in their places, voices and dropped records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"

namespace {

using kvx::test::ModuleChain;
using kvx::test::Script;
using kvx::test::ScriptItem;

const std::string kResources = KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc";

Script words(const std::string& text) {
  Script script;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end == at) break;
    std::string w;
    ucs_utf8_to_latin2(text.substr(at, end - at), &w);
    script.push_back({SYC_PTM_WORD, 0, w});
    at = end + 1;
  }
  return script;
}

// A phoneme item's label and duration ("a 86"); another item's kind.
std::string sound(const std::string& item) {
  if (item.rfind("SYC_PHO ", 0) != 0) return item.substr(0, item.find(' '));
  const size_t bracket = item.find('[');
  const size_t close = item.find(']', bracket);
  if (bracket == std::string::npos || bracket < 3 || close == std::string::npos) return item;
  int duration = -1;
  std::sscanf(item.c_str() + close + 1, "%d", &duration);
  return item.substr(bracket - 3, 2) + std::to_string(duration);
}

// The last phoneme item's sound.
std::string last_sound(const std::vector<std::string>& sounds) {
  for (auto it = sounds.rbegin(); it != sounds.rend(); ++it) {
    if (it->rfind("SYC_", 0) != 0) return *it;
  }
  return "";
}

std::vector<std::string> sounds(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (item.rfind("SYC_FLUSH", 0) == 0 || item.rfind("SYC_FIN", 0) == 0) continue;
    out.push_back(sound(item));
  }
  return out;
}

// The labels of the phoneme items, joined.
std::string labels(const std::vector<std::string>& sounds) {
  std::string out;
  for (const std::string& s : sounds) {
    if (s.size() >= 2 && s.rfind("SYC_", 0) != 0) out += s.substr(0, 2);
  }
  return out;
}


TEST(PprpModule, ASentenceSpeaksItsPhonemesThenItsPause) {
  ModuleChain chain("pppp pphp pprp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  const std::vector<std::string> out = sounds(chain.Run(words("Ala ma kota.")));
  EXPECT_EQ(labels(out), "a l a m a k o t a # ");
  EXPECT_EQ(last_sound(out), "# 200") << "the sentence's pause";
  // Nothing but the phonemes and pppp's phrase mark after the sentence.
  for (const std::string& s : out) {
    if (s.rfind("SYC_", 0) == 0) {
      EXPECT_EQ(s, "SYC_SGM");
    }
  }
}

TEST(PprpModule, AnAbbreviationDotEndsNoSentence) {
  ModuleChain chain("pppp pphp pprp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  // "przy ul. . potem": the second full stop ends no sentence; the words
  // speak at the flush, with no pause but the last one's.
  Script script = words("Mam dom przy ul. . potem");
  script.push_back({SYC_FLUSH, 0, ""});
  const std::vector<std::string> out = sounds(chain.Run(script));
  const std::string said = labels(out);
  EXPECT_EQ(said.find("# "), std::string::npos) << said;
  EXPECT_NE(said.find("p o t e m "), std::string::npos) << said;
}

TEST(PprpModule, AMarkBetweenWordsComesBetweenTheirPhonemes) {
  ModuleChain chain("pppp pphp pprp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  Script script = words("Ala");
  script.push_back({SYC_SGM, (SYC_SGM_MOT << 16) | 7, ""});
  for (const ScriptItem& w : words("ma kota.")) script.push_back(w);
  const std::vector<std::string> out = sounds(chain.Run(script));
  std::vector<std::string> kinds;
  for (const std::string& s : out) kinds.push_back(s.rfind("SYC_", 0) == 0 ? s : s.substr(0, 2));
  const auto mark = std::find(kinds.begin(), kinds.end(), "SYC_SGM");
  ASSERT_NE(mark, kinds.end());
  EXPECT_EQ(std::vector<std::string>(kinds.begin(), mark), (std::vector<std::string>{"a ", "l ", "a "}));
  EXPECT_EQ(*(mark + 1), "m ");
}

TEST(PprpModule, AVoiceItemMidSentenceSpeaksTheStockFirst) {
  ModuleChain chain("pppp pphp pprp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  Script script = words("Ala ma");
  script.push_back({SYC_VOX, 6, ""});
  for (const ScriptItem& w : words("kota.")) script.push_back(w);
  const std::vector<std::string> out = sounds(chain.Run(script));
  const auto vox = std::find(out.begin(), out.end(), "SYC_VOX");
  ASSERT_NE(vox, out.end());
  EXPECT_EQ(labels(std::vector<std::string>(out.begin(), vox)), "a l a m a ");
  EXPECT_EQ(labels(std::vector<std::string>(vox, out.end())), "k o t a # ");
}

TEST(PprpModule, RGoesOutAsRrAndAQuestionWithAnInterrogativeFalls) {
  ModuleChain chain("pppp pphp pprp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  const std::vector<std::string> out = sounds(chain.Run(words("Kto ma rower?")));
  const std::string said = labels(out);
  EXPECT_NE(said.find("rro"), std::string::npos) << said;
  EXPECT_EQ(last_sound(out), "# 200");
}

// Words whose chunk class the model corrects ("kto" after a word, the word
// before "jest") keep their phonemes in their own places: a mark after
// each word comes right after that word's phonemes.
TEST(PprpModule, CorrectedChunksKeepEveryWordInItsPlace) {
  struct Case {
    const char* sentence;
    std::vector<std::string> spoken;  // each word's phoneme labels
  };
  const Case cases[] = {
      {"Wiem kto to jest.", {"v j e m ", "k t o ", "t o ", "j e s t # "}},
      {"Ona jest tu.", {"o n a ", "j e s t ", "t u # "}},
  };
  for (const Case& c : cases) {
    ModuleChain chain("pppp pphp pprp", "pl1", "", {"-r", kResources});
    ASSERT_TRUE(chain.Init()) << chain.Log();
    Script script;
    int mark = 0;
    for (const ScriptItem& w : words(c.sentence)) {
      script.push_back(w);
      script.push_back({SYC_SGM, (SYC_SGM_MOT << 16) | ++mark, ""});
    }
    std::vector<std::string> spoken(1);
    for (const std::string& s : sounds(chain.Run(script))) {
      if (s == "SYC_SGM") {
        spoken.emplace_back();
      } else if (s.rfind("SYC_", 0) != 0) {
        spoken.back() += s.substr(0, 2);
      }
    }
    spoken.erase(std::remove(spoken.begin(), spoken.end(), ""), spoken.end());
    EXPECT_EQ(spoken, c.spoken) << c.sentence;
    EXPECT_EQ(chain.Log().find("synchronisation"), std::string::npos) << chain.Log();
  }
}

}  // namespace
